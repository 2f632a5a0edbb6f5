/*
 * Fires bullets along the view and animates the gun through its shot and bolt phases. shoot spends
 * a cartridge, measures the aim through aimAlongView, creates the bullet and, for a target within
 * reach, bends its launch to make up for fall and wind. update advances the phase, hides or kicks
 * the model and eases the camera's field of view. Zooming, the zoom index and the phase are the
 * state these steps share.
 */
#include "engine/fpskit/Gun.h"

#include <algorithm>
#include <cmath>
#include <glm/geometric.hpp>

#include "engine/fpskit/Bullet.h"
#include "engine/fpskit/HitReceiver.h"
#include "engine/log.h"
#include "engine/physics.h"
#include "engine/render.h"
#include "engine/time.h"

namespace eng {

ENG_DEFINE_COMPONENT(Gun) {
  b.field("zoomIndex", &Gun::zoomIndex);
  b.field("zooming", &Gun::zooming);
  b.field("cartridges", &Gun::cartridges);
  b.field("normalFov", &Gun::normalFov);
  b.field("reach", &Gun::reach);
  b.op("shoot", &Gun::shoot);
  b.op("zoomAdjust", &Gun::zoomAdjust);
  b.op("reload", &Gun::reload);
}

// The kick is added to this rest position each frame, so the model does not drift over many shots.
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
  // Spent only once a bullet is known to exist, so a failed shot costs nothing.
  --cartridges;
  const glm::vec3 dir = from.forward();
  const glm::vec3 muzzle = from.position() + dir * 0.6f;
  aimAlongView(muzzle, dir);
  GameObject* shot = World::get().instantiate(bullet, muzzle, lookRotation(dir));
  Bullet* b = shot ? shot->getComponent<Bullet>() : nullptr;
  if (b && lastAim_.zeroed && lastAim_.distance > 0.f) {
    // Launch so that the fall and the wind over the flight end on the aimed point.
    const glm::vec3 target = muzzle + dir * lastAim_.distance;
    const float g = Physics::gravity * b->gravityScale;
    glm::vec3 launch = dir;
    for (int i = 0; i < 3; ++i) {
      const float t = glm::length(target - muzzle) / std::max(b->speed, 1.f);
      // Aims off by the expected drift: at 300 m and 300 m/s the flight takes 1 s, and a g of -10
      // raises the aim by 5 m.
      const glm::vec3 wanted = target - b->wind() * t - glm::vec3(0.f, 0.5f * g * t * t, 0.f);
      launch = glm::normalize(wanted - muzzle);
    }
    // Replaces the straight velocity the bullet gave itself in awake.
    b->velocity = launch * b->speed;
    shot->transform().setRotation(lookRotation(launch));
  }
  ++shotCount_;
  phase_ = Phase::Shot;
  phaseTime_ = 0.f;
  return true;
}

// Takes the first hit that counts: an active receiver at any distance, or solid scenery more than
// 1 m away. Triggers and nearer solids are passed over. With no such hit, lastAim_ stays at its
// defaults.
void Gun::aimAlongView(const glm::vec3& from, const glm::vec3& dir) {
  lastAim_ = Aim{};
  static std::vector<RaycastHit> hits;  // shared scratch: no allocation once grown
  Physics::raycastAll(from, dir, sightDistance, hits, true);
  for (const RaycastHit& h : hits) {
    GameObject* o = h.gameObject();
    if (!o) continue;
    const float d = glm::length(h.point - from);
    if (auto* r = o->getComponent<HitReceiver>(); r && r->isActiveAndEnabled()) {
      lastAim_.distance = d;
      lastAim_.shootable = true;
      lastAim_.root = r->rootObject();
    } else if (h.collider && !h.collider->isTrigger && d > 1.f) {
      lastAim_.distance = d;
    } else {
      continue;
    }
    // Beyond reach the shot leaves straight along the view and falls short of the aimed point.
    lastAim_.zeroed = d <= reach;
    return;
  }
}

void Gun::zoomAdjust(int step) {
  if (!zooming || zoomFovList.empty()) return;
  // Moves one level whatever the size of step, and stops at both ends of the list.
  zoomIndex = std::clamp(zoomIndex + (step > 0   ? 1
                                      : step < 0 ? -1
                                                 : 0),
                         0, static_cast<int>(zoomFovList.size()) - 1);
}

// Loads a single cartridge and ends the bolt phase, which update does not end by itself.
void Gun::reload() {
  cartridges = 1;
  phase_ = Phase::Idle;
  phaseTime_ = 0.f;
}

float Gun::shotNormalizedTime() const {
  return phase_ == Phase::Shot && shotLength > 0.f ? phaseTime_ / shotLength : 0.f;
}

// Not capped: it passes 1 while the gun waits in the bolt phase for reload.
float Gun::boltNormalizedTime() const {
  return phase_ == Phase::Bolt && boltLength > 0.f ? phaseTime_ / boltLength : 0.f;
}

float Gun::currentFov() const {
  if (!zooming || zoomFovList.empty()) return normalFov;
  // zoomIndex can be set from outside, so it is clamped again before indexing.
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
    // The kick is full halfway through the shot and gone halfway through the bolt; the limits hold
    // it at 1 and 0 after that.
    if (phase_ == Phase::Shot) kick = std::min(1.f, shotNormalizedTime() * 2.f);
    if (phase_ == Phase::Bolt) kick = std::max(0.f, 1.f - boltNormalizedTime() * 2.f);
    m->transform().localPosition = modelRest_ + glm::vec3(0.f, 0.02f, -0.12f) * kick;
  }
  if (Camera* cam = viewCamera.get()) {
    const float target = currentFov();
    // Real time keeps zooming at full speed in slow motion; a 1/60 s frame closes about 21% of the
    // gap.
    const float a = 1.f - std::exp(-14.f * Time::unscaledDeltaTime());
    cam->fieldOfView += (target - cam->fieldOfView) * a;
    if (std::fabs(cam->fieldOfView - target) < 0.05f) cam->fieldOfView = target;
  }
}

}  // namespace eng
