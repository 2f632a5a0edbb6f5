// A game database whose tables are damaged in ways the file check does not see: no price
// rows, a totals table of two rows, no sharks for the level. Each is said once and nothing is
// sold or overwritten because of it.
#include <gtest/gtest.h>

#include <string>

#include "data/UIDatabase.h"
#include "engine/log.h"
#include "engine/settings.h"
#include "engine/ui.h"
#include "menu/GameStore.h"
#include "menu/MainUI.h"
#include "menu/RewardCoinsGems.h"
#include "menu/Store.h"
#include "sharks/SharkSpawner.h"
#include "tests/play_support.h"

namespace {

class DamagedMenu : public datatest::DataFixture {
 protected:
  void start(const std::string& sql) {
    prepareWorking(sql);
    eng::Settings::setInt("Story", 1);
    loadScene(0, 2);
    MainUI::instance->background->setActive(false);
    MainUI::instance->StoreHandle->setActive(true);
    eng::Engine::frames(1);
  }
  long long stored(const std::string& sql) { return datatest::SqlFile(working()).integer(sql); }
};

TEST_F(DamagedMenu, WithoutPriceRowsNothingIsSoldAndTheDamageIsSaidOnce) {
  eng::LogCapture log;
  start("DELETE FROM StoreItems; UPDATE Store SET TotalCoins=5000, TotalDiamonds=50");
  Store& store = *Store::instance;
  for (int position : {2, 0, 2}) {
    store.selectItem(position);
    for (int i = 0; i < 3; ++i) store.buySelected();
  }
  EXPECT_EQ(stored("SELECT UpdateLevel FROM ShopItems WHERE Item='Boat'"), 0);
  EXPECT_EQ(stored("SELECT UpdateLevel FROM ShopItems WHERE Item='Gun'"), 0);
  EXPECT_EQ(stored("SELECT TotalCoins FROM Store"), 5000);
  EXPECT_EQ(log.count("'StoreItems' has no row for 'B0'"), 1u);
  EXPECT_EQ(log.count("'StoreItems' has no row for 'G0'"), 1u);
}

TEST_F(DamagedMenu, ATotalsTableOfTwoRowsIsNeitherOverwrittenNorSpent) {
  eng::LogCapture log;
  start("UPDATE Store SET TotalCoins=5000, TotalDiamonds=50; INSERT INTO Store VALUES (7, 1)");
  // A coin video pays, a purchase is tried: neither may write one total over both rows.
  RewardCoinsGems::instance->coinsRewarded(50);
  Store::instance->selectItem(2);
  Store::instance->buySelected();
  EXPECT_EQ(stored("SELECT TotalCoins FROM Store ORDER BY rowid LIMIT 1"), 5000);
  EXPECT_EQ(stored("SELECT TotalCoins FROM Store ORDER BY rowid DESC LIMIT 1"), 7);
  EXPECT_EQ(stored("SELECT UpdateLevel FROM ShopItems WHERE Item='Boat'"), 0);
  EXPECT_EQ(log.count("'Store' holds 2 rows"), 1u);
}

class DamagedLevel : public playtest::PlayScene {};

TEST_F(DamagedLevel, ALevelWithoutItsRowsIsSaidAndTheInPlayStoreSellsNothingUnpriced) {
  eng::LogCapture log;
  startPlaying("DELETE FROM SharkTable; DELETE FROM StoreItems; UPDATE Store SET TotalCoins=5000");
  EXPECT_EQ(log.count("'SharkTable' has no row for level 1"), 1u);
  EXPECT_EQ(SharkSpawner::instance->dbB, 0);
  gm().pauseButtonClicked();
  frames(1);
  tap("PausePanel/Box/StoreButton");
  GameStore& store = *db().shop;
  store.selectItem(2);
  for (int i = 0; i < 3; ++i) store.buySelected();
  EXPECT_EQ(stored("SELECT UpdateLevel FROM ShopItems WHERE Item='Boat'"), 0);
  EXPECT_EQ(stored("SELECT TotalCoins FROM Store"), 5000);
}

}  // namespace
