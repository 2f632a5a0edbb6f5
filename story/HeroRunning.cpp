/*
 * Moves the hero each frame in update while the sequence run times the turn, the weapons and the
 * final cut through Story.
 */
#include "story/HeroRunning.h"

#include "engine/audio.h"
#include "engine/time.h"
#include "story/Story.h"

ENG_DEFINE_COMPONENT(HeroRunning) {
  b.field("movingSpeed", &HeroRunning::movingSpeed);
  b.field("stopMoving", &HeroRunning::stopMoving);
  b.op("playRunningSound", &HeroRunning::playRunningSound);
}

void HeroRunning::start() {
  stopMoving = false;
  stopRotating = false;
  startSequence(run());
  playRunningSound();
}

void HeroRunning::update() {
  if (!stopMoving) transform().translate(glm::vec3(0, 0, movingSpeed * eng::Time::deltaTime()));
}

void HeroRunning::playRunningSound() {
  if (!playerRunningAus) return;
  playerRunningAus->clip = playerAudioClip;
  playerRunningAus->play();
}

eng::Sequence HeroRunning::run() {
  co_await eng::waitSeconds(6.f);
  // update keeps moving him during the turn; by now he has covered about 30 units at the default
  // speed.
  transform().rotate(glm::vec3(0, 180, 0));
  for (auto* w : {&HeroStick, &HeroBow, &HeroGun})
    if (*w) (*w)->setActive(true);
  co_await eng::waitSeconds(3.f);
  // Comes 9 seconds after start. Without a Story instance no cut is made.
  if (Story* story = Story::instance.get()) story->cut(7);
}
