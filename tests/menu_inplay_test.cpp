// The in-play twins of the menu's store and level selection, on the real gameplay scene.
#include <gtest/gtest.h>

#include "data/ProgressNotice.h"
#include "engine/log.h"
#include "engine/scenes.h"
#include "engine/time.h"
#include "menu/GameLevel.h"
#include "menu/GameStore.h"
#include "tests/play_support.h"

namespace {

// The accessors look their object up on every call, because a test may start the scene twice and a
// reference kept from the first scene would not belong to the second.
class InPlayShop : public playtest::PlayScene {
 protected:
  static GameStore& store() { return *db().shop; }
  static GameLevel& window() { return *find("LevelWindowGamePlay")->getComponent<GameLevel>(); }
  // Pauses through the game's own handler and gives the panel one frame before its control is
  // tapped. The game stays paused afterwards.
  static void pauseAndTap(const std::string& control) {
    gm().pauseButtonClicked();
    frames(1);
    tap("PausePanel/Box/" + control);
  }
};

TEST_F(InPlayShop, ABoatPurchaseGoesThroughTheGameplayFacadeAndReachesTheDisplay) {
  startPlaying("UPDATE Store SET TotalCoins=900, TotalDiamonds=4");
  pauseAndTap("StoreButton");
  ASSERT_TRUE(active("StoreGamePlay"));
  // The totals were pushed in at the scene's start, not read on opening.
  EXPECT_EQ(store().totalCoins, 900);
  // Position 2 is the Boat, whose first upgrade costs 200 coins and no diamonds.
  store().selectItem(2);
  EXPECT_EQ(store().buyCoins, 200);
  tap("StoreGamePlay/Box/DetailPanel/BuyPanel/BuyButton");
  // The purchase has to reach the file, the gameplay display, the store's own copy and its label:
  // 900 - 200 = 700 in all four.
  EXPECT_EQ(stored("SELECT TotalCoins FROM Store"), 700);
  EXPECT_EQ(stored("SELECT UpdateLevel FROM ShopItems WHERE Item='Boat'"), 1);
  EXPECT_EQ(ui().totalCoins, 700) << "the display follows the stored totals";
  EXPECT_EQ(store().totalCoins, 700);
  EXPECT_EQ(text(store().totalCoinsDisplay), "700");
  EXPECT_EQ(store().buyCoins, 500) << "the refreshed panel prices the next upgrade";
  // Bought during play, the upgrade counts from the next scene on.
  EXPECT_EQ(db().boatUpdatedValue, 0);
}

TEST_F(InPlayShop, TheInPlayStoreRefusesWhatTheTotalsCannotCoverAndLocksTheBow) {
  startPlaying("UPDATE Store SET TotalCoins=100, TotalDiamonds=0");
  pauseAndTap("StoreButton");
  // Position 0 is the Gun; 100 coins do not cover its first upgrade, so the purchase must stop at
  // the coin notice.
  store().selectItem(0);
  store().buySelected();
  EXPECT_TRUE(active("CoinsErrorGamePlay"));
  EXPECT_EQ(stored("SELECT TotalCoins FROM Store"), 100);
  // The notice's OK closes it and leaves the store open under it.
  tap("CoinsErrorGamePlay/Box/OkButton");
  EXPECT_FALSE(active("CoinsErrorGamePlay"));
  EXPECT_TRUE(active("StoreGamePlay"));
  // Position 3 is the bow. The start above opens no further world, so the lock panel takes the
  // place of a price.
  store().selectItem(3);
  EXPECT_TRUE(store().lockPanel->activeSelf());
  EXPECT_EQ(text(store().lockPanel->children()[0]->getComponent<eng::Text>()),
            "Unlock Bow and Arrow Weapon..!!");
}

TEST_F(InPlayShop, TheDiamondNoticeClosesWithItsOkAndLeavesTheStoreOpen) {
  // With 5000 coins and no diamonds, just the diamond part of the gun's second upgrade can fail.
  // The coins staying at 5000 shows that a refusal takes neither currency.
  startPlaying(
      "UPDATE Store SET TotalCoins=5000, TotalDiamonds=0;"
      "UPDATE ShopItems SET UpdateLevel=1, ItemId='G1' WHERE Item='Gun'");
  pauseAndTap("StoreButton");
  store().selectItem(0);
  tap("StoreGamePlay/Box/DetailPanel/BuyPanel/BuyButton");
  ASSERT_TRUE(active("DiamondsError"));
  EXPECT_EQ(stored("SELECT TotalCoins FROM Store"), 5000);
  tap("DiamondsError/Box/OkButton");
  EXPECT_FALSE(active("DiamondsError"));
  EXPECT_TRUE(active("StoreGamePlay"));
}

TEST_F(InPlayShop, AnotherLevelChosenInPlayKeepsTheWorldAndLoadsEvenWhilePaused) {
  startPlaying("UPDATE MainTable SET Level=12 WHERE Scene=1");
  pauseAndTap("LevelsButton");
  ASSERT_TRUE(active("LevelWindowGamePlay"));
  EXPECT_EQ(db().levelsCleared, 12);
  EXPECT_TRUE(find("PlayLevel12")->getComponent<eng::Button>()->interactable);
  // Time is scaled to 0 while paused, so the sweep has to run on unscaled time to arrive.
  frames(70);  // more than ten open: the window sweeps to the last levels
  EXPECT_FLOAT_EQ(window().levelScrollbar->value(), 1.f);
  EXPECT_EQ(eng::Time::timeScale(), 0.f);
  EXPECT_FALSE(active("LevelWindowGamePlay/Box/LoadingHint"));
  window().levelButtonClick(9);
  EXPECT_EQ(stored("SELECT Level FROM CurrentTable"), 9);
  EXPECT_EQ(stored("SELECT Scene FROM CurrentTable"), 1);
  EXPECT_EQ(eng::Settings::getInt("PLE"), 2);
  // 170 frames are about 2.8 s and 190 about 3.2 s, so the two checks close in on the three-second
  // wait. Level 9 belongs to environment 2, hence scene 2.
  frames(170);
  EXPECT_EQ(eng::SceneManager::activeIndex(), 1);
  EXPECT_TRUE(active("LevelWindowGamePlay/Box/LoadingHint"));
  frames(20);
  EXPECT_EQ(eng::SceneManager::activeIndex(), 2);
}

// In play, too, a second level tapped during the wait wins, and is stored (the row is found
// by the level the first tap wrote). Closing the window during the wait drops the choice and
// puts the level being played back, so RESTART plays it again.
TEST_F(InPlayShop, TheLatestLevelChoiceInPlayWinsAndClosingTheWindowDropsIt) {
  startPlaying("UPDATE MainTable SET Level=12 WHERE Scene=1");
  pauseAndTap("LevelsButton");
  eng::LogCapture log;
  window().levelButtonClick(6);
  frames(60);
  // Level 6 would load scene 1 and level 7 loads scene 2. The load is expected 60 + 130 = 190
  // frames after the first tap but just 130 after this one, so the second tap changes the choice
  // without restarting the wait.
  window().levelButtonClick(7);
  EXPECT_EQ(stored("SELECT Level FROM CurrentTable"), 7);
  EXPECT_FALSE(log.contains("Failure...!"));
  EXPECT_FALSE(ProgressNotice::raised());
  frames(130);
  EXPECT_EQ(eng::SceneManager::activeIndex(), 2);
  EXPECT_EQ(db().currentLevel, 7);

  eng::Engine::reset();
  startPlaying("UPDATE MainTable SET Level=12 WHERE Scene=1");
  pauseAndTap("LevelsButton");
  window().levelButtonClick(8);
  frames(60);
  tap("LevelWindowGamePlay/Box/CloseLevels");
  // 60 + 180 = 240 frames are four seconds, well past the moment the dropped level 8 would have
  // loaded scene 2.
  frames(180);
  EXPECT_EQ(eng::SceneManager::activeIndex(), 1) << "the choice was dropped";
  EXPECT_EQ(stored("SELECT Level FROM CurrentTable"), 1);
  EXPECT_EQ(eng::Settings::getInt("PLE"), 1);
  pauseAndTap("RestartButton");
  frames(1);
  EXPECT_EQ(db().currentLevel, 1);
  pauseAndTap("LevelsButton");
  EXPECT_FALSE(active("LevelWindowGamePlay/Box/LoadingHint"));
}

TEST_F(InPlayShop, ACompletedLevelLeadsOnToTheLevelWindowWithTheLevelItOpened) {
  startPlaying();
  // Puts the level at its target without a hunt, then opens the completed panel directly.
  ui().totalGain = ui().totalTarget;
  ui().showLevelCompleted();
  frames(1);
  EXPECT_EQ(stored("SELECT Level FROM MainTable WHERE Scene=1"), 2);
  tap("LevelCompletedPopUp/Box/LevelsButton");
  ASSERT_TRUE(active("LevelWindowGamePlay"));
  EXPECT_TRUE(find("PlayLevel2")->getComponent<eng::Button>()->interactable);
  EXPECT_FALSE(find("PlayLevel3")->getComponent<eng::Button>()->interactable);
  tap("LevelWindowGamePlay/Box/CloseLevels");
  EXPECT_FALSE(active("LevelWindowGamePlay"));
  EXPECT_TRUE(active("LevelCompletedPopUp")) << "CLOSE comes back to the panel";
  tap("LevelCompletedPopUp/Box/LevelsButton");
  window().levelButtonClick(2);
  frames(190);
  EXPECT_EQ(stored("SELECT Level FROM CurrentTable"), 2);
  EXPECT_EQ(eng::SceneManager::activeIndex(), 1);
  // Level 2 plays in the same scene index as level 1, so the index cannot show that a load took
  // place; the cleared game-over flag does.
  EXPECT_FALSE(ui().gameOver) << "level 2 starts afresh";
}

TEST_F(InPlayShop, TheWindowsHomeControlLeavesThePauseForTheMenu) {
  startPlaying();
  pauseAndTap("LevelsButton");
  tap("LevelWindowGamePlay/Box/LevelHomeButton");
  EXPECT_EQ(eng::SceneManager::activeIndex(), 1) << "leaving asks first";
  tap("LeaveQuestion/Box/YesButton");
  // The pause had stopped the time scale, and the menu would stand still if leaving did not set it
  // back to 1.
  EXPECT_EQ(eng::Time::timeScale(), 1.f);
  EXPECT_EQ(eng::SceneManager::activeIndex(), 0);
}

}  // namespace
