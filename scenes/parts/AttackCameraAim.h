#pragma once
// Turns the cut-scene camera's rig towards the attacking shark when the cut-scene camera
// comes on, so the scripted camera moves (authored with the shark ahead along +z) frame
// the attack from whichever side it comes.
#include <vector>

#include "engine/scene.h"

namespace eng {
class Camera;
}

class AttackCameraAim : public eng::Component {
  ENG_COMPONENT(AttackCameraAim)
 public:
  eng::Ref<eng::Camera> camera;  // the cut-scene camera under this rig

  void lateUpdate() override;
  // Yaws the rig at the nearest hunting shark (black or white).
  void aimAtAttacker();

 private:
  bool wasOn_ = false;
  std::vector<eng::GameObject*> found_;
};
