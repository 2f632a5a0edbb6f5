/*
 * Records a bullet's detections and hit on the action camera, and returns the camera to normal
 * when the bullet ends without a hit. The virtual callbacks only forward to the base operations,
 * so a derived preset can add its own steps around them. A first detection also starts a watch
 * that calls OnBulletDestroy once the bullet flies past.
 */
#include "hero/AS_ActionPreset.h"

#include <glm/geometric.hpp>

#include "engine/fpskit/ActionCamera.h"
#include "engine/fpskit/Bullet.h"
#include "engine/fpskit/HitReceiver.h"
#include "play/GameUI.h"

// Looks again on each call until a camera is found, so callbacks also work before start().
eng::ActionCamera* AS_ActionPreset::cam() {
  if (!ActionCam) Initialize();
  return ActionCam.get();
}

void AS_ActionPreset::Initialize() {
  if (ActionCam) return;
  if (auto* c = getComponent<eng::ActionCamera>())
    ActionCam = c;
  else
    ActionCam = eng::World::get().findObjectOfType<eng::ActionCamera>();
}

void AS_ActionPreset::Shoot(eng::GameObject*) {}

void AS_ActionPreset::FirstDetected(eng::Bullet& b, eng::HitReceiver& target, const glm::vec3&) {
  baseFirstDetected(b, target);
}

void AS_ActionPreset::TargetDetected(eng::Bullet&, eng::HitReceiver& target, const glm::vec3&) {
  baseTargetDetected(target);
}

void AS_ActionPreset::TargetHited(eng::Bullet&, eng::HitReceiver&, const glm::vec3& point) {
  baseTargetHited(point);
}

void AS_ActionPreset::OnBulletDestroy() { baseOnBulletDestroy(); }

void AS_ActionPreset::baseFirstDetected(eng::Bullet& b, eng::HitReceiver& target) {
  eng::ActionCamera* c = cam();
  if (!c) return;
  c->detected = true;
  c->lookAtRoot = target.rootObject();
  startSequence(checkBulletPassing(b.gameObject(), target.gameObject()));
}

void AS_ActionPreset::baseTargetDetected(eng::HitReceiver& target) {
  eng::ActionCamera* c = cam();
  if (!c) return;
  c->detected = true;
  c->lookAtRoot = target.rootObject();
}

void AS_ActionPreset::baseTargetHited(const glm::vec3& point) {
  eng::ActionCamera* c = cam();
  if (!c) return;
  c->hit = true;
  c->hitPosition = point;
}

void AS_ActionPreset::baseOnBulletDestroy() {
  eng::ActionCamera* c = cam();
  // After a hit the camera keeps its target and timing.
  if (!c || c->hit) return;
  c->clearTarget();
  c->driveTime(1.f);
}

eng::Sequence AS_ActionPreset::checkBulletPassing(eng::Ref<eng::GameObject> b,
                                                  eng::Ref<eng::GameObject> target) {
  if (!b || !target) co_return;
  // Taken once, so a moving target is measured from where it stood at detection.
  const glm::vec3 at = target->transform().position();
  float last = glm::distance(b->transform().position(), at);
  while (b) {
    const float d = glm::distance(b->transform().position(), at);
    // Growing distance means the bullet has passed: with 9, 4, 6 the third reading triggers. The
    // short wait lets a hit still set the HUD flag.
    if (d > last) {
      co_await eng::waitSeconds(0.05f);
      const GameUI* ui = GameUI::instance.get();
      if (!(ui && ui->hitted)) OnBulletDestroy();
      co_await eng::nextFrame();
      co_return;
    }
    last = d;
    co_await eng::nextFrame();
  }
}
