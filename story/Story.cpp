#include "story/Story.h"

#include "data/Names.h"
#include "engine/animator.h"
#include "engine/input.h"
#include "engine/log.h"
#include "engine/settings.h"
#include "menu/MainUI.h"
#include "story/StoryBoat.h"

ENG_DEFINE_COMPONENT(Story) {
  b.order(Story::startOrder).instance(&Story::instance);
  b.field("cameraId", &Story::cameraId);
  b.field("skipButton", &Story::skipButton);
  b.field("mainCamera", &Story::mainCamera);
  b.field("boat", &Story::boat);
  b.op("loadStory", &Story::loadStory);
  b.op("skipStory", &Story::skipStory);
  b.op("deactivateStory", &Story::deactivateStory);
  b.op("enabelCamera", &Story::enabelCamera);
  b.op("disablebleCanvas", &Story::disablebleCanvas);
  b.op("startGamePart2Method", &Story::startGamePart2Method);
}

namespace {
void show(const eng::Ref<eng::GameObject>& o, bool on) {
  if (o) o->setActive(on);
}
}  // namespace

void Story::awake() { instance = this; }

void Story::start() {
  // A first-time player sees the whole introduction; skipping is for those who have
  // already met the tutorial.
  if (eng::Settings::getInt(keys::help, 0) == 0) show(skipButton, false);
}

// The back key stands for SKIP while SKIP is offered (and does nothing while it is not). It
// is read after the frame's updates, so the menu that the skip brings up does not take the
// same press as well (the home screen's back key asks whether to quit).
void Story::lateUpdate() {
  if (eng::Input::backKeyDown() && skipButton && skipButton->activeInHierarchy()) skipStory();
}

void Story::loadStory() {
  show(enterHero1, true);
  show(EnterHero2, true);
  show(EnterHero3, true);
  if (eng::Settings::getInt(keys::story, 0) != 0) {
    deactivateStory();
    return;
  }
  eng::Settings::setInt(keys::story, 1);
  if (mUI) mUI->gameStarted = true;
  eng::Log::info("Story: the introduction starts");
  startSequence(startGamePart1());
}

void Story::skipStory() { deactivateStory(); }

void Story::deactivateStory() {
  if (mUI) mUI->gameStarted = true;
  show(parkingboat0, false);
  show(parkingBoat1, false);
  show(enterHero1, false);
  show(EnterHero2, false);
  show(EnterHero3, false);
  show(storyCamera0, false);
  show(boat, false);
  show(mainCamera, true);
  if (eng::GameObject* set = gameObject()->parent()) set->setActive(false);
  if (mUI) mUI->playBGSound();
}

void Story::cut(int id) {
  cameraId = id;
  if (!fadeInOutAnimator) {
    // Without a fade the switch happens at once.
    enabelCamera();
    disablebleCanvas();
    return;
  }
  fadeInOutAnimator->setBool("Fade", !fadeInOutAnimator->getBool("Fade"));
}

void Story::enabelCamera() {
  switch (cameraId) {
    case 0:
      show(storyCamera0, false);
      show(parkingboat0, false);
      show(enterHero1, false);
      show(EnterHero2, false);
      show(EnterHero3, false);
      show(parkingBoat1, true);
      show(storyCamera1, true);
      if (myStoryBoat) myStoryBoat->setEnabled(true);
      break;
    case 2:
      show(storyCamera1, false);
      show(storyCamera2, true);
      break;
    case 3:
      show(storyCamera2, false);
      show(storyCamera3, true);
      break;
    case 4:
      show(storyCamera3, false);
      show(storyCamera4, true);
      break;
    case 5:
      show(storyCamera4, false);
      show(DriverFear2, false);
      show(storyCamera5, true);
      show(boatDriver, true);
      break;
    case 6:
      show(storyCamera5, false);
      show(storyCamera6, true);
      break;
    case 7:
      show(storyCamera6, false);
      show(runningHero, false);
      show(mainCamera, true);
      if (mUI) mUI->playBGSound();
      break;
    default:  // 1 and anything else: no switch
      break;
  }
}

void Story::disablebleCanvas() {
  if (cameraId == 7) show(fadeCanvas, false);
}

void Story::startGamePart2Method() { startSequence(startGamePart2()); }

eng::Sequence Story::startGamePart1() {
  co_await eng::waitSeconds(5.f);
  cut(0);  // the heroes are aboard and the boat starts
  co_await eng::waitSeconds(3.f);
  cut(2);
  if (myStoryBoat) myStoryBoat->movingSpeed = 150.f;
  co_await eng::waitSeconds(4.f);
  cut(3);
  if (myStoryBoat) {
    myStoryBoat->movingSpeed = 50.f;
    myStoryBoat->stopMoving = true;
  }
  co_await eng::waitSeconds(3.f);
  cut(4);
  if (myStoryBoat) {
    myStoryBoat->movingSpeed = 50.f;
    myStoryBoat->playBoatSpeedClip();
    myStoryBoat->stopMoving = false;
  }
  // The black sharks hunt the boat from here on.
  show(blackShark, true);
  show(blackShark2, true);
}

eng::Sequence Story::startGamePart2() {
  co_await eng::waitSeconds(3.f);
  cut(5);
  if (myStoryBoat) {
    show(myStoryBoat->followShark1, true);
    show(myStoryBoat->followShark2, true);
    myStoryBoat->disableFollwSharkMethod();
  }
}
