#pragma once
// The radar marker: registers its object on the radar with a copy of `image` once before
// its first frame, and unregisters it when the object is removed. A marker on an object
// that never becomes active never registers.
#include "engine/scene.h"

namespace eng {
class Image;
}

class MakeRadarObject : public eng::Component {
  ENG_COMPONENT(MakeRadarObject)

 public:
  eng::Ref<eng::Image> image;  // the dot's template

  void start() override;
  void onDestroy() override;

 private:
  bool registered_ = false;
};
