#include "sharks/StartSharkMoving.h"

#include "engine/animator.h"
#include "engine/random.h"
#include "engine/render.h"
#include "engine/time.h"
#include "play/Names.h"
#include "sharks/SharkDeath.h"

ENG_DEFINE_COMPONENT(StartSharkMoving) {
  b.field("sharkDead", &StartSharkMoving::sharkDead);
  b.field("maxMoveSpeed", &StartSharkMoving::maxMoveSpeed);
  b.field("minMoveSpeed", &StartSharkMoving::minMoveSpeed);
  b.field("rotating", &StartSharkMoving::rotating);
  b.field("jump", &StartSharkMoving::jump);
  b.field("rotateSpeed", &StartSharkMoving::rotateSpeed);
  b.field("loopSteps", &StartSharkMoving::loopSteps);
  b.op("sharkDie", &StartSharkMoving::sharkDie);
  b.op("sharkMovingRandom", &StartSharkMoving::sharkMovingRandom);
  b.op("getRandomJump", &StartSharkMoving::getRandomJump);
  b.op("playJumpWaterSplash", &StartSharkMoving::playJumpWaterSplash);
  b.op("stopJumpWaterSplash", &StartSharkMoving::stopJumpWaterSplash);
  b.op("playLandingWaterSplash", &StartSharkMoving::playLandingWaterSplash);
}

namespace {
void play(const eng::Ref<eng::ParticleSystem>& p) {
  if (p) p->play();
}
}  // namespace

void StartSharkMoving::start() {
  sharkAnimator = getComponent<eng::Animator>();
  if (eng::Animator* a = sharkAnimator.get()) {
    jumpParam_ = a->parameterId("JUMP");
    stateParam_ = a->parameterId("State");
  }
  moveSpeed_ = getMoveSpeed();
  if (waterSplashPrefab) {
    if (eng::GameObject* s = eng::World::get().instantiate(waterSplashPrefab, gameObject())) {
      s->transform().localPosition = glm::vec3(0.f);
      if (!s->children().empty()) {
        auto* p = s->children()[0]->getComponent<eng::ParticleSystem>();
        jumpWaterSplash = p;
        landingWaterSplash = p;
      }
    }
  }
  startSequence(sharkUpdating());
}

float StartSharkMoving::getMoveSpeed() { return eng::Random::range(minMoveSpeed, maxMoveSpeed); }

void StartSharkMoving::sharkMovingRandom() {
  transform().translate(glm::vec3(0.f, 0.f, moveSpeed_ * eng::Time::deltaTime()), eng::Space::Self);
}

void StartSharkMoving::getRandomJump() {
  const int draw = eng::Random::range(0, jumpRange);
  if (draw > 1 || jump) return;
  jump = true;
  if (eng::Animator* a = sharkAnimator.get()) a->setBool(jumpParam_, true);
  startSequence(resetJump());
}

eng::Sequence StartSharkMoving::sharkUpdating() {
  while (true) {
    ++loopSteps;
    if (!sharkDead) {
      sharkMovingRandom();
      getRandomJump();
      if (eng::Random::range(0, turnRange) <= 9 && gameObject()->compareTag(tags::blueShark) && !rotating)
        startSequence(shrakRotation());
    }
    co_await eng::nextFrame();
  }
}

eng::Sequence StartSharkMoving::shrakRotation() {
  rotating = true;
  for (int i = 0; i < turnFrames; ++i) {
    transform().rotate(glm::vec3(0.f, rotateSpeed * eng::Time::deltaTime(), 0.f), eng::Space::Self);
    if (i == turnFrames - 1) break;
    co_await eng::nextFrame();
  }
  rotating = false;
}

eng::Sequence StartSharkMoving::resetJump() {
  co_await eng::waitSeconds(jumpLock);
  jump = false;
}

void StartSharkMoving::playJumpWaterSplash() { play(jumpWaterSplash); }

void StartSharkMoving::stopJumpWaterSplash() {}

void StartSharkMoving::playLandingWaterSplash() {
  if (eng::Animator* a = sharkAnimator.get()) a->setBool(jumpParam_, false);
  play(landingWaterSplash);
}

void StartSharkMoving::sharkDie() {
  sharkDead = true;
  play(sharkBlood);
  startSequence(playDeadWaterSplashes());
  if (eng::Animator* a = sharkAnimator.get()) a->setInteger(stateParam_, 6);
  if (helpObject) helpObject->setActive(false);
  startSequence(sharkFalling());
}

eng::Sequence StartSharkMoving::playDeadWaterSplashes() {
  return sharkdeath::deadWaterSplashes(waterSplashes);
}

eng::Sequence StartSharkMoving::sharkFalling() {
  return sharkdeath::sinkAndRemove(gameObject(), sinkDelay, sinkSpeed, removalDepth);
}
