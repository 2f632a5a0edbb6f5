/*
 * Drives the walker from a single update: a frame counter picks a target and a state, then the
 * ground test, turning, clip choice and movement follow in that order. `start` must have fetched
 * the character controller before the walker can move. The vertical speed is kept apart from the
 * smoothed horizontal direction and joined to it just before the move.
 */
#include "sharks/Enemy.h"

#include <algorithm>
#include <glm/geometric.hpp>
#include <glm/gtc/quaternion.hpp>

#include "engine/animator.h"
#include "engine/physics.h"
#include "engine/random.h"
#include "engine/time.h"

ENG_DEFINE_COMPONENT(Enemy) {
  b.field("GravityMult", &Enemy::GravityMult);
  b.field("Slip", &Enemy::Slip);
  b.field("Speed", &Enemy::Speed);
  b.field("timethink", &Enemy::timethink);
  b.field("RunPose", &Enemy::RunPose);
  b.field("IdlePose", &Enemy::IdlePose);
  b.field("DistanceToGround", &Enemy::DistanceToGround);
}

namespace {
eng::Animation* clipsOf(const eng::Ref<eng::GameObject>& o) {
  return o ? o->getComponent<eng::Animation>() : nullptr;
}
}  // namespace

void Enemy::start() {
  if (!Myself) Myself = gameObject();
  characterController_ = getComponent<eng::CharacterController>();
  if (eng::Animation* a = clipsOf(Myself)) a->playQueued(IdlePose);
}

bool Enemy::GroundChecking() {
  auto* col = getComponent<eng::Collider>();
  if (!col) return false;
  // The controller's own answer comes first; the ray below decides only when there is no
  // controller or it reports no ground. An object without a collider has already been answered
  // with false.
  if (eng::CharacterController* cc = characterController_.get(); cc && cc->isGrounded()) return true;
  const eng::Bounds b = col->bounds();
  eng::RaycastHit hit;
  const glm::vec3 centre = (b.min + b.max) * 0.5f;
  // The walker's own collider does not count: the ray starts inside it.
  return eng::Physics::raycast(centre, glm::vec3(0.f, -1.f, 0.f), DistanceToGround + 0.1f, hit);
}

void Enemy::update() {
  const float dt = eng::Time::deltaTime();
  // The counter starts at 0, so the first update already picks a target. A draw of 100 gives 100
  // counting frames, and the one after them picks again.
  if (timethink <= 0) {
    targetPosition = glm::vec3(static_cast<float>(eng::Random::range(-200, 200)), 0.f,
                               static_cast<float>(eng::Random::range(-200, 200)));
    timethink = eng::Random::range(100, 500);
    // Gives 0 or 1: 0 runs to the target, 1 stands.
    state_ = eng::Random::range(0, 2);
  } else {
    --timethink;
  }
  isGrounded_ = GroundChecking();
  eng::Transform& t = transform();
  const glm::vec3 pos = t.position();
  // Levelling the target with the walker keeps the direction horizontal, so the body does not tilt
  // while turning.
  targetPosition.y = pos.y;
  glm::vec3 toTarget = targetPosition - pos;
  const float len = glm::length(toTarget);
  // On top of the target there is no direction to normalise; zero avoids a division by zero, and
  // the rotation is left as it was.
  const glm::vec3 dir = len > 1e-4f ? toTarget / len : glm::vec3(0.f);
  if (len > 1e-4f) {
    const float f = std::min(1.f, 5.f * dt);
    t.setRotation(glm::slerp(t.rotation(), eng::lookRotation(dir), f));
  }
  eng::Animation* clips = clipsOf(Myself);
  if (state_ == 0) {
    if (clips) clips->crossFade(RunPose, 0.3f);
    // Eases towards the wanted direction by a share of the gap: with Slip 10 and a frame of 0.02
    // seconds, a fifth of it. The cap at 1 prevents overshoot on long frames.
    moveDirection_ += (dir - moveDirection_) * std::min(1.f, Slip * dt);
  } else {
    if (clips) clips->crossFade(IdlePose, 0.3f);
    moveDirection_ = glm::vec3(0.f);
  }
  // Overwrites whatever the easing did to y. `Speed` then scales the fall as well as the run, and
  // the velocity added below counts from the next frame.
  moveDirection_.y = fallvelocity_;
  if (eng::CharacterController* cc = characterController_.get()) cc->move(moveDirection_ * Speed * dt);
  if (!isGrounded_) fallvelocity_ += GravityMult * -90.f * dt;
}
