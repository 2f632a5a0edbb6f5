/*
 * Drives the shared roaming steps from a loop that outlives the shark, and counts its frames in
 * `loopSteps`. startRoaming comes before the loop, which would otherwise move the shark at speed
 * 0.
 */
#include "sharks/StartSharkMoving.h"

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

void StartSharkMoving::start() {
  startRoaming();
  if (waterSplashPrefab) {
    if (eng::GameObject* s = eng::World::get().instantiate(waterSplashPrefab, gameObject())) {
      s->transform().localPosition = glm::vec3(0.f);
      takeSplashes(s);
    }
  }
  startSequence(sharkUpdating());
}

eng::Sequence StartSharkMoving::sharkUpdating() {
  while (true) {
    ++loopSteps;
    if (!sharkDead) {
      sharkMovingRandom();
      getRandomJump();
      // Turns need the blue shark's tag on this object; without it the draw has no effect.
      turnDraw();
    }
    // The wait stays outside the test: inside it, a dead shark's loop would never yield and the
    // program would hang.
    co_await eng::nextFrame();
  }
}
