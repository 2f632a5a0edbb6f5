#pragma once
// Turns its object about its own forward axis (a thrown or loosed projectile in flight).
#include "engine/scene.h"

namespace eng {

class Spin : public Component {
  ENG_COMPONENT(Spin)

 public:
  float degreesPerSecond = 720.f;
  void update() override;
};

}  // namespace eng
