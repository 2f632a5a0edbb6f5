// Steering the real boat as a finger does: a 150-pixel drag held for a second turns it a
// newcomer's amount on a 16:9 screen and on a wide phone's, an up or down drag leaves it level,
// and left alone on level 1 it drives on through open water instead of running aground.
#include <gtest/gtest.h>

#include <cmath>

#include "engine/platform.h"
#include "engine/screen.h"
#include "tests/play_support.h"

namespace {

using playtest::PlayScene;

class Steering : public PlayScene {
 protected:
  void TearDown() override {
    eng::Platform::setScreenSize(1280, 720);
    PlayScene::TearDown();
  }
  static float heading() { return boat().transform().eulerAngles().y; }
  static float turnSince(float from) {
    float d = heading() - from;
    while (d > 180.f) d -= 360.f;
    while (d < -180.f) d += 360.f;
    return d;
  }
};

TEST_F(Steering, A150PixelDragHeldASecondTurnsTheBoatANewcomersAmountOnBothScreens) {
  struct Shape {
    int w, h;
  };
  for (const Shape shape : {Shape{1280, 720}, Shape{2400, 1080}}) {
    SCOPED_TRACE(std::to_string(shape.w) + "x" + std::to_string(shape.h));
    eng::Platform::setScreenSize(shape.w, shape.h);
    startPlaying();
    frames(30);
    // 150 screen pixels to the right, over a quarter of a second, then held for a second.
    const float px = 150.f / eng::Screen::canvasScale();
    const glm::vec2 from = eng::Screen::canvasSize() * glm::vec2(0.5f, 0.4f);
    const float before = heading();
    eng::Input::injectTouch(eng::TouchPhase::Began, 0, from);
    frames(1);
    for (int i = 1; i <= 15; ++i) {
      eng::Input::injectTouch(eng::TouchPhase::Moved, 0,
                              from + glm::vec2(px * static_cast<float>(i) / 15.f, 0.f));
      frames(1);
    }
    frames(60);
    const float turn = turnSince(before);
    eng::Input::injectTouch(eng::TouchPhase::Ended, 0, from + glm::vec2(px, 0.f));
    frames(1);
    EXPECT_GE(turn, 15.f);
    EXPECT_LE(turn, 45.f);
    eng::Engine::reset();
  }
}

// The boat drives along its own forward: a drag's up or down part must not tip its bow, or it
// drives down into the sea (the hero's view with it) or up into the sky.
TEST_F(Steering, AnUpOrDownDragLeavesTheBoatLevelOnTheWater) {
  startPlaying();
  frames(30);
  const float sea = boat().transform().position().y;
  for (const float dy : {-200.f, 200.f}) {
    SCOPED_TRACE(dy < 0.f ? "dragged down" : "dragged up");
    const glm::vec2 from = eng::Screen::canvasSize() * 0.5f;
    eng::Input::injectTouch(eng::TouchPhase::Began, 0, from);
    frames(1);
    for (int i = 1; i <= 15; ++i) {
      eng::Input::injectTouch(eng::TouchPhase::Moved, 0,
                              from + glm::vec2(0.f, dy * static_cast<float>(i) / 15.f));
      frames(1);
    }
    frames(90);  // held: 1.5 s of driving
    eng::Input::injectTouch(eng::TouchPhase::Ended, 0, from + glm::vec2(0.f, dy));
    frames(1);
    EXPECT_NEAR(boat().transform().position().y, sea, 0.01f);
    EXPECT_NEAR(glm::dot(boat().transform().forward(), glm::vec3(0.f, 1.f, 0.f)), 0.f, 1e-3f)
        << "the bow tipped";
  }
}

TEST_F(Steering, LeftAloneOnLevelOneTheBoatNeverRunsAground) {
  startPlaying();
  glm::vec3 last = boat().transform().position();
  // The whole of level 1's time, checked each second.
  for (int second = 0; second < 85; ++second) {
    frames(60);
    ASSERT_FALSE(boat().boatStop) << "aground after " << second << " s at " << boat().transform().position().x
                                  << ", " << boat().transform().position().z;
    const glm::vec3 now = boat().transform().position();
    ASSERT_GT(glm::length(now - last), 20.f) << "the boat stood still in second " << second;
    last = now;
  }
}

}  // namespace
