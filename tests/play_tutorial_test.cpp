// The first play's tutorial, done as a newcomer does it: the sharks swim ahead of the boat
// within easy reach, each card sits in the sky clear of the horizon and of every control and
// rings the control it names, and the cards that ask for an action close when it is done:
// steering, aiming on a shark under the tutorial's crosshair, zooming, and a real practice
// shot that costs no life.
#include <gtest/gtest.h>

#include <cmath>

#include "engine/fpskit/GunHandler.h"
#include "engine/fpskit/LookController.h"
#include "engine/render.h"
#include "hero/PlayerController.h"
#include "sharks/SharkMoving.h"
#include "sharks/SharkSpawner.h"
#include "tests/play_support.h"

namespace {

using playtest::PlayScene;

class Tutorial : public PlayScene {
 protected:
  void SetUp() override {
    PlayScene::SetUp();
    startPlaying({}, 1, 0);
    frames(1);
  }
  static std::vector<eng::GameObject*> blueSharks() {
    std::vector<eng::GameObject*> out;
    for (const auto& s : SharkSpawner::instance->sceneBlueSharks)
      if (s && s->activeInHierarchy()) out.push_back(s.get());
    return out;
  }
  static void drag(glm::vec2 from, glm::vec2 by, int steps) {
    eng::Input::injectTouch(eng::TouchPhase::Began, 0, from);
    frames(1);
    for (int i = 1; i <= steps; ++i) {
      eng::Input::injectTouch(eng::TouchPhase::Moved, 0, from + by * (static_cast<float>(i) / steps));
      frames(1);
    }
    eng::Input::injectTouch(eng::TouchPhase::Ended, 0, from + by);
    frames(1);
  }
  // Turns the sniper view onto a point, a little at a time as the look controller allows.
  static void aimAt(const glm::vec3& p) {
    auto& look = *PlayerController::instance->player->getComponent<eng::LookController>();
    const eng::Camera& cam = *PlayerController::instance->fpsCamera;
    for (int i = 0; i < 40; ++i) {
      const glm::vec3 f = cam.transform().forward();
      const glm::vec3 to = glm::normalize(p - cam.transform().position());
      const glm::vec3 flat = glm::normalize(glm::vec3(f.x, 0.f, f.z));
      const glm::vec3 right(flat.z, 0.f, -flat.x);
      const float yawErr = glm::degrees(std::atan2(glm::dot(to, right), glm::dot(to, flat)));
      const float pitchErr = glm::degrees(std::asin(f.y) - std::asin(to.y));
      const float perUnit = look.sensitivityX * cam.fieldOfView / look.referenceFov;
      look.setAimDirection({yawErr / perUnit, pitchErr / perUnit});
      frames(1);
    }
  }
  static bool clear(const eng::Rect& a, const eng::Rect& b) {
    return a.x + a.width <= b.x || b.x + b.width <= a.x || a.y + a.height <= b.y || b.y + b.height <= a.y;
  }
};

TEST_F(Tutorial, TheFirstPlaysSharksSwimAheadOfTheBoatWithinEasyReach) {
  const auto sharks = blueSharks();
  ASSERT_GE(sharks.size(), 3u);
  const eng::Transform& b = boat().transform();
  glm::vec3 ahead = b.forward();
  ahead.y = 0.f;
  ahead = glm::normalize(ahead);
  int inView = 0;
  for (eng::GameObject* s : sharks) {
    glm::vec3 to = s->transform().position() - b.position();
    to.y = 0.f;
    const float d = glm::length(to);
    const float off = glm::degrees(std::acos(glm::dot(to / d, ahead)));
    if (d < 90.f && off < 15.f) ++inView;
  }
  EXPECT_GE(inView, 3) << "three sharks within 90 m and 15 degrees of the boat's heading";
}

TEST_F(Tutorial, EachCardSitsClearOfTheHorizonAndTheControlsAndRingsTheControlItNames) {
  // The horizon as the boat camera and the sniper view draw it: a point far ahead at sea level.
  const auto horizonY = [](const eng::Camera& cam) {
    glm::vec3 f = cam.transform().forward();
    f.y = 0.f;
    return cam.worldToScreenPoint(cam.transform().position() + glm::normalize(f) * 1000.f).y;
  };
  const char* const controls[] = {"PauseButton",
                                  "BoatHide/SniperButton",
                                  "BoatHide/BoatIconButton",
                                  "BoatHide/FireButton",
                                  "ZoomControls/ZoomButton",
                                  "ZoomControls/ZoomKnob",
                                  "TargetHide/TargetSlideButton",
                                  "RadarFrame/RadarFrameButton"};
  const char* const rings[] = {"TutorialDragHint",
                               "BoatHide/SniperButton/TutorialRing",
                               "TutorialCrosshair",
                               "ZoomControls/ZoomButton/TutorialRing",
                               "BoatHide/FireButton/TutorialRing",
                               "TargetHide/TargetSlideButton/TutorialRing"};
  for (int card = 1; card <= 6; ++card) {
    SCOPED_TRACE("card " + std::to_string(card));
    const std::string name = "HelpScreen" + std::to_string(card);
    ASSERT_TRUE(active(name));
    const eng::Rect r = eng::UI::rectOf(find(name));
    EXPECT_LE(r.width, 700.f);
    EXPECT_LE(r.height, 120.f);
    const eng::Camera& view =
        card <= 2 ? *PlayerController::instance->boatCamera : *PlayerController::instance->fpsCamera;
    EXPECT_GT(r.y, horizonY(view) + 60.f) << "the card's foot stands clear above the horizon";
    for (const char* c : controls)
      if (eng::GameObject* o = find(c); o && o->activeInHierarchy()) {
        EXPECT_TRUE(clear(r, eng::UI::rectOf(o))) << c;
      }
    EXPECT_TRUE(active(rings[card - 1])) << rings[card - 1];
    for (int other = 0; other < 6; ++other)
      if (other != card - 1 && !(card >= 3 && card <= 5 && other == 2)) {
        EXPECT_FALSE(active(rings[other])) << rings[other];
      }
    // On to the next card, as a reader does.
    if (card == 2) {
      tap("BoatHide/SniperButton");
      for (int i = 0; i < 300 && !active("HelpScreen3"); ++i) frames(1);
    } else if (card < 6) {
      tap(name + "/NextButton");
    }
    frames(1);  // the crosshair follows the cards at the end of the frame
  }
  tap("HelpScreen6/NextButton");
  frames(1);
  for (const char* ring : rings) EXPECT_FALSE(active(ring)) << ring << " after the tutorial";
}

TEST_F(Tutorial, TheCardsCloseWhenTheirActionIsDoneAndThePracticeShotIsReal) {
  const int lives = ui().totalLifes;
  // 1: a steering drag.
  drag({640.f, 300.f}, {160.f, 0.f}, 12);
  frames(30);
  ASSERT_FALSE(active("HelpScreen1")) << "the drag did it";
  ASSERT_TRUE(active("HelpScreen2"));
  // 2: AIM.
  tap("BoatHide/SniperButton");
  for (int i = 0; i < 300 && !active("HelpScreen3"); ++i) frames(1);
  ASSERT_TRUE(active("HelpScreen3"));
  EXPECT_TRUE(active("TutorialCrosshair"));
  // 3: a shark under the crosshair (the nearest, at its back).
  eng::GameObject* target = blueSharks().front();
  for (eng::GameObject* s : blueSharks())
    if (glm::distance(s->transform().position(), boat().transform().position()) <
        glm::distance(target->transform().position(), boat().transform().position()))
      target = s;
  for (int i = 0; i < 10 && active("HelpScreen3"); ++i)
    aimAt(target->transform().position() + glm::vec3(0.f, 0.2f, 0.f));
  ASSERT_FALSE(active("HelpScreen3")) << "on the shark for a moment closes the aiming card";
  ASSERT_TRUE(active("HelpScreen4"));
  // 4: ZOOM and the knob, turned down.
  tap("ZoomControls/ZoomButton");
  eng::GameObject* knob = find("ZoomKnob");
  const glm::vec2 c = eng::UI::controlCentre(knob);
  eng::Input::injectTouch(eng::TouchPhase::Began, 0, c);
  frames(1);
  for (int i = 1; i <= 12; ++i) {
    eng::Input::injectTouch(eng::TouchPhase::Moved, 0, c - glm::vec2(0.f, static_cast<float>(i)));
    frames(1);
  }
  eng::Input::injectTouch(eng::TouchPhase::Ended, 0, c - glm::vec2(0.f, 12.f));
  frames(30);
  ASSERT_FALSE(active("HelpScreen4"));
  ASSERT_TRUE(active("HelpScreen5"));
  EXPECT_TRUE(active("TutorialCrosshair"));
  // 5: FIRE, a real shot; a miss would cost nothing here.
  aimAt(target->transform().position() + glm::vec3(0.f, 0.2f, 0.f));
  tap("BoatHide/FireButton");
  EXPECT_TRUE(gm().bulletMoving) << "the shot left";
  for (int i = 0; i < 60 * 30 && !active("HelpScreen6"); ++i) frames(1);
  ASSERT_TRUE(active("HelpScreen6")) << "the shot over, the last card";
  EXPECT_EQ(ui().totalLifes, lives) << "the practice shot cost no life";
  EXPECT_FALSE(active("TutorialCrosshair"));
  tap("HelpScreen6/NextButton");
  EXPECT_FALSE(gm().showinghelp);
  // The lives display says the lives left, the tutorial's gift among them.
  EXPECT_EQ(text(ui().lifeDisplayText), std::to_string(ui().totalLifes));
}

TEST_F(Tutorial, APracticeShotThatMissesCostsNoLifeAndSaysSo) {
  tap("HelpScreen1/NextButton");
  tap("BoatHide/SniperButton");
  for (int i = 0; i < 300 && !active("HelpScreen3"); ++i) frames(1);
  tap("HelpScreen3/NextButton");
  tap("HelpScreen4/NextButton");
  PlayerController::instance->player->getComponent<eng::LookController>()->setAimDirection({0.f, -30.f});
  const int lives = ui().totalLifes;
  tap("BoatHide/FireButton");
  for (int i = 0; i < 60 * 30 && !active("HelpScreen6"); ++i) frames(1);
  ASSERT_TRUE(active("HelpScreen6"));
  EXPECT_EQ(ui().totalLifes, lives);
  EXPECT_EQ(find("ShotReport/Text")->getComponent<eng::Text>()->text, "Missed!  No life lost");
  // The report's shadow reads what the report says (it was made empty and used to stay so).
  EXPECT_EQ(find("ShotReport/TextShadow")->getComponent<eng::Text>()->text, "Missed!  No life lost");
}

}  // namespace
