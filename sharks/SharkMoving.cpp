#include "sharks/SharkMoving.h"

#include <glm/geometric.hpp>

#include "engine/animator.h"
#include "engine/random.h"
#include "engine/render.h"
#include "engine/time.h"
#include "hero/PlayerController.h"
#include "play/Names.h"
#include "sharks/SharkDeath.h"

ENG_DEFINE_COMPONENT(SharkMoving) {
  b.field("sharkDead", &SharkMoving::sharkDead);
  b.field("maxMoveSpeed", &SharkMoving::maxMoveSpeed);
  b.field("minMoveSpeed", &SharkMoving::minMoveSpeed);
  b.field("rotating", &SharkMoving::rotating);
  b.field("jump", &SharkMoving::jump);
  b.field("rotateSpeed", &SharkMoving::rotateSpeed);
  b.field("hideHelp", &SharkMoving::hideHelp);
  b.op("sharkDie", &SharkMoving::sharkDie);
  b.op("sharkMovingRandom", &SharkMoving::sharkMovingRandom);
  b.op("getRandomJump", &SharkMoving::getRandomJump);
  b.op("playJumpWaterSplash", &SharkMoving::playJumpWaterSplash);
  b.op("stopJumpWaterSplash", &SharkMoving::stopJumpWaterSplash);
  b.op("playLandingWaterSplash", &SharkMoving::playLandingWaterSplash);
}

namespace {
void play(const eng::Ref<eng::ParticleSystem>& p) {
  if (p) p->play();
}
}  // namespace

void SharkMoving::start() {
  sharkAnimator = getComponent<eng::Animator>();
  if (eng::Animator* a = sharkAnimator.get()) {
    jumpParam_ = a->parameterId("JUMP");
    stateParam_ = a->parameterId("State");
  }
  moveSpeed_ = eng::Random::range(minMoveSpeed, maxMoveSpeed);
  if (PlayerController* pc = PlayerController::instance.get()) boat = pc->boat;
  if (waterSplashPrefab) {
    if (eng::GameObject* s = eng::World::get().instantiate(waterSplashPrefab, gameObject())) {
      s->setParent(gameObject(), false);
      s->transform().localPosition = glm::vec3(0.f);
      s->transform().localScale = glm::vec3(1.f);
      if (!s->children().empty()) {
        auto* p = s->children()[0]->getComponent<eng::ParticleSystem>();
        jumpWaterSplash = p;
        landingWaterSplash = p;
      }
    }
  }
  startSequence(sharkUpdating());
}

float SharkMoving::getMoveSpeed() { return eng::Random::range(minMoveSpeed, maxMoveSpeed); }

void SharkMoving::sharkMovingRandom() {
  transform().translate(glm::vec3(0.f, 0.f, moveSpeed_ * eng::Time::deltaTime()), eng::Space::Self);
}

void SharkMoving::getRandomJump() {
  const int draw = eng::Random::range(0, jumpRange);
  if (draw > 1 || jump) return;
  jump = true;
  if (eng::Animator* a = sharkAnimator.get()) a->setBool(jumpParam_, true);
  startSequence(resetJump());
}

void SharkMoving::turnDraw() {
  const int draw = eng::Random::range(0, turnRange);
  if (draw <= 9 && gameObject()->compareTag(tags::blueShark)) startTurn();
}

void SharkMoving::startTurn() {
  if (!rotating) startSequence(shrakRotation());
}

void SharkMoving::helpMarker() {
  eng::GameObject* b = boat.get();
  if (!b) return;
  const float d = glm::distance(transform().position(), b->transform().position());
  if (d < helpDistance) {
    if (!hideHelp) {
      if (helpObject) helpObject->setActive(false);
      hideHelp = true;
    }
  } else if (hideHelp) {
    hideHelp = false;
    if (helpObject) helpObject->setActive(true);
  }
}

void SharkMoving::roamStep() {
  sharkMovingRandom();
  getRandomJump();
  turnDraw();
  helpMarker();
}

eng::Sequence SharkMoving::sharkUpdating() {
  while (!sharkDead) {
    roamStep();
    co_await eng::nextFrame();
  }
}

eng::Sequence SharkMoving::shrakRotation() {
  if (rotating) co_return;
  rotating = true;
  for (int i = 0; i < turnFrames; ++i) {
    transform().rotate(glm::vec3(0.f, rotateSpeed * eng::Time::deltaTime(), 0.f), eng::Space::Self);
    if (i == turnFrames - 1) {
      rotating = false;
      co_return;
    }
    co_await eng::nextFrame();
  }
}

eng::Sequence SharkMoving::resetJump() {
  co_await eng::waitSeconds(jumpLock);
  jump = false;
}

void SharkMoving::playJumpWaterSplash() { play(jumpWaterSplash); }

void SharkMoving::stopJumpWaterSplash() {}

void SharkMoving::playLandingWaterSplash() {
  if (eng::Animator* a = sharkAnimator.get()) a->setBool(jumpParam_, false);
  play(landingWaterSplash);
}

void SharkMoving::sharkDie() {
  sharkDead = true;
  play(sharkBlood);
  startSequence(playDeadWaterSplashes());
  if (eng::Animator* a = sharkAnimator.get()) a->setInteger(stateParam_, 6);
  if (helpObject) helpObject->setActive(false);
  startSequence(sharkFalling());
}

eng::Sequence SharkMoving::playDeadWaterSplashes() { return sharkdeath::deadWaterSplashes(waterSplashes); }

eng::Sequence SharkMoving::sharkFalling() {
  return sharkdeath::sinkAndRemove(gameObject(), sinkDelay, sinkSpeed, removalDepth);
}
