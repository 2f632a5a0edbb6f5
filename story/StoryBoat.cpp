/*
 * Drives the boat along z every frame and runs the timed scripts of the shark attack and the
 * escape. The sequences never move the boat themselves: they change movingSpeed and stopMoving,
 * and update() applies both on the next frame. Event methods only start a sequence, whose steps
 * then follow by waiting. The scene references are tested before use, so an unset one skips its
 * step while the timing stays the same.
 */
#include "story/StoryBoat.h"

#include "engine/animator.h"
#include "engine/audio.h"
#include "engine/time.h"
#include "menu/MainUI.h"
#include "services/GameStartup.h"
#include "sharks/FollowSharkMoving.h"
#include "story/Story.h"

ENG_DEFINE_COMPONENT(StoryBoat) {
  b.field("movingSpeed", &StoryBoat::movingSpeed);
  b.field("stopMoving", &StoryBoat::stopMoving);
  b.field("stopRotating", &StoryBoat::stopRotating);
  b.op("playStartingBoatClip", &StoryBoat::playStartingBoatClip);
  b.op("playBoatSpeedClip", &StoryBoat::playBoatSpeedClip);
  b.op("blackShaksAttacked", &StoryBoat::blackShaksAttacked);
  b.op("disableFollwSharkMethod", &StoryBoat::disableFollwSharkMethod);
}

void StoryBoat::start() {
  stopMoving = false;
  stopRotating = false;
  if (!GameStartup::loadingScreenShown()) playStartingBoatClip();
}

void StoryBoat::update() {
  if (!stopMoving) transform().translate(glm::vec3(0, 0, movingSpeed * eng::Time::deltaTime()));
  MainUI* menu = MainUI::instance.get();
  // Repeated each frame while the panel is active, so a clip started in the meantime is silenced
  // again.
  if (menu && menu->backGroundPanel && menu->backGroundPanel->activeInHierarchy() && boatAudioSource)
    boatAudioSource->stop();
}

void StoryBoat::playClip(const std::shared_ptr<eng::AudioClip>& clip) {
  if (!boatAudioSource) return;
  boatAudioSource->clip = clip;
  boatAudioSource->play();
}

void StoryBoat::playStartingBoatClip() { playClip(boatStartingClip); }
void StoryBoat::playBoatSpeedClip() { playClip(boatMovingSpeed); }
void StoryBoat::blackShaksAttacked() { startSequence(blackSharksAttack()); }
void StoryBoat::disableFollwSharkMethod() { startSequence(disableFollowSharks()); }

FollowSharkMoving* StoryBoat::follower(eng::GameObject* shark) {
  return shark ? shark->getComponent<FollowSharkMoving>() : nullptr;
}

eng::Sequence StoryBoat::blackSharksAttack() {
  co_await eng::waitSeconds(5.f);
  if (Story* story = Story::instance.get()) {
    if (story->DriverFear1) story->DriverFear1->setActive(false);
    if (story->DriverFear2) story->DriverFear2->setActive(true);
  }
  stopMoving = false;
  // 150 also ends a speedUpBoat() still running, since its loop condition then fails.
  movingSpeed = 150.f;
  playBoatSpeedClip();
  if (storyCamera) storyCamera->setBool("Attack", false);
  if (boatAnimator) boatAnimator->setBool("BoatShaking", false);
  if (Story* story = Story::instance.get()) story->startGamePart2Method();
}

eng::Sequence StoryBoat::disableFollowSharks() {
  co_await eng::waitSeconds(1.f);
  movingSpeed = 90.f;
  if (followShark1) {
    // Without a parent the shark no longer inherits the boat's motion and depends on its own
    // moveSpeed.
    followShark1->setParent(nullptr);
    if (auto* f = follower(followShark1.get())) {
      f->moveSpeed = 90.f;
      f->decreaseSpeed();
    }
  }
  co_await eng::waitSeconds(0.5f);
  if (followShark2) {
    followShark2->setParent(nullptr);
    if (auto* f = follower(followShark2.get())) f->moveSpeed = 90.f;
  }
  // Runs alongside this sequence: 90 to 150 at 50 a second takes about 1.2 s, well inside the 2.5
  // s wait.
  startSequence(speedUpBoat());
  co_await eng::waitSeconds(2.5f);
  if (Story* story = Story::instance.get()) story->cut(6);
  if (boatAudioSource) boatAudioSource->stop();
  if (heroRunning) heroRunning->setActive(true);
  co_await eng::waitSeconds(2.f);
  stopMoving = true;
}

eng::Sequence StoryBoat::speedUpBoat() {
  // The last step may pass 150 by less than one frame's gain, about 0.83 at 60 frames a second.
  while (movingSpeed < 150.f) {
    movingSpeed += 50.f * eng::Time::deltaTime();
    co_await eng::nextFrame();
  }
}
