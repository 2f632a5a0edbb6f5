/*
 * Runs the roaming steps once a frame until the shark dies, and switches its help marker by the
 * distance to the hero's boat. start prepares speed, boat and splashes before it launches the loop
 * that uses them.
 */
#include "sharks/SharkMoving.h"

#include <glm/geometric.hpp>

#include "hero/PlayerController.h"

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

void SharkMoving::start() {
  startRoaming();
  // The boat is looked up once; without one helpMarker does nothing.
  if (PlayerController* pc = PlayerController::instance.get()) boat = pc->boat;
  if (waterSplashPrefab) {
    if (eng::GameObject* s = eng::World::get().instantiate(waterSplashPrefab, gameObject())) {
      s->setParent(gameObject(), false);
      s->transform().localPosition = glm::vec3(0.f);
      s->transform().localScale = glm::vec3(1.f);
      takeSplashes(s);
    }
  }
  startSequence(sharkUpdating());
}

void SharkMoving::helpMarker() {
  eng::GameObject* b = boat.get();
  if (!b) return;
  const glm::vec3 d = transform().position() - b->transform().position();
  // Comparing squares saves a root: an offset of (60, 0, 50) gives 6100, above 75 * 75 = 5625, so
  // the marker shows. `hideHelp` remembers the last state, so setActive is called only when the
  // limit is crossed.
  if (glm::dot(d, d) < helpDistance * helpDistance) {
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
  // The flag is tested again after each wait, so no step follows a death from an earlier frame.
  while (!sharkDead) {
    roamStep();
    co_await eng::nextFrame();
  }
}
