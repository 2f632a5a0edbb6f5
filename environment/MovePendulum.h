#pragma once
// A swing to and fro about the object's own z axis, between +angle and -angle degrees, with a
// period of 2 pi / speed seconds: a buoy rocking on the swell, a hanging lamp. It starts at
// the -angle side.
#include <glm/gtc/quaternion.hpp>

#include "engine/scene.h"

class MovePendulum : public eng::Component {
  ENG_COMPONENT(MovePendulum)

 public:
  float speed = 1.5f;   // swing rate
  float angle = 20.f;   // degrees to each side
  bool forward = true;  // kept for content; the swing does not read it

  void start() override;
  void update() override;

 private:
  float startTime_ = 0.f;
  glm::quat qStart_{1.f, 0.f, 0.f, 0.f}, qEnd_{1.f, 0.f, 0.f, 0.f};
};
