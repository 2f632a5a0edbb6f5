#include "engine/fpskit/Gun.h"

#include <algorithm>
#include <cmath>

#include "engine/log.h"
#include "engine/render.h"
#include "engine/time.h"

namespace eng {

ENG_DEFINE_COMPONENT(Gun) {
  b.field("zoomIndex", &Gun::zoomIndex);
  b.field("zooming", &Gun::zooming);
  b.field("cartridges", &Gun::cartridges);
  b.field("normalFov", &Gun::normalFov);
  b.op("shoot", &Gun::shoot);
  b.op("zoomAdjust", &Gun::zoomAdjust);
  b.op("reload", &Gun::reload);
}

void Gun::awake() {
  if (GameObject* m = model.get()) modelRest_ = m->transform().localPosition;
}

bool Gun::shoot() {
  if (cartridges <= 0) return false;
  Camera* cam = viewCamera.get();
  const Transform& from = cam ? cam->transform() : transform();
  if (!bullet) {
    Log::warn("Gun: no bullet to fire");
    return false;
  }
  --cartridges;
  const glm::vec3 dir = from.forward();
  World::get().instantiate(bullet, from.position() + dir * 0.6f, lookRotation(dir));
  phase_ = Phase::Shot;
  phaseTime_ = 0.f;
  return true;
}

void Gun::zoomAdjust(int step) {
  if (!zooming || zoomFovList.empty()) return;
  zoomIndex = std::clamp(zoomIndex + (step > 0   ? 1
                                      : step < 0 ? -1
                                                 : 0),
                         0, static_cast<int>(zoomFovList.size()) - 1);
}

void Gun::reload() {
  cartridges = 1;
  phase_ = Phase::Idle;
  phaseTime_ = 0.f;
}

float Gun::shotNormalizedTime() const {
  return phase_ == Phase::Shot && shotLength > 0.f ? phaseTime_ / shotLength : 0.f;
}

float Gun::boltNormalizedTime() const {
  return phase_ == Phase::Bolt && boltLength > 0.f ? phaseTime_ / boltLength : 0.f;
}

float Gun::currentFov() const {
  if (!zooming || zoomFovList.empty()) return normalFov;
  return zoomFovList[static_cast<std::size_t>(
      std::clamp(zoomIndex, 0, static_cast<int>(zoomFovList.size()) - 1))];
}

void Gun::update() {
  if (phase_ != Phase::Idle) {
    phaseTime_ += Time::deltaTime();
    if (phase_ == Phase::Shot && phaseTime_ >= shotLength) {
      phase_ = Phase::Bolt;
      phaseTime_ = 0.f;
    }
  }
  if (GameObject* m = model.get()) {
    // Through the scope the gun itself is out of sight.
    if (m->activeSelf() == zooming) m->setActive(!zooming);
    // The kick: back quickly during the shot, forward again through the bolt.
    float kick = 0.f;
    if (phase_ == Phase::Shot) kick = std::min(1.f, shotNormalizedTime() * 2.f);
    if (phase_ == Phase::Bolt) kick = std::max(0.f, 1.f - boltNormalizedTime() * 2.f);
    m->transform().localPosition = modelRest_ + glm::vec3(0.f, 0.02f, -0.12f) * kick;
  }
  if (Camera* cam = viewCamera.get()) {
    const float target = currentFov();
    const float a = 1.f - std::exp(-14.f * Time::unscaledDeltaTime());
    cam->fieldOfView += (target - cam->fieldOfView) * a;
    if (std::fabs(cam->fieldOfView - target) < 0.05f) cam->fieldOfView = target;
  }
}

}  // namespace eng
