#pragma once
// The loading screen's spinner: turns its object about its own z axis at -180 degrees a
// second, one turn in two seconds, from its first frame on. On a UI image the renderer turns
// the picture about the rect's pivot.
#include "engine/scene.h"

class LoadingRotate : public eng::Component {
  ENG_COMPONENT(LoadingRotate)

 public:
  static constexpr float degreesPerSecond = -180.f;

  void start() override;
  void update() override;

 private:
  void turn();
};
