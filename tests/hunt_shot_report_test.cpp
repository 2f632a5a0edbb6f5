// What each shot tells the player: a shot at a shark under the crosshair goes home within the
// weapon's reach (the gun is zeroed on what the crosshair is on, the fin takes a shot too),
// a hit, a miss, a followed miss and a shot out of reach each say so in their own words and
// sound, and the lives display pulses when a life goes.
#include <gtest/gtest.h>

#include <string>

#include "engine/audio.h"
#include "engine/fpskit/ActionCamera.h"
#include "engine/fpskit/GunHandler.h"
#include "engine/fpskit/LookController.h"
#include "engine/render.h"
#include "hero/PlayerController.h"
#include "play/ShotReport.h"
#include "sharks/SharkMoving.h"
#include "tests/play_support.h"

namespace {

using playtest::PlayScene;

class ShotReports : public PlayScene {
 protected:
  void SetUp() override {
    PlayScene::SetUp();
    start({}, 1, 1, 1);
    tap("TargetPopUp/StartButton");
    frames(1);
    PlayerController::instance->gunbuttonClicked();
    frames(2);
    ui().totalTarget = 5;  // a kill does not end the level
  }
  static eng::Transform& view() { return PlayerController::instance->fpsCamera->transform(); }
  static eng::Gun& gun() { return *eng::GunHandler::instance->first(); }
  static eng::ActionCamera& cam() { return *GameManager::instance->actionCamera; }
  static ShotReport& report() { return *ShotReport::instance; }
  static eng::LookController& look() {
    return *PlayerController::instance->player->getComponent<eng::LookController>();
  }
  // Pitches the view onto a point ahead (the yaw stays).
  static void aimAt(const glm::vec3& p) {
    const glm::vec3 d = glm::normalize(p - view().position());
    const float pitch = -glm::degrees(std::asin(d.y));
    look().setAimDirection({0.f, (pitch - look().pitch()) / look().sensitivityY});
    frames(1);
  }
  // The first blue shark, laid still at the surface `distance` ahead, nose away from the boat.
  static SharkMoving* sharkAhead(float distance) {
    std::vector<SharkMoving*> all;
    eng::World::get().findObjectsOfType(all);
    for (SharkMoving* s : all) {
      if (!s->gameObject()->compareTag("Shark")) continue;
      glm::vec3 f = view().forward();
      f.y = 0.f;
      f = glm::normalize(f);
      glm::vec3 at = view().position() + f * distance;
      at.y = -0.15f;
      s->transform().setPosition(at);
      s->transform().setRotation(eng::lookRotation(f));
      s->setEnabled(false);  // it stays where it was put
      return s;
    }
    return nullptr;
  }
  void fire() { tap("FireButton"); }
  // Until the shot cycle and any follow are over, and the bolt has judged the shot.
  void settle() {
    for (int i = 0; i < 60 * 30 && (gm().bulletMoving || cam().inAction()); ++i) frames(1);
    frames(60);
  }
};

TEST_F(ShotReports, AStillSharkUnderTheCrosshairIsHitAnywhereWithinReach) {
  struct Case {
    float distance, heightAboveWater;  // the aimed point: the back (0.1) or high on the fin (0.45)
  };
  for (const Case& c : {Case{40.f, 0.1f}, Case{120.f, 0.1f}, Case{190.f, 0.1f}, Case{60.f, 0.45f}}) {
    SetUp();
    SharkMoving* s = sharkAhead(c.distance);
    ASSERT_NE(s, nullptr);
    aimAt(s->transform().position() + glm::vec3(0.f, 0.15f + c.heightAboveWater, 0.f));
    const int lives = ui().totalLifes;
    fire();
    settle();
    EXPECT_TRUE(s->sharkDead) << c.distance << " m, " << c.heightAboveWater << " above the water";
    EXPECT_EQ(ui().totalLifes, lives);
    EXPECT_EQ(report().last, ShotReport::Outcome::Hit) << report().lastText;
    EXPECT_EQ(report().lastText, "Hit! Shark down");
  }
}

TEST_F(ShotReports, AMissIntoTheWaterCostsALifeSaysMissedAndPulsesTheLives) {
  look().setAimDirection({0.f, -30.f});  // down into the water, nothing there
  frames(1);
  const int lives = ui().totalLifes;
  eng::GameObject* display = find("LifesHide");
  const glm::vec3 scale = display->transform().localScale;
  fire();
  for (int i = 0; i < 120 && ui().totalLifes == lives; ++i) frames(1);
  ASSERT_EQ(ui().totalLifes, lives - 1);
  EXPECT_EQ(report().last, ShotReport::Outcome::Miss);
  EXPECT_EQ(report().lastText, "Missed!  -1 life");
  EXPECT_TRUE(active("ShotReport"));
  EXPECT_NE(report().source->clip, nullptr);
  EXPECT_TRUE(report().source->isPlaying());
  // The lives display beats once the life is gone, and settles back.
  float biggest = 0.f;
  for (int i = 0; i < 30; ++i) {
    frames(1);
    biggest = std::max(biggest, display->transform().localScale.x);
  }
  EXPECT_GT(biggest, scale.x * 1.2f);
  frames(120);
  EXPECT_FLOAT_EQ(display->transform().localScale.x, scale.x);
  EXPECT_FALSE(active("ShotReport")) << "the banner goes after its seconds";
}

TEST_F(ShotReports, ASharkBeyondReachIsTooFarOffWithItsDistance) {
  SharkMoving* s = sharkAhead(260.f);
  ASSERT_NE(s, nullptr);
  aimAt(s->transform().position() + glm::vec3(0.f, 0.25f, 0.f));
  const int lives = ui().totalLifes;
  fire();
  settle();
  EXPECT_FALSE(s->sharkDead);
  EXPECT_EQ(ui().totalLifes, lives - 1);
  EXPECT_EQ(report().last, ShotReport::Outcome::TooFar);
  const std::string prefix = "Too far off! ";
  ASSERT_EQ(report().lastText.rfind(prefix, 0), 0u) << report().lastText;
  const int metres = std::stoi(report().lastText.substr(prefix.size()));
  EXPECT_GE(metres, 255) << report().lastText;  // to the front of the shark, from the muzzle
  EXPECT_LE(metres, 260) << report().lastText;
  EXPECT_NE(report().lastText.find("reach 200 m  -1 life"), std::string::npos) << report().lastText;
}

TEST_F(ShotReports, AFollowedShotThatTheSharkSwamOutOfIsAFollowedMiss) {
  SharkMoving* s = sharkAhead(120.f);
  ASSERT_NE(s, nullptr);
  aimAt(s->transform().position() + glm::vec3(0.f, 0.2f, 0.f));
  const int lives = ui().totalLifes;
  fire();
  frames(2);
  ASSERT_TRUE(cam().inAction()) << "the look-ahead found the shark";
  // The shark swims on out of the bullet's way.
  s->transform().setPosition(s->transform().position() + view().right() * 5.f);
  settle();
  EXPECT_FALSE(s->sharkDead);
  EXPECT_EQ(ui().totalLifes, lives - 1);
  EXPECT_EQ(report().last, ShotReport::Outcome::FollowedMiss);
  EXPECT_EQ(report().lastText, "Just behind it! Aim ahead of a swimming shark  -1 life");
}

TEST(ShotReportTexts, EachKindOfMissHasItsOwnWords) {
  struct Case {
    ShotReport::Aim aim;
    bool lifeLost;
    ShotReport::Outcome kind;
    const char* text;
  };
  const Case cases[] = {
      {{-1.f, false, 200.f, false}, true, ShotReport::Outcome::Miss, "Missed!  -1 life"},
      {{80.f, true, 200.f, false}, true, ShotReport::Outcome::Miss, "Missed!  -1 life"},
      {{80.f, true, 200.f, true},
       false,
       ShotReport::Outcome::FollowedMiss,
       "Just behind it! Aim ahead of a swimming shark  No life lost"},
      {{-1.f, false, 200.f, true}, true, ShotReport::Outcome::FollowedMiss, "Just missed!  -1 life"},
      {{312.4f, true, 200.f, true},
       true,
       ShotReport::Outcome::TooFar,
       "Too far off! 312 m, reach 200 m  -1 life"},
      {{312.4f, false, 200.f, false}, true, ShotReport::Outcome::Miss, "Missed!  -1 life"},  // no shark there
  };
  for (const Case& c : cases) {
    ShotReport::Outcome kind = ShotReport::Outcome::None;
    EXPECT_EQ(ShotReport::missText(c.aim, c.lifeLost, kind), c.text);
    EXPECT_EQ(kind, c.kind) << c.text;
  }
}

}  // namespace
