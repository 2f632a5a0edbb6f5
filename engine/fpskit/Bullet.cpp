/*
 * Flies a bullet by casting a ray along each frame's stretch before moving over it, so a fast
 * bullet cannot skip a thin target: at 300 m/s a 1/60 s frame covers 5 m. awake fixes the
 * velocity, wind and preset; update then looks ahead, tests the stretch, moves and applies
 * gravity. Preset calls may remove the bullet, so update checks for removal after them.
 */
#include "engine/fpskit/Bullet.h"

#include <glm/geometric.hpp>

#include "engine/audio.h"
#include "engine/fpskit/ActionCamera.h"
#include "engine/fpskit/ActionPreset.h"
#include "engine/fpskit/HitReceiver.h"
#include "engine/log.h"
#include "engine/time.h"

namespace eng {

ENG_DEFINE_COMPONENT(Bullet) {
  b.field("speed", &Bullet::speed);
  b.field("gravityScale", &Bullet::gravityScale);
  b.field("lookAheadDistance", &Bullet::lookAheadDistance);
}

ActionPreset* Bullet::preset() const { return static_cast<ActionPreset*>(preset_.get()); }

void Bullet::awake() {
  // Gun::shoot reads the wind and replaces this velocity right after creating the bullet, so both
  // are set here and not in start.
  velocity = transform().forward() * speed;
  World& w = World::get();
  if (auto* env = w.findObjectOfType<BulletEnvironment>()) wind_ = env->WindSpeed;
  if (ActionCamera* cam = w.findObjectOfType<ActionCamera>()) {
    camera_ = cam;
    if (ActionPreset* p = cam->preset()) {
      preset_ = p;
      GameObject* self = gameObject();
      guarded(p, "Shoot", [p, self] { p->Shoot(self); });
    }
  }
}

void Bullet::start() {
  if (AudioSource* s = getComponent<AudioSource>()) s->setVolume(0.f);
}

// The nearest receiver along the segment; `blocked` when solid scenery comes first.
HitReceiver* Bullet::receiverAlong(const glm::vec3& from, const glm::vec3& dir, float length,
                                   glm::vec3& point, bool& blocked) {
  blocked = false;
  Physics::raycastAll(from, dir, length, hits_, true);
  GameObject* self = gameObject();
  for (const RaycastHit& h : hits_) {
    GameObject* o = h.gameObject();
    // The bullet's own object and its direct children do not count as hits.
    if (!o || o == self || o->parent() == self) continue;
    if (auto* r = o->getComponent<HitReceiver>(); r && r->isActiveAndEnabled()) {
      point = h.point;
      return r;
    }
    // Triggers without a receiver are passed through; a solid collider ends the search, hiding
    // receivers behind it.
    if (h.collider && !h.collider->isTrigger) {
      point = h.point;
      blocked = true;
      hitName_ = o->name;
      return nullptr;
    }
  }
  return nullptr;
}

void Bullet::update() {
  const float dt = Time::deltaTime();
  // While time stands still the bullet neither moves, ages nor reports.
  if (dt <= 0.f) return;
  age_ += dt;
  Transform& t = transform();
  const glm::vec3 from = t.position();
  const glm::vec3 flight = velocity + wind_;
  const float speedNow = glm::length(flight);
  ActionPreset* p = preset();

  // Look ahead for targets along the flight.
  if (speedNow > 1e-4f && p) {
    const glm::vec3 dir = flight / speedNow;
    glm::vec3 point;
    bool blocked;
    if (HitReceiver* r = receiverAlong(from, dir, lookAheadDistance, point, blocked)) {
      if (!detected_) {
        detected_ = true;
        lastDetected_ = r;
        guarded(p, "FirstDetected", [&] { p->FirstDetected(*this, *r, point); });
      } else if (lastDetected_.get() != r) {
        lastDetected_ = r;
        guarded(p, "TargetDetected", [&] { p->TargetDetected(*this, *r, point); });
      }
    }
  }
  // A detection call may have removed this component or its object; flying on would report a hit
  // for a removed bullet.
  if (removalPending() || !gameObject() || gameObject()->removalPending()) return;

  // This frame's stretch of flight.
  const float step = speedNow * dt;
  if (step > 1e-6f) {
    const glm::vec3 dir = flight / speedNow;
    glm::vec3 point;
    bool blocked;
    HitReceiver* r = receiverAlong(from, dir, step, point, blocked);
    if (r || blocked) {
      t.setPosition(point);
      if (blocked && Log::enabled(LogLevel::Debug))
        Log::debug("bullet: stopped by " + (hitName_.empty() ? std::string("scenery") : hitName_));
      if (r) {
        hit_ = true;
        if (p) guarded(p, "TargetHited", [&] { p->TargetHited(*this, *r, point); });
      }
      // A preset that removed only the component in TargetHited keeps the object, stuck where it
      // was placed above.
      if (!removalPending()) World::get().destroy(gameObject());
      return;
    }
    t.setPosition(from + flight * dt);
    t.setRotation(lookRotation(dir));
  }
  // Gravity acts after the move, so it first bends the next frame's stretch. Wind is added
  // separately and never builds up in velocity.
  velocity.y += Physics::gravity * gravityScale * dt;
  if (t.position().y < waterDepth || age_ > lifetime) World::get().destroy(gameObject());
}

// Also runs after a hit, so the preset gets this call after TargetHited.
void Bullet::onDestroy() {
  if (ActionPreset* p = preset()) guarded(p, "OnBulletDestroy", [p] { p->OnBulletDestroy(); });
}

}  // namespace eng
