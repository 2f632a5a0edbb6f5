#pragma once
// The bullet action camera: a second camera that follows a shot. For now it only answers
// whether it is following one (its camera is enabled); the follow itself comes with the
// bullet presets.
#include "engine/scene.h"

namespace eng {

class ActionCamera : public Component {
  ENG_COMPONENT(ActionCamera)

 public:
  // True while the camera on this object is enabled, that is while a shot is followed.
  bool inAction() const;
};

}  // namespace eng
