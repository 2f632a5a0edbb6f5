/*
 * Accumulates aim into a yaw and a pitch in degrees and writes both to the local rotation after
 * each change. The transform is read once, in awake(); from then on the stored angles decide, so a
 * rotation set from elsewhere is overwritten by the next apply().
 */
#include "engine/fpskit/LookController.h"

#include <algorithm>
#include <cmath>

#include "engine/render.h"

namespace eng {

ENG_DEFINE_COMPONENT(LookController) {
  b.field("sensitivityX", &LookController::sensitivityX);
  b.field("sensitivityY", &LookController::sensitivityY);
  b.field("minPitch", &LookController::minPitch);
  b.field("maxPitch", &LookController::maxPitch);
  b.op("reset", &LookController::reset);
}

namespace {
float signedAngle(float degrees) { return degrees > 180.f ? degrees - 360.f : degrees; }
}  // namespace

void LookController::awake() {
  const glm::vec3 e = transform().localEulerAngles();
  // Brings the start pitch into the signed range that the clamp uses: 350 degrees becomes -10.
  initialPitch_ = pitch_ = signedAngle(e.x);
  initialYaw_ = yaw_ = signedAngle(e.y);
}

void LookController::setAimDirection(glm::vec2 aim) {
  if (!isActiveAndEnabled()) return;
  float scale = 1.f;
  if (Camera* c = viewCamera.get(); c && referenceFov > 0.f) scale = c->fieldOfView / referenceFov;
  yaw_ += aim.x * sensitivityX * scale;
  pitch_ = std::clamp(pitch_ + aim.y * sensitivityY * scale, minPitch, maxPitch);
  // Keeps yaw bounded over long play: 370 wraps to 10, and -370 becomes 350, then -10.
  if (yaw_ > 360.f || yaw_ < -360.f) yaw_ = signedAngle(std::fmod(yaw_ + 720.f, 360.f));
  apply();
}

void LookController::reset() {
  yaw_ = initialYaw_;
  pitch_ = initialPitch_;
  apply();
}

void LookController::apply() { transform().setLocalEulerAngles(glm::vec3(pitch_, yaw_, 0.f)); }

}  // namespace eng
