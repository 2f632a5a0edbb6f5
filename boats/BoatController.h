#pragma once
// Turns drag input into the boat's heading and tilt: smoothed yaw and pitch with limits,
// optional sway, applied to the turned object (FPSmain, else this object). Steers only while
// exactly one finger is on the screen.
#include <glm/gtc/quaternion.hpp>
#include <glm/vec2.hpp>
#include <glm/vec3.hpp>

#include "engine/scene.h"

namespace eng {
class Camera;
class CharacterMotor;
}  // namespace eng

class BoatController : public eng::Component {
  ENG_COMPONENT(BoatController)

 public:
  eng::Ref<eng::CharacterMotor> motor;
  eng::Ref<eng::GameObject> boat;     // whose rotation the bookkeeping tracks
  eng::Ref<eng::GameObject> FPSmain;  // the turned object; this object when absent
  eng::Ref<eng::Camera> GunView;      // kept for content, unused
  float sensitivityX = 15.f, sensitivityY = 15.f;
  float sensitivityXMult = 1.f, sensitivityYMult = 1.f;
  float minimumX = -360.f, maximumX = 360.f;
  float minimumY = -60.f, maximumY = 60.f;
  float delayMouse = 3.f;
  float noiseX = 0.1f, noiseY = 0.1f;
  bool Noise = false;
  glm::vec3 direction{0.f}, rotationDif{0.f}, positionDif{0.f};

  // lifecycle
  void start() override;
  void update() override;

  // controls
  void Boost(float mult);
  void Aim(glm::vec2 dir) { mouseDirection = dir; }

  // read-outs for tests and the inspector
  float yaw() const { return rotationX; }
  float pitch() const { return rotationY; }
  float targetYaw() const { return rotationXtemp; }
  float targetPitch() const { return rotationYtemp; }

  static float clampAngle(float angle, float min, float max);

 private:
  glm::vec2 mouseDirection{0.f};
  float rotationX = 0.f, rotationY = 0.f;
  float rotationXtemp = 0.f, rotationYtemp = 0.f;
  glm::quat originalRotation{1.f, 0.f, 0.f, 0.f};
  float noisedeltaX = 0.f, noisedeltaY = 0.f;
  float stunY = 0.f;
  float breathHolderVal = 1.f, breathHolderValtarget = 1.f;
  glm::vec3 lastRotation{0.f};
};
