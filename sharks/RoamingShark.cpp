/*
 * Moves a shark forward and lays jumps, turns and death over that motion as separate sequences, so
 * the per-frame steps never wait. startRoaming has to run first, because it fills the animator,
 * parameter ids and speed that the other steps read. The flags `jump` and `rotating` are locks
 * against a second start, released at the end of resetJump and shrakRotation.
 */
#include "sharks/RoamingShark.h"

#include <glm/gtc/quaternion.hpp>

#include "data/Names.h"
#include "engine/animator.h"
#include "engine/random.h"
#include "engine/render.h"
#include "engine/time.h"
#include "sharks/SharkDeath.h"

namespace {
void play(const eng::Ref<eng::ParticleSystem>& p) {
  if (p) p->play();
}
}  // namespace

void RoamingShark::startRoaming() {
  sharkAnimator = getComponent<eng::Animator>();
  if (eng::Animator* a = sharkAnimator.get()) {
    jumpParam_ = a->parameterId("JUMP");
    stateParam_ = a->parameterId("State");
  }
  moveSpeed_ = getMoveSpeed();
}

// Both references get the same particle system; without a child they stay as they were.
void RoamingShark::takeSplashes(eng::GameObject* splash) {
  if (!splash || splash->children().empty()) return;
  auto* p = splash->children()[0]->getComponent<eng::ParticleSystem>();
  jumpWaterSplash = p;
  landingWaterSplash = p;
}

float RoamingShark::getMoveSpeed() { return eng::Random::range(minMoveSpeed, maxMoveSpeed); }

void RoamingShark::sharkMovingRandom() {
  transform().translate(glm::vec3(0.f, 0.f, moveSpeed_ * eng::Time::deltaTime()), eng::Space::Self);
}

// The chance is per call and so follows the frame rate: 2 draws in 500 at 60 frames a second hit
// about every 4 seconds, and a hit while `jump` is set is dropped.
void RoamingShark::getRandomJump() {
  const int draw = eng::Random::range(0, jumpRange);
  if (draw > 1 || jump) return;
  jump = true;
  if (eng::Animator* a = sharkAnimator.get()) a->setBool(jumpParam_, true);
  startSequence(resetJump());
}

void RoamingShark::turnDraw() {
  const int draw = eng::Random::range(0, turnRange);
  if (draw <= 9 && gameObject()->compareTag(tags::blueShark)) startTurn();
}

void RoamingShark::startTurn() {
  if (!rotating) startSequence(shrakRotation());
}

namespace {
// The turn of one frame about the shark's own up: the same for every shark that turns at the
// same speed in a frame, so it is worked out once for the last angle asked.
glm::quat turnRotation(float degrees) {
  static float lastDegrees = 0.f;
  static glm::quat last{1.f, 0.f, 0.f, 0.f};
  if (degrees != lastDegrees) {
    lastDegrees = degrees;
    last = eng::eulerToQuat(glm::vec3(0.f, degrees, 0.f));
  }
  return last;
}
}  // namespace

eng::Sequence RoamingShark::shrakRotation() {
  rotating = true;
  for (int i = 0; i < turnFrames; ++i) {
    // rotate(..., Space::Self) with the frame's turn worked out once
    eng::Transform& t = transform();
    // Multiplying on the right turns about the shark's own axis; normalizing stops rounding errors
    // from building up. At 5 degrees a second, 60 frames a second give steps of about 0.083
    // degrees, while 30 double the whole turn to about 42.
    t.localRotation = glm::normalize(t.localRotation * turnRotation(rotateSpeed * eng::Time::deltaTime()));
    // Leaving before the wait clears `rotating` in the same frame as the last step.
    if (i == turnFrames - 1) break;
    co_await eng::nextFrame();
  }
  rotating = false;
}

eng::Sequence RoamingShark::resetJump() {
  co_await eng::waitSeconds(jumpLock);
  jump = false;
}

void RoamingShark::playJumpWaterSplash() { play(jumpWaterSplash); }

void RoamingShark::stopJumpWaterSplash() {}

void RoamingShark::playLandingWaterSplash() {
  // resetJump releases only the lock, so the animator's flag has to be cleared here.
  if (eng::Animator* a = sharkAnimator.get()) a->setBool(jumpParam_, false);
  play(landingWaterSplash);
}

void RoamingShark::sharkDie() {
  sharkDead = true;
  play(sharkBlood);
  startSequence(sharkdeath::deadWaterSplashes(waterSplashes));
  if (eng::Animator* a = sharkAnimator.get()) a->setInteger(stateParam_, 6);
  if (helpObject) helpObject->setActive(false);
  startSequence(sharkdeath::sinkAndRemove(gameObject(), sinkDelay, sinkSpeed, removalDepth));
}
