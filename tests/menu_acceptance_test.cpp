// The menu's acceptance runs: the real binary, headless, from a fresh data directory, driven
// by scripts that tap the menu's controls as a player does.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "tests/binary_run.h"
#include "tests/data_support.h"

namespace {

namespace fs = std::filesystem;

class MenuRun : public bintest::BinaryRun {
 protected:
  // The player's database as a first start leaves it, changed by `sql`.
  void prepareData(const std::string& sql) {
    fs::create_directories(dir_ / "data");
    fs::copy_file(datatest::shippedFile(), dir_ / "data" / "Velmorra");
    datatest::SqlFile(dir_ / "data" / "Velmorra").exec(sql);
  }

  // Runs a script from scene 0 with the introduction already seen in this run, so the home
  // screen shows at once; the exit status, with the output kept for the failure message.
  int run(const std::string& scriptText, const std::string& extra = {}) {
    return runScript("--seed 1 --set Story=1 " + extra, scriptText, dir_ / "data");
  }
};

// Home screen -> world 1 -> a level; the fade between panels takes a few frames. With more
// than ten levels open the grid opens at its end, and `back` scrolls it to the start first.
std::string pickLevel(int level, bool back = false) {
  return std::string(
             "frames 2\n"
             "tap PlayButton\n"
             "wait 0.5\n"
             "tap Scene1Button\n"
             "wait 0.5\n"
             "expect setting PLS == 1\n") +
         (back ? "tap PrevButton\nwait 1.2\nexpect UILevel.levelScrollbar != \"\"\n" : "") + "tap Level" +
         std::to_string(level) + "\n";
}

TEST_F(MenuRun, PlayWorldOneLevelOneLoadsTheMountainAfterThreeSeconds) {
  const std::string script = pickLevel(1) +
                             "expect scene == 0\n"
                             "wait 3\n"
                             "expect scene == 1\n"
                             "expect query \"SELECT Scene FROM CurrentTable\" == 1\n"
                             "expect query \"SELECT Level FROM CurrentTable\" == 1\n"
                             "expect setting PLE == 1\n"
                             "frames 1\n"
                             "expect DataBaseManagement.currentLevel == 1\n";
  EXPECT_EQ(run(script), 0) << output_;
}

TEST_F(MenuRun, LevelSevenOfWorldOneLoadsTheIsland) {
  // Level 7 opens once six levels are done.
  const std::string script = "call UIDatabase.levelsUnlock 1\n" + pickLevel(7, true) +
                             "wait 3.1\n"
                             "expect scene == 2\n"
                             "expect setting PLE == 2\n"
                             "expect query \"SELECT Level FROM CurrentTable\" == 7\n";
  EXPECT_EQ(run(script), 0) << output_;
}

TEST_F(MenuRun, ALockedLevelCannotBeChosen) {
  const std::string script = pickLevel(2) +
                             "wait 3.1\n"
                             "expect scene == 0\n"
                             "expect query \"SELECT Level FROM CurrentTable\" == 1\n";
  EXPECT_EQ(run(script), 0) << output_;
}

const char* const kBuyBoat = R"(frames 2
tap StoreButton
wait 0.5
tap BoatItem
expect Store.buyCoins == 200
expect Store.buyDiamonds == 0
tap BuyButton
)";

TEST_F(MenuRun, BuyingTheBoatUpgradeChargesItsPriceAndRaisesItsLevel) {
  prepareData("UPDATE Store SET TotalCoins = 450, TotalDiamonds = 2");
  const std::string script = std::string(kBuyBoat) +
                             "expect query \"SELECT TotalCoins FROM Store\" == 250\n"
                             "expect query \"SELECT TotalDiamonds FROM Store\" == 2\n"
                             "expect query \"SELECT UpdateLevel FROM ShopItems WHERE Item='Boat'\" == 1\n"
                             "expect query \"SELECT ItemId FROM ShopItems WHERE Item='Boat'\" == B1\n"
                             "expect Store.totalCoins == 250\n"
                             "# The detail panel moves on to the next upgrade's price.\n"
                             "expect Store.buyCoins == 500\n"
                             "expect Store.buyDiamonds == 1\n";
  EXPECT_EQ(run(script), 0) << output_;
}

TEST_F(MenuRun, TooFewCoinsForTheBoatChangesNothingAndShowsTheCoinNotice) {
  // A first start has 100 coins; the boat's first upgrade costs 200.
  const std::string script = std::string(kBuyBoat) +
                             "tap CoinsError/Box/OkButton\n"
                             "expect query \"SELECT TotalCoins FROM Store\" == 100\n"
                             "expect query \"SELECT UpdateLevel FROM ShopItems WHERE Item='Boat'\" == 0\n"
                             "expect query \"SELECT ItemId FROM ShopItems WHERE Item='Boat'\" == B0\n"
                             "expect Store.buyCoins == 200\n";
  EXPECT_EQ(run(script), 0) << output_;
}

TEST_F(MenuRun, CompletingLevelOneOpensLevelTwoInTheGrid) {
  const std::string script = pickLevel(1) +
                             "wait 3.1\n"
                             "frames 1\n"
                             "expect scene == 1\n"
                             "call Target.gameStart\n"
                             "call GameUI.showLevelCompleted\n"
                             "tap LevelCompletedPopUp/Box/MenuButton\n"
                             "frames 1\n"
                             "expect scene == 0\n" +
                             pickLevel(2) +
                             "expect UILevel.unlockedShown == 2\n"
                             "wait 3.1\n"
                             "expect scene == 1\n"
                             "expect query \"SELECT Level FROM CurrentTable\" == 2\n";
  EXPECT_EQ(run(script), 0) << output_;
}

}  // namespace
