// Aiming and firing in the real gameplay scene: the aiming gate, the knob's notches, a miss
// costing a life at the end of the shot cycle, "No Bullets", a hit that kills, pays and counts
// once, the bullet camera's slow motion and its end, and a spear that stays stuck.
#include <gtest/gtest.h>

#include <algorithm>

#include "engine/audio.h"
#include "engine/fpskit/ActionCamera.h"
#include "engine/fpskit/ActionPreset.h"
#include "engine/fpskit/Bullet.h"
#include "engine/fpskit/GunHandler.h"
#include "engine/fpskit/HitReceiver.h"
#include "engine/fpskit/LookController.h"
#include "engine/physics.h"
#include "engine/render.h"
#include "environment/WeatherManager.h"
#include "hero/AnimationScript.h"
#include "hero/FPSInputControllerMobile.h"
#include "hero/KnobMoving.h"
#include "hero/PlayerController.h"
#include "play/SoundManager.h"
#include "sharks/SharkMoving.h"
#include "tests/play_support.h"

namespace {

using playtest::PlayScene;

class Shots : public PlayScene {
 protected:
  void sniper(int pls = 1) {
    start({}, pls, 1, 3 * (pls - 1) + 1);  // the mountain scene of that weapon
    tap("TargetPopUp/StartButton");
    frames(1);
    PlayerController::instance->gunbuttonClicked();
    frames(2);
  }
  static eng::Camera& fps() { return *PlayerController::instance->fpsCamera; }
  static eng::Gun& gun() { return *eng::GunHandler::instance->first(); }
  static eng::ActionCamera& cam() { return *GameManager::instance->actionCamera; }
  // The first swimming blue shark, stopped and put on the line of sight `distance` ahead.
  static SharkMoving* sharkAhead(float distance) {
    std::vector<SharkMoving*> all;
    eng::World::get().findObjectsOfType(all);
    for (SharkMoving* s : all) {
      if (!s->gameObject()->compareTag("Shark")) continue;
      const eng::Transform& c = fps().transform();
      s->transform().setPosition(c.position() + c.forward() * distance);
      s->transform().setRotation(eng::lookRotation(c.forward()));  // swims away along the line
      return s;
    }
    return nullptr;
  }
  // Presses the fire button and runs until the shot cycle and any bullet camera are over.
  void fireAndSettle(int maxFrames = 60 * 30) {
    tap("FireButton");
    settle(maxFrames);
  }
  // Runs until the shot cycle and any bullet camera are over.
  void settle(int maxFrames = 60 * 30) {
    for (int i = 0; i < maxFrames && (GameManager::instance->bulletMoving || cam().inAction()); ++i)
      frames(1);
  }
  static void drag(glm::vec2 from, glm::vec2 by, int steps, int finger = 0) {
    eng::Input::injectTouch(eng::TouchPhase::Began, finger, from);
    frames(1);
    for (int i = 1; i <= steps; ++i) {
      eng::Input::injectTouch(eng::TouchPhase::Moved, finger, from + by * (static_cast<float>(i) / steps));
      frames(1);
    }
    eng::Input::injectTouch(eng::TouchPhase::Ended, finger, from + by);
    frames(1);
  }
};

TEST_F(Shots, OneFingerDragsAimAndASecondFingerStopsAimingUntilAllAreUp) {
  sniper();
  eng::LookController& look = *PlayerController::instance->player->getComponent<eng::LookController>();
  const float yaw0 = look.yaw();
  drag({640.f, 500.f}, {200.f, 0.f}, 10);
  EXPECT_GT(look.yaw(), yaw0 + 5.f);  // a drag to the right turns right
  const float yaw1 = look.yaw();
  eng::Input::injectTouch(eng::TouchPhase::Began, 1, {300.f, 500.f});
  frames(1);
  drag({640.f, 500.f}, {200.f, 0.f}, 10);  // with the second finger down
  EXPECT_FLOAT_EQ(look.yaw(), yaw1);
  eng::Input::injectTouch(eng::TouchPhase::Ended, 1, {300.f, 500.f});
  frames(2);
  drag({640.f, 500.f}, {-200.f, 0.f}, 10);
  EXPECT_LT(look.yaw(), yaw1 - 5.f);
}

TEST(KnobNotches, BandsFireOneNumberDownAndOneLowerUpAndNothingOutside) {
  struct Case {
    float angle;
    bool down;
    int notch;
  };
  for (const Case& c :
       {Case{349.f, true, 1}, Case{350.f, true, 1}, Case{340.f, true, 2}, Case{281.f, true, 7},
        Case{280.f, true, -1}, Case{351.f, true, -1}, Case{349.f, false, 0}, Case{340.f, false, 0},
        Case{339.9f, false, 1}, Case{280.f, false, 6}, Case{350.f, false, -1}, Case{279.f, false, -1}})
    EXPECT_EQ(KnobMoving::notchAt(c.angle, c.down), c.notch) << c.angle << (c.down ? " down" : " up");
}

TEST_F(Shots, KnobStepsTheZoomOncePerNotchBothWaysAndStopsAtItsEnds) {
  sniper();
  tap("ZoomButton");
  ASSERT_TRUE(gun().zooming);
  eng::GameObject* knobObject = find("ZoomKnob");
  KnobMoving& knob = *knobObject->getComponent<KnobMoving>();
  const glm::vec2 c = eng::UI::controlCentre(knobObject);
  // Hold the knob and drag down slowly: 70 degrees a second, so 12 frames turn it 14 degrees,
  // through the bands of notches 1 and 2.
  eng::Input::injectTouch(eng::TouchPhase::Began, 0, c);
  frames(1);
  for (int i = 1; i <= 12; ++i) {
    eng::Input::injectTouch(eng::TouchPhase::Moved, 0, c - glm::vec2(0.f, static_cast<float>(i)));
    frames(1);
  }
  EXPECT_EQ(knob.prevKey, 2);
  EXPECT_EQ(gun().zoomIndex, 2);
  for (int i = 1; i <= 200; ++i) {  // on down to the end of the range
    eng::Input::injectTouch(eng::TouchPhase::Moved, 0, c - glm::vec2(0.f, 20.f + static_cast<float>(i)));
    frames(1);
  }
  EXPECT_LT(knob.angle(), 281.f);
  EXPECT_EQ(knob.prevKey, 7);
  EXPECT_EQ(gun().zoomIndex, static_cast<int>(gun().zoomFovList.size()) - 1);  // clamped at the narrowest
  for (int i = 1; i <= 24; ++i) {  // back up through the bands of 6, 5 and 4
    eng::Input::injectTouch(eng::TouchPhase::Moved, 0, c + glm::vec2(0.f, static_cast<float>(i)));
    frames(1);
  }
  eng::Input::injectTouch(eng::TouchPhase::Ended, 0, c + glm::vec2(0.f, 24.f));
  frames(1);
  EXPECT_FALSE(knob.moveKnob);
  // Each band entered on the way up gave one step out: the knob stands in the band of its
  // current notch, and the zoom went out by as many steps from the narrowest entry.
  EXPECT_LT(knob.prevKey, 6);
  EXPECT_EQ(KnobMoving::notchAt(knob.angle(), false), knob.prevKey);
  EXPECT_EQ(gun().zoomIndex,
            std::max(0, static_cast<int>(gun().zoomFovList.size()) - 1 - (7 - knob.prevKey)));
  EXPECT_FALSE(FPSInputControllerMobile::instance->panning);  // a knob press stopped aiming
}

TEST_F(Shots, AMissCostsALifeAtTheEndOfTheShotCycle) {
  sniper();
  PlayerController::instance->player->getComponent<eng::LookController>()->setAimDirection({0.f, -30.f});
  const int lives = ui().totalLifes;
  tap("FireButton");
  EXPECT_TRUE(gm().bulletMoving);
  frames(20);  // the shot and part of the bolt
  EXPECT_EQ(ui().totalLifes, lives);
  fireAndSettle();
  EXPECT_EQ(ui().totalLifes, lives - 1);
  EXPECT_FALSE(gm().bulletMoving);
  EXPECT_EQ(gun().cartridges, 1);  // reloaded
}

TEST_F(Shots, AMissWhileTheBulletCameraIsInActionCostsNoLife) {
  sniper();
  PlayerController::instance->player->getComponent<eng::LookController>()->setAimDirection({0.f, -30.f});
  const int lives = ui().totalLifes;
  tap("FireButton");
  cam().actionStart = eng::ActionCamera::now();
  cam().actionDuration = 30.f;
  cam().lookAtPoint = glm::vec3(0.f);
  cam().hasLookAtPoint = true;
  cam().startAction();
  frames(120);
  EXPECT_EQ(ui().totalLifes, lives);
  EXPECT_TRUE(gm().bulletMoving);  // released at the end of the action instead
}

TEST_F(Shots, FireWithNoLivesShowsNoBulletsAndFiresNothing) {
  sniper();
  ui().totalLifes = 0;
  tap("FireButton");
  EXPECT_EQ(gun().cartridges, 1);
  EXPECT_TRUE(ui().shootText->activeSelf());
  EXPECT_EQ(ui().shootText->getComponent<eng::Text>()->text, "No Bullets");
}

TEST_F(Shots, AHitKillsPaysFiveCountsOnceAndTheActionEndsInTheBoatViewWithTheLevelCompleted) {
  sniper();
  ui().totalTarget = 1;  // one kill completes the level
  SharkMoving* s = sharkAhead(60.f);
  ASSERT_NE(s, nullptr);
  eng::Ref<eng::GameObject> shark = s->gameObject();
  const int lives = ui().totalLifes;
  tap("FireButton");
  frames(3);
  EXPECT_TRUE(cam().inAction());  // the look-ahead found the shark: slow motion
  EXPECT_LT(eng::Time::timeScale(), 0.2f);
  settle();
  EXPECT_TRUE(s->sharkDead);
  EXPECT_EQ(shark->tag, "Untagged");
  EXPECT_EQ(ui().earnedCoins, 5);
  EXPECT_EQ(ui().totalGain, 1);
  EXPECT_EQ(ui().totalLifes, lives);
  EXPECT_FLOAT_EQ(eng::Time::timeScale(), 1.f);
  EXPECT_FALSE(PlayerController::instance->sniperView());
  EXPECT_TRUE(find("LevelCompletedPopUp")->activeSelf());

  // A second bullet into the same, dying shark counts nothing more (play goes on past the
  // panel, so the display with the fire control is up again).
  ui().totalTarget = 5;
  ui().gameOver = false;
  PlayerController::instance->gunbuttonClicked();
  frames(2);
  shark->transform().setPosition(fps().transform().position() + fps().transform().forward() * 40.f);
  gm().gamePaused = ui().gamePaused = false;
  fireAndSettle();
  EXPECT_EQ(ui().earnedCoins, 5);
  EXPECT_EQ(ui().totalGain, 1);
}

// The bullet camera has the screen to itself: the play display goes down while it follows
// and comes back in the boat view when the follow ends.
TEST_F(Shots, TheDisplayStandsDownWhileTheBulletCameraFollowsAndComesBackAfter) {
  sniper();
  ui().totalTarget = 5;  // the kill does not end the level
  ASSERT_NE(sharkAhead(60.f), nullptr);
  const char* display[] = {"LifesHide",  "TimerHide", "EarnedCoins", "PauseButton",
                           "TargetHide", "BoatHide",  "ZoomControls"};
  for (const char* p : display) EXPECT_TRUE(active(p)) << p;
  tap("FireButton");
  frames(3);
  ASSERT_TRUE(cam().inAction());
  for (const char* p : display) EXPECT_FALSE(active(p)) << p << " up over the bullet camera";
  settle();
  frames(1);
  ASSERT_EQ(ui().totalGain, 1);
  for (const char* p : display)
    if (std::string(p) != "ZoomControls") {
      EXPECT_TRUE(active(p)) << p;
    }
  EXPECT_FALSE(active("ZoomControls")) << "back in the boat view, not the sniper view";
  EXPECT_TRUE(active("BoatHide/SniperButton"));
  EXPECT_TRUE(active("RadarFrame"));
}

// In the rain the followed shot flies through rain: the showers ride with the bullet camera
// while it is in front, new drops are born around it, and they are back on the boat after.
TEST_F(Shots, TheRainRidesWithTheBulletCameraAndComesBackToTheBoat) {
  sniper();
  ui().totalTarget = 5;
  WeatherManager::instance->initializeEffects(2);  // morning rain
  eng::GameObject* rain = WeatherManager::instance->rain.get();
  ASSERT_TRUE(rain && rain->activeInHierarchy());
  const glm::vec3 built = rain->transform().localPosition;
  ASSERT_NE(sharkAhead(60.f), nullptr);
  tap("FireButton");
  frames(3);
  ASSERT_TRUE(cam().inAction());
  frames(20);
  ASSERT_TRUE(cam().inAction());
  const glm::vec3 view = cam().transform().position(), boat = rain->parent()->transform().position();
  const glm::vec3 at = rain->transform().position();
  ASSERT_GT(glm::length(glm::vec2(view.x - boat.x, view.z - boat.z)), 10.f) << "the camera has left the boat";
  EXPECT_LT(glm::length(glm::vec2(at.x - view.x, at.z - view.z)), 0.01f);
  EXPECT_NEAR(at.y, boat.y, 0.01f);
  // The newest drop of the first shower was born over the camera's surroundings.
  eng::ParticleSystem* shower = rain->child("Shower")->getComponent<eng::ParticleSystem>();
  ASSERT_TRUE(shower && shower->particleCount() > 0);
  const glm::vec3 drop = shower->particle(shower->particleCount() - 1).position;
  EXPECT_LT(glm::length(glm::vec2(drop.x - view.x, drop.z - view.z)), 40.f);
  settle();
  frames(1);
  EXPECT_EQ(rain->transform().localPosition, built) << "back over the boat";
}

TEST_F(Shots, ABulletThatPassesItsTargetEndsTheSlowMotion) {
  sniper();
  // A small target far ahead on the line of sight, beyond the rifle's reach: the shot is not
  // zeroed on it, and the bullet drops under it.
  gun().reach = 100.f;
  auto* board = eng::GameObject::create("Board");
  board->transform().setPosition(fps().transform().position() + fps().transform().forward() * 180.f);
  board->addComponent<eng::SphereCollider>()->radius = 0.4f;
  board->addComponent<eng::HitReceiver>();
  const int lives = ui().totalLifes;
  tap("FireButton");
  frames(2);
  ASSERT_TRUE(cam().inAction());
  settle();
  frames(120);
  EXPECT_FALSE(cam().inAction());
  EXPECT_FLOAT_EQ(eng::Time::timeScale(), 1.f);
  EXPECT_FALSE(ui().hitted);
  EXPECT_EQ(ui().totalLifes, lives - 1);  // the action ended without a hit, then the bolt judged the miss
}

TEST_F(Shots, ASpearThatKillsStaysStuckInTheShark) {
  sniper(2);
  SharkMoving* s = sharkAhead(35.f);
  ASSERT_NE(s, nullptr);
  tap("FireButton");  // the throw animation releases the spear
  for (int i = 0; i < 60 * 30 && !s->sharkDead; ++i) frames(1);
  ASSERT_TRUE(s->sharkDead);
  frames(1);
  eng::GameObject* spear = nullptr;
  for (eng::GameObject* c : s->gameObject()->children())
    if (c->compareTag("Stick")) spear = c;
  ASSERT_NE(spear, nullptr) << s->gameObject()->children().size();
  EXPECT_EQ(spear->getComponent<eng::Bullet>(), nullptr);
  EXPECT_EQ(spear->getComponent<eng::RigidBody>(), nullptr);
}

}  // namespace

namespace {

// The hero's animation events with no life left, and the ready animation under a pause.
TEST_F(Shots, SpearReleaseWithNoLivesHidesTheSpearAndFreezesButFiresNothing) {
  sniper(2);
  ui().totalLifes = 0;
  PlayerController& pc = *PlayerController::instance;
  AnimationScript& events = *pc.hero->getComponent<AnimationScript>();
  events.throwSward();
  EXPECT_FALSE(pc.heroStick->activeSelf());
  EXPECT_FALSE(pc.fireButton->getComponent<eng::Button>()->interactable);
  EXPECT_TRUE(gm().bulletMoving);
  EXPECT_EQ(gun().cartridges, 1);
  EXPECT_TRUE(SoundManager::instance->sharkAudioSource->isPlaying());
}

TEST_F(Shots, BowReleaseWithNoLivesChangesNothing) {
  sniper(3);
  ui().totalLifes = 0;
  PlayerController& pc = *PlayerController::instance;
  pc.hero->getComponent<AnimationScript>()->shootArrow();
  EXPECT_TRUE(pc.heroStick->activeSelf());
  EXPECT_TRUE(pc.fireButton->getComponent<eng::Button>()->interactable);
  EXPECT_FALSE(gm().bulletMoving);
  EXPECT_EQ(gun().cartridges, 1);
}

TEST_F(Shots, TheReadyAnimationEndingWhilePausedKeepsTheBoatView) {
  startPlaying();
  ui().gamePaused = true;
  PlayerController::instance->actionHero->getComponent<AnimationScript>()->makeSniperReady();
  EXPECT_FALSE(PlayerController::instance->sniperView());
  ui().gameCantinuePanelShow = true;  // a continue offer lets it through
  PlayerController::instance->actionHero->getComponent<AnimationScript>()->makeSniperReady();
  EXPECT_TRUE(PlayerController::instance->sniperView());
}

}  // namespace

namespace {

TEST_F(Shots, AShotFirstDetectedWhileTheCameraIsBusyIsAMissForTheCamera) {
  sniper();
  SharkMoving* s = sharkAhead(50.f);
  ASSERT_NE(s, nullptr);
  eng::LogCapture log;
  tap("FireButton");  // the bullet is made; its look-ahead runs from the next frame
  // Another action takes the camera before the bullet's first look ahead.
  cam().actionStart = eng::ActionCamera::now();
  cam().actionDuration = 30.f;
  cam().lookAtPoint = glm::vec3(0.f);
  cam().hasLookAtPoint = true;
  cam().startAction();
  frames(60);
  EXPECT_TRUE(log.contains("Missed"));
  EXPECT_FALSE(s->sharkDead);
  EXPECT_EQ(ui().totalGain, 0);
  EXPECT_FLOAT_EQ(eng::Time::timeScale(), 1.f);
}

}  // namespace

namespace {

// The bullet's look-ahead and its hit can come in the same frame (a shark that swims into
// the line just in front of the bullet), or the hit can come in the next frame before the
// camera's watch has looked: whichever the order, the shot ends: the hero is back on the
// boat, the controls are free and the level is completed.
TEST_F(Shots, AHitDetectedInTheSameFrameOrBeforeTheWatchLooksStillEndsTheShot) {
  for (const bool watchLooksBetween : {false, true}) {
    SCOPED_TRACE(watchLooksBetween ? "the watch looks between detection and hit"
                                   : "detection and hit at once");
    sniper();
    ui().totalTarget = 1;
    SharkMoving* s = sharkAhead(30.f);
    ASSERT_NE(s, nullptr);
    auto* receiver = s->gameObject()->getComponentInChildren<eng::HitReceiver>();
    ASSERT_NE(receiver, nullptr);
    tap("FireButton");
    std::vector<eng::Bullet*> bullets;
    eng::World::get().findObjectsOfType(bullets);
    ASSERT_EQ(bullets.size(), 1u);
    eng::Bullet& b = *bullets[0];
    eng::ActionPreset* preset = cam().preset();
    ASSERT_NE(preset, nullptr);
    const glm::vec3 at = s->transform().position();
    preset->FirstDetected(b, *receiver, at);
    if (watchLooksBetween) frames(1);
    preset->TargetHited(b, *receiver, at);
    eng::World::get().destroy(b.gameObject());
    settle(60 * 30);
    EXPECT_TRUE(s->sharkDead);
    EXPECT_EQ(ui().totalGain, 1);
    EXPECT_FALSE(gm().bulletMoving) << "the controls stay locked";
    EXPECT_FALSE(cam().inAction());
    EXPECT_FALSE(PlayerController::instance->sniperView());
    EXPECT_TRUE(find("LevelCompletedPopUp")->activeSelf());
    TearDown();
    SetUp();
  }
}

}  // namespace
