// The gameplay HUD's layout at a desktop window's shape and a wide phone's: what stands over
// play never hides a control that is up, the end panels' totals show their figures inside
// the panel, and the target display's slide control points the way it will go.
#include <algorithm>
#include <cmath>

#include "engine/platform.h"
#include "tests/play_support.h"

namespace {

using playtest::PlayScene;

struct Shape {
  int w, h;
};
const Shape kShapes[] = {{1280, 720}, {2400, 1080}};

bool overlap(const eng::Rect& a, const eng::Rect& b) {
  return a.x < b.x + b.width && b.x < a.x + a.width && a.y < b.y + b.height && b.y < a.y + a.height;
}
bool insideOf(const eng::Rect& in, const eng::Rect& out) {
  return in.x >= out.x && in.y >= out.y && in.x + in.width <= out.x + out.width &&
         in.y + in.height <= out.y + out.height;
}
std::string describe(const eng::Rect& r) {
  std::string text = "(";
  text.append(std::to_string(r.x)).append(", ").append(std::to_string(r.y)).append(", ");
  return text.append(std::to_string(r.width)).append(" x ").append(std::to_string(r.height)).append(")");
}

class HudLayout : public PlayScene {
 protected:
  void TearDown() override {
    eng::Platform::setScreenSize(1280, 720);
    PlayScene::TearDown();
  }
  static eng::Rect rect(const std::string& path) {
    eng::GameObject* o = find(path);
    EXPECT_NE(o, nullptr) << path;
    return o ? eng::UI::rectOf(o) : eng::Rect{};
  }
  // No two of these controls overlap on screen.
  static void expectApart(const std::vector<std::string>& paths) {
    for (std::size_t i = 0; i < paths.size(); ++i)
      for (std::size_t j = i + 1; j < paths.size(); ++j)
        EXPECT_FALSE(overlap(rect(paths[i]), rect(paths[j])))
            << paths[i] << " " << describe(rect(paths[i])) << " overlaps " << paths[j] << " "
            << describe(rect(paths[j]));
  }
};

TEST_F(HudLayout, TheTargetPopupAndThePlayControlsLeaveEveryControlFree) {
  for (const Shape& s : kShapes) {
    SCOPED_TRACE(std::to_string(s.w) + " x " + std::to_string(s.h));
    eng::Platform::setScreenSize(s.w, s.h);
    start();
    // Under the popup: the radar's controls stay reachable beside it.
    expectApart({"TargetPopUp", "RadarFrame/EnlargeButton1", "RadarFrame/EnlargeButton2",
                 "RadarFrame/RadarFrameButton", "PauseButton", "TargetHide/TargetSlideButton"});
    // The sniper view's weapon controls stand clear of the radar and of each other.
    find("ZoomControls")->setActive(true);
    find("BoatHide/FireButton")->setActive(true);
    expectApart({"ZoomControls/ZoomButton", "ZoomControls/ZoomKnob", "BoatHide/FireButton",
                 "BoatHide/SniperButton", "RadarFrame", "RadarFrame/EnlargeButton1",
                 "RadarFrame/EnlargeButton2", "PauseButton", "EarnedCoins"});
    eng::Engine::reset();
  }
}

// 48 dp (a dp is 1/160 inch) on a phone: 2400 x 1080 as a 6.5-inch screen, 1280 x 720 as a
// 5-inch one (about 405 and 294 dots an inch, 121 and 88 pixels).
TEST_F(HudLayout, ThePlayControlsAreAtLeastFortyEightDpEachWay) {
  const struct {
    Shape shape;
    float inches;
  } phones[] = {{{2400, 1080}, 6.5f}, {{1280, 720}, 5.f}};
  for (const auto& p : phones) {
    SCOPED_TRACE(std::to_string(p.shape.w) + " x " + std::to_string(p.shape.h));
    eng::Platform::setScreenSize(p.shape.w, p.shape.h);
    start();
    const float dpi = std::hypot(static_cast<float>(p.shape.w), static_cast<float>(p.shape.h)) / p.inches;
    const float least = 48.f * dpi / 160.f;
    for (const char* path :
         {"PauseButton", "BoatHide/SniperButton", "BoatHide/BoatIconButton", "BoatHide/FireButton",
          "ZoomControls/ZoomButton", "RadarFrame/EnlargeButton1", "RadarFrame/EnlargeButton2",
          "RadarFrame/RadarFrameButton", "TargetHide/TargetSlideButton"}) {
      const eng::Rect r = rect(path);  // canvas pixels
      EXPECT_GE(std::min(r.width, r.height) * eng::Canvas::scaleFactor(), least)
          << path << " " << describe(r);
    }
    eng::Engine::reset();
  }
}

TEST_F(HudLayout, EndPanelsShowTheTotalsInsideThePanelClearOfTheTopBar) {
  struct End {
    const char* panel;
    bool completed;
  } ends[] = {{"GameOverPanel", false}, {"LevelCompletedPopUp", true}};
  for (const Shape& s : kShapes)
    for (const End& e : ends) {
      SCOPED_TRACE(std::string(e.panel) + " at " + std::to_string(s.w) + " x " + std::to_string(s.h));
      eng::Platform::setScreenSize(s.w, s.h);
      startPlaying();
      ui().increaseScore(5, "Shark");
      if (e.completed) {
        ui().totalGain = ui().totalTarget;
        ui().showLevelCompleted();
      } else {
        ui().showGameOver();
      }
      frames(1);
      const std::string coins = "Totals/TotalCoinsObject", gems = "Totals/TotalDiamondsObject";
      ASSERT_TRUE(active(coins));
      ASSERT_TRUE(active(gems));
      const eng::Rect box = rect(std::string(e.panel) + "/Box");
      for (const std::string& t : {coins, gems}) EXPECT_TRUE(insideOf(rect(t), box)) << t;
      std::vector<std::string> apart = {coins,
                                        gems,
                                        "TimerHide",
                                        "EarnedCoins",
                                        std::string(e.panel) + "/Box/MenuButton",
                                        std::string(e.panel) + "/Box/ReplayButton",
                                        std::string(e.panel) + "/Box/Heading"};
      if (e.completed) apart.push_back(std::string(e.panel) + "/Box/LevelsButton");
      expectApart(apart);
      // The figures, not only their labels: 100 stored, plus 5 earned (plus the bonus).
      EXPECT_EQ(find(coins + "/Amount")->getComponent<eng::Text>()->text,
                std::to_string(e.completed ? 205 : 105));
      EXPECT_EQ(find(gems + "/Amount")->getComponent<eng::Text>()->text, e.completed ? "1" : "0");
      // The play display is down beside the panel, the coin box with it.
      for (const char* p : {"LifesHide", "TimerHide", "EarnedCoins", "PauseButton", "TargetHide", "BoatHide"})
        EXPECT_FALSE(active(p)) << p;
      // No empty band inside the panel: from its heading down to its controls, what it shows
      // (rows, the totals) stands closer than a tenth of the panel's height.
      std::vector<eng::Rect> shown = {rect(coins), rect(gems)};
      for (eng::GameObject* c : find(std::string(e.panel) + "/Box")->children())
        if (c->activeSelf()) shown.push_back(eng::UI::rectOf(c));
      std::sort(shown.begin(), shown.end(), [](const eng::Rect& a, const eng::Rect& b) { return a.y < b.y; });
      float reach = shown.front().y + shown.front().height;
      for (const eng::Rect& r : shown) {
        EXPECT_LT(r.y - reach, box.height / 10.f) << "a band above " << describe(r);
        reach = std::max(reach, r.y + r.height);
      }
      eng::Engine::reset();
    }
}

TEST_F(HudLayout, TheSlideControlPointsTheWayTheTargetDisplayWillGo) {
  startPlaying();
  auto arrow = [] { return find("TargetHide/TargetSlideButton/Label")->getComponent<eng::Text>()->text; };
  EXPECT_EQ(arrow(), ">");
  tap("TargetHide/TargetSlideButton");
  frames(30);
  EXPECT_EQ(arrow(), "<") << "out: a tap slides it back";
  frames(150);  // it slides back by itself after two seconds
  EXPECT_EQ(arrow(), ">");
}

// The congratulations of the last level stand over the completed panel: as large as its box
// and solid, so nothing of the panel shows through or peeks out; OK uncovers the panel. The
// in-play level window and store, which open over the end and pause panels, are solid too.
TEST_F(HudLayout, TheCongratulationsCoverTheCompletedPanelUntilOk) {
  for (const Shape& s : kShapes) {
    SCOPED_TRACE(std::to_string(s.w) + " x " + std::to_string(s.h));
    eng::Platform::setScreenSize(s.w, s.h);
    startPlaying("UPDATE CurrentTable SET Level=20; UPDATE MainTable SET Level=20 WHERE Scene=1;");
    ui().totalGain = ui().totalTarget;
    ui().showLevelCompleted();
    frames(1);
    ASSERT_TRUE(active("CongratsWindow"));
    const eng::Rect cover = rect("CongratsWindow/Box");
    for (eng::GameObject* c : find("LevelCompletedPopUp/Box")->children()) {
      if (c->activeSelf()) {
        EXPECT_TRUE(insideOf(eng::UI::rectOf(c), cover)) << c->name;
      }
    }
    EXPECT_TRUE(insideOf(rect("LevelCompletedPopUp/Box"), cover));
    EXPECT_FLOAT_EQ(find("CongratsWindow/Box")->getComponent<eng::Image>()->color.a, 1.f);
    tap("CongratsWindow/Box/OkButton");
    EXPECT_FALSE(active("CongratsWindow"));
    EXPECT_TRUE(active("LevelCompletedPopUp/Box/MenuButton"));
    // The level window that the panel's LEVELS opens covers the panel as solidly.
    tap("LevelCompletedPopUp/Box/LevelsButton");
    ASSERT_TRUE(active("LevelWindowGamePlay"));
    EXPECT_TRUE(insideOf(rect("LevelCompletedPopUp/Box"), rect("LevelWindowGamePlay/Box")));
    for (const char* window : {"LevelWindowGamePlay/Box", "StoreGamePlay/Box"})
      EXPECT_FLOAT_EQ(find(window)->getComponent<eng::Image>()->color.a, 1.f) << window;
    eng::Engine::reset();
  }
}

}  // namespace
