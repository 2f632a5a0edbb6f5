/*
 * Hands the mouse axes to the BoatController on the same object every frame; awake looks it up,
 * and without one nothing is steered.
 */
#include "boats/BoatInputController.h"

#include "boats/BoatController.h"
#include "engine/fpskit/MouseLock.h"
#include "engine/input.h"

ENG_DEFINE_COMPONENT(BoatInputController) {}

void BoatInputController::awake() { FPSmotor = getComponent<BoatController>(); }

void BoatInputController::start() { eng::MouseLock::lock(true); }

void BoatInputController::update() {
  if (BoatController* c = FPSmotor.get())
    c->Aim({eng::Input::getAxis("Mouse X"), eng::Input::getAxis("Mouse Y")});
}
