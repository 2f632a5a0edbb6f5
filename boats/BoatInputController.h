#pragma once
// Mouse steering of the boat: locks the pointer and feeds the mouse axes to the controller.
#include "engine/scene.h"

class BoatController;

class BoatInputController : public eng::Component {
  ENG_COMPONENT(BoatInputController)

 public:
  void awake() override;
  void start() override;
  void update() override;

 private:
  eng::Ref<BoatController> FPSmotor;
};
