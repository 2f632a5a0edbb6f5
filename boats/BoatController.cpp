/*
 * Adds a stored aim direction to target yaw and pitch and lets the shown angles trail behind them.
 * Aim only leaves a direction, which is added again on each steering frame until another call
 * replaces it. update writes the limited angles on top of the rotation captured in start, so start
 * has to run first. Without steering input, update returns early and this state stands still.
 */
#include "boats/BoatController.h"

#include <cmath>

#include "engine/fpskit/CharacterMotor.h"
#include "engine/input.h"
#include "engine/physics.h"
#include "engine/random.h"
#include "engine/time.h"

ENG_DEFINE_COMPONENT(BoatController) {
  b.field("sensitivityX", &BoatController::sensitivityX);
  b.field("sensitivityY", &BoatController::sensitivityY);
  b.field("sensitivityXMult", &BoatController::sensitivityXMult);
  b.field("sensitivityYMult", &BoatController::sensitivityYMult);
  b.field("minimumX", &BoatController::minimumX);
  b.field("maximumX", &BoatController::maximumX);
  b.field("minimumY", &BoatController::minimumY);
  b.field("maximumY", &BoatController::maximumY);
  b.field("delayMouse", &BoatController::delayMouse);
  b.field("Noise", &BoatController::Noise);
  b.op("Boost", &BoatController::Boost);
}

// Wraps by a single turn before limiting: with limits -60 and 60, 370 becomes 10, while 100
// becomes 60.
float BoatController::clampAngle(float angle, float min, float max) {
  if (angle < -360.f) angle += 360.f;
  if (angle > 360.f) angle -= 360.f;
  return angle < min ? min : (angle > max ? max : angle);
}

void BoatController::start() {
  motor = getComponent<eng::CharacterMotor>();
  if (auto* body = getComponent<eng::RigidBody>()) body->freezeRotation = true;
  eng::GameObject* turned = FPSmain ? FPSmain.get() : gameObject();
  originalRotation = turned->transform().localRotation;
}

void BoatController::Boost(float mult) {
  if (motor) motor->boostFactor = mult;
}

void BoatController::update() {
  // One finger steers, or a game controller's stick.
  if (eng::Input::touchCount() != 1 && eng::Input::stick() == glm::vec2(0.f)) return;
  const float dt = eng::Time::deltaTime();
  const float s = eng::Time::timeScale();

  if (eng::CharacterMotor* m = motor.get()) m->boostFactor += (1.f - m->boostFactor) * dt;
  stunY += (0.f - stunY) / 20.f;

  if (Noise) {
    const float t = static_cast<float>(eng::Time::time());
    const float r1 = static_cast<float>(eng::Random::range(-10, 10));
    const float r2 = static_cast<float>(eng::Random::range(-10, 10));
    noisedeltaX += s * (noiseX * (std::cos(t) * r1 / 5.f) - noisedeltaX) / 100.f;
    noisedeltaY += s * (noiseY * (std::sin(t) * r2 / 5.f) - noisedeltaY) / 100.f;
  } else {
    noisedeltaX = noisedeltaY = 0.f;
  }

  rotationXtemp += mouseDirection.x * sensitivityX * sensitivityXMult + noisedeltaX * breathHolderVal;
  rotationYtemp += mouseDirection.y * sensitivityY * sensitivityYMult + noisedeltaY * breathHolderVal;
  // Each frame closes a share of the gap: with delayMouse 3 and time scale 1, a gap of 9 shrinks
  // to 6, then 4. delayMouse must not be 0.
  rotationX += (rotationXtemp - rotationX) / delayMouse * s;
  rotationY += (rotationYtemp - rotationY) / delayMouse * s;

  // Target and shown yaw go to 0 together; resetting the shown one alone would send it chasing the
  // old target through another full turn.
  if (rotationX >= 360.f || rotationX <= -360.f) rotationX = rotationXtemp = 0.f;
  rotationX = clampAngle(rotationX, minimumX, maximumX);
  rotationY = clampAngle(rotationY, minimumY, maximumY);
  // The pitch target is limited too, so a drag held past the limit stores no excess to undo before
  // the tilt comes back.
  rotationYtemp = clampAngle(rotationYtemp, minimumY, maximumY);

  const glm::quat yawQ = glm::angleAxis(glm::radians(rotationX), glm::vec3(0.f, 1.f, 0.f));
  const glm::quat pitchQ = glm::angleAxis(glm::radians(rotationY + stunY), glm::vec3(-1.f, 0.f, 0.f));
  eng::GameObject* turned = FPSmain ? FPSmain.get() : gameObject();
  // With yaw left of pitch in the product, the tilt is about the already turned sideways axis, so
  // steering adds no roll.
  turned->transform().localRotation = originalRotation * yawQ * pitchQ;

  breathHolderVal += (breathHolderValtarget - breathHolderVal) / 10.f;

  if (eng::GameObject* b = boat.get()) {
    const glm::vec3 euler = b->transform().eulerAngles();
    rotationDif = euler - lastRotation;
    positionDif = b->transform().localPosition - positionDif;
    lastRotation = euler;
  }
}
