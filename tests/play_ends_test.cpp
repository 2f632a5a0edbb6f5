// Ends that lead on, on the real gameplay scene: NEXT on the completed panel loads the next
// level of the world as the level window does, the panel's figures count up, the level grids
// mark completed levels, and the timer shows the seconds left, red with a tick in the last ten.
#include <gtest/gtest.h>

#include "data/CompletedLevels.h"
#include "engine/scenes.h"
#include "engine/settings.h"
#include "engine/ui.h"
#include "menu/GameLevel.h"
#include "play/LevelClock.h"
#include "scenes/parts/CountUp.h"
#include "tests/play_support.h"

namespace {

using playtest::PlayScene;

void completeLevel() {
  GameUI& ui = *GameUI::instance;
  ui.earnedCoins = 15;
  ui.totalGain = ui.totalTarget;
  ui.AsActionCameraCompleted();
  eng::Engine::frames(1);
}

TEST_F(PlayScene, NextOnTheCompletedPanelLoadsTheNextLevelOfTheWorld) {
  startPlaying();
  completeLevel();
  ASSERT_TRUE(active("LevelCompletedPopUp/Box/NextButton"));
  tap("LevelCompletedPopUp/Box/NextButton");
  frames(1);
  EXPECT_TRUE(active("LevelWindowGamePlay/Box/LoadingHint")) << "the level window's Loading... shows";
  EXPECT_EQ(stored("SELECT Level FROM CurrentTable"), 2);
  frames(190);  // the window's three seconds
  EXPECT_EQ(eng::SceneManager::activeIndex(), 1);
  EXPECT_EQ(db().currentLevel, 2);
  EXPECT_FALSE(ui().gameOver) << "level 2 starts afresh";
}

TEST_F(PlayScene, NextLeadsIntoTheNextEnvironmentAndIsNotOfferedAfterTheLastLevel) {
  startPlaying("UPDATE MainTable SET Level=6 WHERE Scene=1; UPDATE CurrentTable SET Level=6;");
  completeLevel();
  tap("LevelCompletedPopUp/Box/NextButton");
  frames(190);
  EXPECT_EQ(eng::SceneManager::activeIndex(), 2) << "level 7 is on the island";
  eng::Engine::reset();
  startPlaying("UPDATE MainTable SET Level=20 WHERE Scene=1; UPDATE CurrentTable SET Level=20;");
  completeLevel();
  EXPECT_TRUE(active("LevelCompletedPopUp"));
  EXPECT_FALSE(active("LevelCompletedPopUp/Box/NextButton"));
}

TEST_F(PlayScene, TheCompletedFiguresCountUpFromNoughtAndEndOnTheirValues) {
  startPlaying();
  completeLevel();
  eng::GameObject* figure = find("LevelCompletedPopUp/Box/Figure1");
  CountUp& count = *figure->getComponent<CountUp>();
  eng::Text& counter = *figure->child("Counter")->getComponent<eng::Text>();
  EXPECT_EQ(text(ui().earnedLevelSuccessCoins), "15") << "the figure itself holds its value";
  ASSERT_TRUE(count.counting());
  EXPECT_FALSE(ui().earnedLevelSuccessCoins->enabled());
  frames(20);
  const int midway = std::stoi(counter.text);
  EXPECT_GT(midway, 0);
  EXPECT_LT(midway, 15);
  frames(60);
  EXPECT_FALSE(count.counting());
  EXPECT_TRUE(ui().earnedLevelSuccessCoins->enabled());
  EXPECT_FALSE(counter.enabled());
  // " 0" and "0" (nothing to count) show at once.
  eng::Engine::reset();
  startPlaying("UPDATE MainTable SET Level=7 WHERE Scene=1; UPDATE CurrentTable SET Level=3;");
  completeLevel();
  EXPECT_FALSE(find("LevelCompletedPopUp/Box/Figure3")->getComponent<CountUp>()->counting());
  EXPECT_TRUE(ui().bonusDiamondsText->enabled());
}

TEST_F(PlayScene, TheClockOverTheSceneIsOutlinedAndItsOutlineFollowsEachTick) {
  startPlaying();
  eng::GameObject* label = find("TimerHide/TimeLabel");
  ASSERT_NE(label, nullptr);
  const eng::Text& source = *label->getComponent<eng::Text>();
  EXPECT_FALSE(source.enabled()) << "the written text is drawn through its face";
  const std::string before = source.text;
  frames(130);
  ASSERT_NE(source.text, before) << "the clock ticked";
  int outlines = 0;
  for (eng::GameObject* c : label->children()) {
    const eng::Text& t = *c->getComponent<eng::Text>();
    EXPECT_EQ(t.text, source.text) << c->name;
    EXPECT_EQ(t.fontSize, source.fontSize) << c->name;
    if (c->name == "Face") {
      EXPECT_EQ(t.color.r, source.color.r);
      EXPECT_EQ(t.color.a, source.color.a);
    } else {
      ++outlines;
      EXPECT_LT(t.color.r + t.color.g + t.color.b, 0.5f) << "the outline is dark";
      EXPECT_GT(t.color.a, 0.5f);
    }
  }
  EXPECT_EQ(outlines, 8);
}

TEST_F(PlayScene, TheLevelGridMarksTheLevelsAlreadyCompleted) {
  startPlaying("UPDATE MainTable SET Level=4 WHERE Scene=1;");
  tap("PauseButton");
  tap("PausePanel/Box/LevelsButton");
  ASSERT_TRUE(active("LevelWindowGamePlay"));
  for (int level = 1; level <= 6; ++level) {
    const std::string b =
        "LevelWindowGamePlay/Box/PlayLevelViewport/PlayLevelStrip/PlayLevel" + std::to_string(level);
    EXPECT_EQ(active(b + "/Done"), level < 4) << "level " << level;
  }
}

// A level opened by a purchase and then played to its end gets its star, in the grid the
// completed panel's LEVELS opens; the other bought levels stay without one.
TEST_F(PlayScene, ABoughtLevelCompletedGetsItsStar) {
  start("UPDATE MainTable SET Level=20 WHERE Scene=1; UPDATE CurrentTable SET Level=7;", 1, 1, 2);
  eng::Settings::setInt(progress::completedKey(1), 0b1111);  // levels 1 to 4 completed, then all bought
  tap("TargetPopUp/StartButton");
  frames(1);
  ASSERT_EQ(db().currentLevel, 7);
  ui().showLevelCompleted();
  EXPECT_EQ(eng::Settings::getInt(progress::completedKey(1)), 0b1001111);
  tap("LevelCompletedPopUp/Box/LevelsButton");
  ASSERT_TRUE(active("LevelWindowGamePlay"));
  std::string starred;
  for (int level = 1; level <= 20; ++level)
    starred += active("LevelWindowGamePlay/Box/PlayLevelViewport/PlayLevelStrip/PlayLevel" +
                      std::to_string(level) + "/Done")
                   ? '*'
                   : '.';
  EXPECT_EQ(starred, "****..*.............");
}

class CompletedLevels : public datatest::DataFixture {};

TEST_F(CompletedLevels, TheRecordOrElseTheLevelsBelowTheUnlockedCount) {
  eng::Settings::deleteAll();
  struct Case {
    int count;
    uint32_t levels;
  };
  // No record: every level below the count (21: level 20 too).
  for (const Case c : {Case{0, 0u}, Case{1, 0u}, Case{2, 1u}, Case{5, 0b1111u}, Case{20, 0x7FFFFu},
                       Case{21, 0xFFFFFu}, Case{99, 0xFFFFFu}})
    EXPECT_EQ(progress::completedLevels(2, c.count), c.levels) << c.count;
  EXPECT_EQ(progress::completedLevels(0, 5), 0u) << "no world";
  EXPECT_EQ(progress::completedKey(4), "");
  // Before a purchase the count is kept as the record, and a later one keeps it as it is.
  progress::keepBeforeUnlock(2, 3);
  EXPECT_EQ(progress::completedLevels(2, 20), 0b11u);
  progress::markCompleted(2, 9, 20);
  progress::keepBeforeUnlock(2, 20);
  EXPECT_EQ(progress::completedLevels(2, 20), 0b100000011u);
  EXPECT_TRUE(progress::completed(progress::completedLevels(2, 20), 9));
  EXPECT_FALSE(progress::completed(progress::completedLevels(2, 20), 3));
  EXPECT_FALSE(progress::completed(0xFFFFFFFFu, 21));
  // The first completion with no record keeps what the count said as well.
  progress::markCompleted(3, 6, 6);
  EXPECT_EQ(progress::completedLevels(3, 7), 0b111111u);
  // Bits of no level (a record edited by hand) are not levels; level 21 is no completion.
  eng::Settings::setInt(progress::completedKey(1), -1);
  EXPECT_EQ(progress::completedLevels(1, 1), 0xFFFFFu);
  progress::markCompleted(1, 21, 20);
  EXPECT_EQ(eng::Settings::getInt(progress::completedKey(1)), -1);
  eng::Settings::deleteAll();
}

TEST(LevelClockSeconds, AreTheFramesLeftBeforeTheBarIsNinetyEightPercentFull) {
  struct Case {
    float used, budget;
    int seconds;
  } cases[] = {{0.f, 16200.f, 89},    {15876.f - 180.f, 16200.f, 1}, {15876.f - 181.f, 16200.f, 2},
               {15876.f, 16200.f, 0}, {16200.f, 16200.f, 0},         {0.f, 9000.f, 49}};
  for (const Case& c : cases)
    EXPECT_EQ(LevelClock::secondsFor(c.used, c.budget, 3.f, 60.f), c.seconds) << c.used << " of " << c.budget;
}

TEST_F(PlayScene, TheTimerShowsTheSecondsLeftAndTicksRedInTheLastTen) {
  startPlaying();
  frames(2);
  eng::Text& label = *find("TimerHide/TimeLabel")->getComponent<eng::Text>();
  LevelClock& clock = *find("TimerHide")->getComponent<LevelClock>();
  EXPECT_EQ(label.text, "TIME 1:29");
  const eng::Color calm = label.color;
  // Twelve seconds before the end: white, no tick yet.
  gm().initialTime = 0.98f * gm().levelTime - 12.f * 60.f * gm().timerSpeed;
  frames(2);
  EXPECT_EQ(label.text, "TIME 0:12");
  EXPECT_EQ(label.color.r, calm.r);
  frames(185);
  EXPECT_EQ(label.text, "TIME 0:09");
  EXPECT_NE(label.color.g, calm.g) << "red in the last ten seconds";
  EXPECT_EQ(clock.ticks, 2) << "a tick as 10 and as 9 came";
  // Paused, the seconds stand and nothing ticks.
  tap("PauseButton");
  const int ticks = clock.ticks;
  frames(120);
  EXPECT_EQ(label.text, "TIME 0:09");
  EXPECT_EQ(clock.ticks, ticks);
}

}  // namespace
