/*
 * Swims the shark forward every frame and silences its sound whenever the menu is not on plain
 * scene selection. Braking runs as a separate sequence that lowers the same `moveSpeed` the update
 * reads.
 */
#include "sharks/FollowSharkMoving.h"

#include "engine/audio.h"
#include "engine/time.h"
#include "menu/MainUI.h"
#include "services/GameStartup.h"

ENG_DEFINE_COMPONENT(FollowSharkMoving) {
  b.field("moveSpeed", &FollowSharkMoving::moveSpeed);
  b.op("decreaseSpeed", &FollowSharkMoving::decreaseSpeed);
  b.op("playWalkingClip", &FollowSharkMoving::playWalkingClip);
}

void FollowSharkMoving::start() {
  if (!GameStartup::loadingScreenShown()) playWalkingClip();
}

void FollowSharkMoving::update() {
  transform().translate(glm::vec3(0, 0, moveSpeed * eng::Time::deltaTime()));
  MainUI* menu = MainUI::instance.get();
  if (!menu || !aus) return;
  const bool background = menu->backGroundPanel && menu->backGroundPanel->activeInHierarchy();
  const bool selecting = menu->sceneSelectPanel && menu->sceneSelectPanel->activeInHierarchy();
  // Repeats every frame, so a clip started by `playWalkingClip` in the wrong menu state is cut at
  // the next update. Without a menu the sound is left alone.
  if (background || !selecting) aus->stop();
}

void FollowSharkMoving::decreaseSpeed() { startSequence(speedDownBoat()); }

void FollowSharkMoving::playWalkingClip() {
  if (!aus) return;
  aus->clip = walkClip;
  aus->play();
}

eng::Sequence FollowSharkMoving::speedDownBoat() {
  // From 10 units per second this takes about 0.4 seconds; the last step may end slightly below 2.
  while (moveSpeed > 2.f) {
    moveSpeed -= 20.f * eng::Time::deltaTime();
    co_await eng::nextFrame();
  }
}
