/*
 * Drives the shark from one endless sequence, roam, which each frame steers at the target, moves
 * forward and may start a random turn. Attack compares the distance with two limits: below 80 it
 * halts the boat and starts the boat's side of the scene, below 50 it sets eat, stops the shark
 * and starts the attack animation. The remaining operations swap the heroes, show blood and play
 * splashes, and completeEating finally removes the shark.
 */
#include "sharks/StoryBlackShark.h"

#include <algorithm>
#include <glm/geometric.hpp>

#include "engine/animator.h"
#include "engine/audio.h"
#include "engine/random.h"
#include "engine/render.h"
#include "engine/time.h"
#include "story/Story.h"
#include "story/StoryBoat.h"

ENG_DEFINE_COMPONENT(StoryBlackShark) {
  b.field("eat", &StoryBlackShark::eat);
  b.field("isMoving", &StoryBlackShark::isMoving);
  b.field("rotating", &StoryBlackShark::rotating);
  b.field("attackSpeed", &StoryBlackShark::attackSpeed);
  b.op("enableDummyHero", &StoryBlackShark::enableDummyHero);
  b.op("enableEatingHero", &StoryBlackShark::enableEatingHero);
  b.op("enableEatingBlood", &StoryBlackShark::enableEatingBlood);
  b.op("completeEating", &StoryBlackShark::completeEating);
  b.op("playScreamSound", &StoryBlackShark::playScreamSound);
  b.op("jumpWaterSplashs", &StoryBlackShark::startJumpWaterSplashs);
  b.op("landWaterSplashs", &StoryBlackShark::startLandWaterSplashs);
  b.op("sharkFalling", &StoryBlackShark::startSharkFalling);
}

void StoryBlackShark::start() {
  sharkAnimator = getComponent<eng::Animator>();
  startSequence(roam());
}

eng::Sequence StoryBlackShark::roam() {
  for (;;) {
    // Runs before the movement, so the frame that clears isMoving already takes no step.
    Attack();
    if (isMoving) sharkMovingRandom();
    // This draw does not look at isMoving or eat, so a shark that has stopped can still begin a
    // turn.
    if (eng::Random::range(0, 8000) <= 9 && !rotating) startSequence(randomTurn());
    co_await eng::nextFrame();
  }
}

eng::Sequence StoryBlackShark::randomTurn() {
  rotating = true;
  for (int i = 0; i < 250; ++i) {
    transform().rotate(glm::vec3(0, rotateSpeed * eng::Time::deltaTime(), 0));
    co_await eng::nextFrame();
  }
  rotating = false;
}

void StoryBlackShark::sharkMovingRandom() {
  transform().translate(glm::vec3(0, 0, attackSpeed * eng::Time::deltaTime()));
}

void StoryBlackShark::rotateTowards(glm::vec3 to) {
  glm::vec3 dir = to - transform().position();
  // At the target itself there is no direction, and normalizing a zero vector would give NaN.
  if (glm::length(dir) < 1e-4f) return;
  const glm::quat look = eng::lookRotation(glm::normalize(dir));
  // The share of the remaining angle covered this frame, about 0.13 at 60 frames per second. The
  // cap matters for frames longer than 0.125 seconds, where the slerp would otherwise overshoot.
  const float t = std::min(1.f, 8.f * eng::Time::deltaTime());
  transform().setRotation(glm::slerp(transform().rotation(), look, t));
}

void StoryBlackShark::Attack() {
  // Once eat is set, both the distance checks and the steering are over for this shark.
  if (eat || !target) return;
  const float distance = glm::length(target->transform().position() - transform().position());
  StoryBoat* boat = storyBoat.get();
  // The boat's stopMoving doubles as the guard: while it is set, neither this shark on later
  // frames nor another one starts the boat's sequence again.
  if (distance < 80.f && boat && !boat->stopMoving) {
    boat->stopMoving = true;
    if (boat->storyCamera) boat->storyCamera->setBool("Attack", true);
    if (Story* story = Story::instance.get()) {
      if (story->boatDriver) story->boatDriver->setActive(false);
      if (story->DriverFear1) story->DriverFear1->setActive(true);
    }
    // Runs on the boat component, not on this shark, which is destroyed after the meal.
    boat->startSequence(boat->blackSharksAttack());
  }
  // With a target at rest, the way from 80 to 50 takes about 1.9 seconds at 16 units per second.
  if (distance < 50.f) {
    eat = true;
    isMoving = false;
    if (sharkAnimator) sharkAnimator->setBool("Attack", true);
  }
  rotateTowards(target->transform().position());
}

void StoryBlackShark::enableDummyHero() {
  if (!blackSharkDummyHero) return;
  if (auto* a = blackSharkDummyHero->getComponent<eng::Animator>()) a->setBool("Fear", true);
}

void StoryBlackShark::enableEatingHero() {
  // The boat starts shaking as the dummy is swapped for the hero being eaten.
  if (storyBoat && storyBoat->boatAnimator) storyBoat->boatAnimator->setBool("BoatShaking", true);
  if (blackSharkDummyHero) blackSharkDummyHero->setActive(false);
  if (eatHero) eatHero->setActive(true);
}

void StoryBlackShark::enableEatingBlood() {
  if (eatingBlood) eatingBlood->setActive(true);
}

void StoryBlackShark::completeEating() {
  if (eatHero) eatHero->setActive(false);
  if (eatingBlood) eatingBlood->setActive(false);
  // The delay keeps the shark in the scene for 2 more seconds.
  eng::World::get().destroy(gameObject(), 2.f);
}

void StoryBlackShark::playScreamSound() {
  if (!ScreamAus) return;
  ScreamAus->clip = playerScreamClip;
  ScreamAus->play();
}

// The waits add up: the three splashes play 0.1, 0.3 and 0.4 seconds after the leap begins, while
// the body water and the scream start at once.
eng::Sequence StoryBlackShark::jumpWaterSplashs() {
  if (wingWater) wingWater->stop();
  if (bodyWater) bodyWater->play();
  playScreamSound();
  co_await eng::waitSeconds(0.1f);
  if (jumpWaterSplash[0]) jumpWaterSplash[0]->play();
  co_await eng::waitSeconds(0.2f);
  if (jumpWaterSplash[1]) jumpWaterSplash[1]->play();
  co_await eng::waitSeconds(0.1f);
  if (jumpWaterSplash[2]) jumpWaterSplash[2]->play();
  co_await eng::nextFrame();
}

// Evenly spaced, at 0.1, 0.2 and 0.3 seconds.
eng::Sequence StoryBlackShark::landWaterSplashs() {
  co_await eng::waitSeconds(0.1f);
  if (landWaterSplash[0]) landWaterSplash[0]->play();
  co_await eng::waitSeconds(0.1f);
  if (landWaterSplash[1]) landWaterSplash[1]->play();
  co_await eng::waitSeconds(0.1f);
  if (landWaterSplash[2]) landWaterSplash[2]->play();
  co_await eng::nextFrame();
}

eng::Sequence StoryBlackShark::sharkFalling() {
  co_await eng::waitSeconds(5.f);
  // At 9 units per second, a shark starting at height 0 passes -90 after about 10 seconds of
  // sinking.
  for (;;) {
    transform().translate(glm::vec3(0, -9.f * eng::Time::deltaTime(), 0));
    if (transform().position().y < -90.f) {
      eng::World::get().destroy(gameObject());
      co_return;
    }
    co_await eng::nextFrame();
  }
}
