// Progress on disk under stress: writes that belong together land whole or not at all, a
// lock held by another process is waited out, totals and lives saturate, and stored values
// that are out of range or no numbers are said once and read as the nearest valid one.
#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <string>
#include <thread>

#include "app/Snapshot.h"
#include "data/Amounts.h"
#include "data/DataBaseManagement.h"
#include "data/Names.h"
#include "data/UIDatabase.h"
#include "data_support.h"
#include "engine/json.h"
#include "menu/GameStore.h"
#include "menu/MainUI.h"
#include "menu/Store.h"
#include "play/GameUI.h"

using datatest::SqlFile;
namespace fs = std::filesystem;
using eng::LogCapture;

namespace {

constexpr int menuScene = 0;
constexpr int gameplayScene = 1;

class StoredProgress : public datatest::DataFixture {
 protected:
  std::string stored(const std::string& sql) {
    std::string out;
    for (auto& row : SqlFile(working(), true).rows(sql))
      for (auto& v : row) out += (out.empty() ? "" : ",") + v;
    return out;
  }
  void startLevel(const std::string& sql = {}) {
    prepareWorking(sql);
    eng::Settings::setInt(keys::scene, 1);
    loadScene(gameplayScene);
  }
  GameUI& ui() { return *GameUI::instance; }
};

// A trigger that makes one write fail the way a full disk would, after the others of its
// change have run.
std::string failingUpdate(const char* table, const char* column) {
  return std::string("CREATE TRIGGER fail BEFORE UPDATE OF ") + column + " ON " + table +
         " BEGIN SELECT RAISE(ABORT, 'disk I/O error'); END;";
}

TEST_F(StoredProgress, ChangesThatBelongTogetherAreStoredWholeOrNotAtAll) {
  struct Case {
    const char* what;
    std::string sql;  // makes the change's last write fail
    int scene;
    std::function<void()> act;
  } cases[] = {
      {"a level's unlock with its pay", failingUpdate("Store", "TotalDiamonds"), gameplayScene,
       [&] { ui().showLevelCompleted(); }},
      {"both totals", failingUpdate("Store", "TotalDiamonds"), menuScene,
       [] { UIDatabase::instance->setCoinsAndDiamonds(900, 9); }},
      {"an item's level with its id", failingUpdate("ShopItems", "ItemId"), menuScene,
       [] { UIDatabase::instance->updateItem("Gun"); }},
      {"an item bought in the store: its price with its upgrade",
       "UPDATE Store SET TotalCoins=5000;" + failingUpdate("ShopItems", "ItemId"), menuScene,
       [] {
         MainUI::instance->StoreHandle->setActive(true);  // the store comes to life with its panel
         eng::Engine::frames(2);
         Store::instance->selectItem(0);
         Store::instance->buySelected();
       }},
      {"a world bought: its price with its unlock",
       "UPDATE Store SET TotalCoins=5000, TotalDiamonds=50;" + failingUpdate("MainTable", "Level"), menuScene,
       [] { MainUI::instance->unlockScene(2); }},
  };
  const auto progress = [&] {
    return stored("SELECT Level FROM MainTable") + "|" + stored("SELECT * FROM Store") + "|" +
           stored("SELECT UpdateLevel, ItemId FROM ShopItems WHERE Item='Gun'");
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    eng::Engine::reset();
    ConnectDBTest::disconnect();
    prepareWorking(c.sql);
    eng::Settings::setInt(keys::scene, 1);
    loadScene(c.scene);
    const std::string before = progress();
    LogCapture log;
    c.act();
    EXPECT_TRUE(log.contains("disk I/O error"));
    EXPECT_EQ(progress(), before);
  }
  // Without the failure the same completion stores all three.
  eng::Engine::reset();
  ConnectDBTest::disconnect();
  startLevel();
  ui().showLevelCompleted();
  EXPECT_EQ(stored("SELECT Level FROM MainTable WHERE Scene=1") + "|" + stored("SELECT * FROM Store"),
            "2|200,1");
}

TEST_F(StoredProgress, AWriteWaitsForALockThatAnotherProcessHoldsForAMoment) {
  prepareWorking();
  loadScene(menuScene);
  SqlFile other(working());
  other.exec("BEGIN IMMEDIATE");  // another game (or a backup tool) in the middle of a write
  std::thread release([&] {
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    other.exec("COMMIT");
  });
  LogCapture log;
  UIDatabase::instance->setCoinsAndDiamonds(250, 2);
  release.join();
  EXPECT_FALSE(log.contains("locked")) << "the write waited instead of failing";
  EXPECT_EQ(stored("SELECT * FROM Store"), "250,2");
}

TEST_F(StoredProgress, TotalsAndLivesSaturateInsteadOfWrapping) {
  const int32_t top = Amounts::maxTotal;
  // Banking 40 coins onto the largest total a stored value can hold.
  startLevel("UPDATE Store SET TotalCoins=2147483647");
  ui().earnedCoins = 40;
  ui().showGameOver();
  EXPECT_EQ(stored("SELECT TotalCoins FROM Store"), std::to_string(top));
  EXPECT_EQ(ui().totalCoins, top);

  // A stored total beyond 32 bits, a level's bonus on top of it.
  eng::Engine::reset();
  ConnectDBTest::disconnect();
  startLevel("UPDATE Store SET TotalCoins=5000000000, TotalDiamonds=5000000000");
  EXPECT_EQ(ui().totalCoins, top);
  ui().earnedCoins = 5;
  ui().showLevelCompleted();
  EXPECT_EQ(stored("SELECT * FROM Store"), std::to_string(top) + "," + std::to_string(top));

  // An item value at the top of 32 bits adds lives without overflowing.
  eng::Engine::reset();
  ConnectDBTest::disconnect();
  startLevel("UPDATE StoreItems SET Value=2147483647 WHERE ItemId='G0'");
  EXPECT_EQ(ui().totalLifes, Amounts::maxLives);

  // Lives never go below 0, however many shots miss.
  ui().totalLifes = 0;
  ui().loseLife();
  EXPECT_EQ(ui().totalLifes, 0);
}

TEST_F(StoredProgress, BadStoredValuesAreSaidOnceAndReadAsTheNearestValidOne) {
  // The shipped table refuses negative totals; a file from elsewhere might not.
  const std::string looseStore =
      "DROP TABLE Store; CREATE TABLE Store (TotalCoins INTEGER, TotalDiamonds INTEGER);";
  struct Case {
    const char* what;
    std::string sql;
    std::function<int()> read;
    int expected;
    const char* logged;
  } cases[] = {
      {"negative item value", "UPDATE StoreItems SET Value=-4 WHERE ItemId='G0'",
       [&] { return ui().totalLifes; }, 3, "the out-of-range value -4; read as 0"},
      {"negative coins", looseStore + "INSERT INTO Store VALUES (-50, 2);", [&] { return ui().totalCoins; },
       0, "the out-of-range value -50; read as 0"},
      {"text for diamonds", looseStore + "INSERT INTO Store VALUES (10, 'lots');",
       [&] { return ui().totalDiamonds; }, 0, "a text or blob where a number belongs; read as 0"},
      {"null for coins", looseStore + "INSERT INTO Store VALUES (NULL, 2);", [&] { return ui().totalCoins; },
       0, "holds null; read as 0"},
      {"a level past the last", "UPDATE CurrentTable SET Level=999",
       [] { return DataBaseManagement::instance->currentLevel; }, 20,
       "the out-of-range value 999; read as 20"},
      {"a fraction of a life", "UPDATE StoreItems SET Value=2.5 WHERE ItemId='G0'",
       [&] { return ui().totalLifes; }, 6, "the fraction 2.5"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    eng::Engine::reset();
    ConnectDBTest::disconnect();
    LogCapture log;
    startLevel(c.sql);
    EXPECT_EQ(c.read(), c.expected);
    // The gameplay start reads the totals twice (the facade and the display): said once.
    EXPECT_EQ(log.count(c.logged), 1u) << c.logged;
  }
}

TEST_F(StoredProgress, AnUpdateThatMatchesNoRowIsAFailure) {
  // Without a Store row the banked coins would vanish into an update that changes nothing.
  startLevel("DELETE FROM Store");
  LogCapture log;
  ui().earnedCoins = 35;
  ui().showGameOver();
  EXPECT_EQ(log.count("Failure...!no row matched"), 1u) << "the first write fails, the second is not tried";
  EXPECT_TRUE(log.contains("nothing of the coin and diamond totals was stored"));
  EXPECT_EQ(stored("SELECT COUNT(*) FROM Store"), "0");
}

TEST_F(StoredProgress, TheStateSnapshotIsWrittenWhateverTheNamesHold) {
  startLevel();
  // A name that is no UTF-8 reaches the snapshot through a reference field.
  DataBaseManagement::instance->shop->name = "store\xff\xfe";
  const fs::path file = root_ / "state.json";
  ASSERT_TRUE(writeStateSnapshot(file.string()));
  const eng::Json j = eng::parseJson(datatest::bytesOf(file));
  ASSERT_FALSE(j.is_discarded());
  EXPECT_EQ(j["components"]["DataBaseManagement"]["shop"], "store\xef\xbf\xbd\xef\xbf\xbd");
}

}  // namespace
