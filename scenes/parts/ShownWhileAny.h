#pragma once
// Keeps `target` shown exactly while any of `whileUp` is shown (the tutorial's crosshair,
// which stays through the aiming, zooming and firing cards). Lives on an object that stays on.
#include <vector>

#include "engine/scene.h"

class ShownWhileAny : public eng::Component {
  ENG_COMPONENT(ShownWhileAny)
 public:
  eng::Ref<eng::GameObject> target;
  std::vector<eng::Ref<eng::GameObject>> whileUp;

  void lateUpdate() override;
};
