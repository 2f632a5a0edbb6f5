#pragma once
// Beats its object's scale between 1 and 1 + `amount`, `beatsPerSecond` times a second, in
// unscaled time (a pointer ring on a control, which must beat while play stands).
#include <glm/vec3.hpp>

#include "engine/scene.h"

class Pulse : public eng::Component {
  ENG_COMPONENT(Pulse)
 public:
  float amount = 0.25f;
  float beatsPerSecond = 1.4f;

  void awake() override;
  void update() override;

 private:
  glm::vec3 rest_{1.f};
};
