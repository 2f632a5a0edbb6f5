/*
 * Turns the events of a bullet's flight into settings of the scene's action camera. Shoot clears
 * the detection flag, FirstDetected sets it only when the camera is free, and TargetHited reads it
 * to choose between the shot handler and the missed-shot ending, so the flag must live from one
 * event to the next. The detection and hit handlers finish by passing the event on to the base
 * preset, after the camera has been set up here.
 */
#include "hero/AP_BulletFollowPreset.h"

#include "data/Names.h"
#include "engine/fpskit/ActionCamera.h"
#include "engine/fpskit/Bullet.h"
#include "engine/fpskit/HitReceiver.h"
#include "engine/fpskit/Spin.h"
#include "engine/log.h"
#include "engine/physics.h"
#include "engine/render.h"
#include "engine/time.h"
#include "play/GameUI.h"
#include "play/ShotReport.h"
#include "play/SoundManager.h"
#include "sharks/SharkKill.h"
#include "sharks/SharkKinds.h"
#include "sharks/SharkMoving.h"

ENG_DEFINE_COMPONENT(AP_BulletFollowPreset) {
  b.field("ZoomMulti", &AP_BulletFollowPreset::ZoomMulti);
  b.field("detected", &AP_BulletFollowPreset::detected);
}

namespace {
// Moves k units along the right axis and k units back, so the result lies on a diagonal behind the
// object: k = 1.5 puts it about 2.1 units away.
glm::vec3 besideAndBehind(const eng::Transform& t, float k) {
  return t.position() + t.right() * k - t.forward() * k;
}
}  // namespace

void AP_BulletFollowPreset::Shoot(eng::GameObject* b) {
  eng::ActionCamera* c = cam();
  if (!c) return;
  detected = false;
  c->fovTarget = 20.f;
  c->inActionFlag = false;
  c->lookAt = b;
  if (b) c->placeCamera(b->transform().position(), false);
}

// Uses the camera without a null check, so callers must have tested cam() first. The action and
// the slow motion share one start time but have their own lengths: after a first detection the
// slow motion lasts 6 seconds of a 10 second action.
void AP_BulletFollowPreset::followBullet(eng::Bullet& b, float timeScale, float slowSeconds,
                                         const glm::vec3& offset) {
  eng::ActionCamera* c = cam();
  const double now = eng::ActionCamera::now();
  c->follow = true;
  c->actionDuration = 10.f;
  c->actionStart = now;
  c->collision = true;
  c->startAction();
  c->driveTime(timeScale);
  c->slowMotionDuration = slowSeconds;
  c->slowMotionStart = now;
  c->distanceFactor = 0.2f;
  c->placeCamera(besideAndBehind(b.transform(), ZoomMulti), true);
  c->cameraOffset = offset;
}

void AP_BulletFollowPreset::FirstDetected(eng::Bullet& b, eng::HitReceiver& target, const glm::vec3& point) {
  eng::ActionCamera* c = cam();
  if (!c) return;
  // While an action is already running the camera keeps its settings and `detected` keeps its
  // value; only the base preset hears of this detection.
  if (!c->inActionFlag) {
    c->lookAt = b.gameObject();
    followBullet(b, 0.1f, 6.f, glm::vec3(5.f, 2.f, 2.f));
    eng::Time::setTimeScale(0.1f);
    detected = true;
  }
  AS_ActionPreset::FirstDetected(b, target, point);
}

void AP_BulletFollowPreset::TargetDetected(eng::Bullet& b, eng::HitReceiver& target, const glm::vec3& point) {
  eng::ActionCamera* c = cam();
  if (!c) return;
  if (!c->hit) followBullet(b, 0.05f, 10.f, glm::vec3(1.f, 1.f, 1.f));
  AS_ActionPreset::TargetDetected(b, target, point);
}

void AP_BulletFollowPreset::TargetHited(eng::Bullet& b, eng::HitReceiver& target, const glm::vec3& point) {
  eng::ActionCamera* c = cam();
  if (!c) return;
  if (detected) {
    shotHandler(b, target);
  } else {
    eng::Log::info("Missed");
    const double now = eng::ActionCamera::now();
    c->fovTarget = 20.f;
    c->actionDuration = 0.f;
    c->actionStart = now;
    c->collision = true;
    c->startAction();
    // The object to look at is dropped because the camera is about to face the fixed point of
    // impact.
    c->lookAt.reset();
    c->driveTime(1.f);
    eng::Time::setTimeScale(1.f);
    c->slowMotionDuration = 0.f;
    c->slowMotionStart = now;
    c->follow = false;
    // With ZoomMulti at 1.5 the camera stands 7.5 units back from the impact, along the line the
    // bullet came in on.
    c->placeCamera(point - b.transform().forward() * (5.f * ZoomMulti), false);
    c->lookAtPoint = point;
    c->hasLookAtPoint = true;
  }
  AS_ActionPreset::TargetHited(b, target, point);
}

void AP_BulletFollowPreset::shotHandler(eng::Bullet& b, eng::HitReceiver& target) {
  eng::ActionCamera* c = cam();
  if (GameUI* ui = GameUI::instance.get()) ui->hitted = true;
  const double now = eng::ActionCamera::now();
  c->actionDuration = 5.f;
  c->actionStart = now;
  c->collision = true;
  c->startAction();
  c->lookAt = target.gameObject();
  c->driveTime(1.f);
  eng::Time::setTimeScale(1.f);
  c->slowMotionDuration = 10.f;
  c->slowMotionStart = now;
  c->follow = false;
  c->placeCamera(c->transform().position(), true);
  c->fovTarget = c->savedFov;

  eng::GameObject* root = target.rootObject();
  if (!root) return;
  // A copy, so the kill, the score and the report all work from the same tag even though the
  // root's own tag is overwritten at the end.
  const std::string tag = root->tag;
  if (!isSharkTag(tag)) return;

  // The projectile: a spear or an arrow stays in the shark, a bullet is gone.
  eng::GameObject* shot = b.gameObject();
  if (shot->compareTag(tags::stick)) {
    // The bullet and body components go first, so the spear no longer moves by itself once it
    // hangs from the shark.
    eng::World::get().destroy(&b);
    if (auto* body = shot->getComponent<eng::RigidBody>()) eng::World::get().destroy(body);
    if (!shot->children().empty())
      if (auto* spin = shot->children()[0]->getComponent<eng::Spin>()) spin->setEnabled(false);
    shot->setParent(root, true);
  } else {
    eng::World::get().destroy(shot);
  }
  killShark(root, tag);
  if (SoundManager* sm = SoundManager::instance.get()) sm->makeSharkDeadSound();
  // The result of sharkKind is used unchecked; the isSharkTag test above is what guards it.
  if (GameUI* ui = GameUI::instance.get()) ui->increaseScore(sharkKind(tag)->coins, tag);
  if (ShotReport* r = ShotReport::instance.get()) r->hit(tag);
  // A second projectile that strikes this root now fails the isSharkTag test, so one shark is not
  // paid for twice.
  root->tag = tags::untagged;
}
