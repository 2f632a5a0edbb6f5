#pragma once
// A fast spin about the object's own forward axis, -500 degrees a second (almost one and a
// half turns, the negative way): a propeller, a wind vane's rotor.
#include "engine/scene.h"

class Rotate : public eng::Component {
  ENG_COMPONENT(Rotate)

 public:
  static constexpr float speed = -500.f;  // degrees per second

  void update() override;
};
