// The query layer and the two database facades, on copies of the shipped file: statement
// texts, reads that match no row or several, failures, the first-start copy, and what each
// facade operation stores and shows.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <functional>
#include <random>
#include <string>
#include <vector>

#include "data/ConnectDBTest.h"
#include "data/DataBaseManagement.h"
#include "data/DatabaseError.h"
#include "data/Names.h"
#include "data/ProgressNotice.h"
#include "data/UIDatabase.h"
#include "data_support.h"
#include "engine/time.h"
#include "engine/ui.h"
#include "menu/GameStore.h"
#include "play/GameUI.h"
#include "sharks/SharkSpawner.h"

using datatest::bytesOf;
using datatest::SqlFile;
using eng::LogCapture;
namespace fs = std::filesystem;

namespace {

// Both constants are indices for loadScene, not the scene numbers kept in MainTable and
// CurrentTable. The two differ: a later test loads index 5 and then reads currentScene 2.
constexpr int menuScene = 0;
constexpr int gameplayScene = 1;  // scene 1, mountain

using Texts = std::vector<std::string>;

// A test first puts a working file in place or leaves that to the game, then loads a scene, and
// only after that calls the facade accessors. Results are checked twice where it matters: through
// the facade's fields and in the file itself through stored().
class GameDatabase : public datatest::DataFixture {
 protected:
  // Looks the instance up on each call and dereferences it unchecked, so a scene holding this
  // facade must be loaded first. Fetch it again after a reload instead of keeping the reference.
  DataBaseManagement& gameplay() { return *DataBaseManagement::instance; }
  UIDatabase& menu() { return *UIDatabase::instance; }
  // A fresh engine and connection on a working copy changed by `sql`.
  void restart(const std::string& sql = {}) {
    // The engine and the shared connection go before the file is overwritten. Otherwise live scene
    // objects and an open connection would still be working on a file whose contents change
    // beneath them.
    eng::Engine::reset();
    ConnectDBTest::disconnect();
    prepareWorking(sql);
  }
  // Reads on a separate read-only connection, so it shows what was committed to the file rather
  // than what a facade remembers. Values of all rows are joined by commas with no mark between
  // rows: the rows (100, 0) and (7, 8) give "100,0,7,8".
  std::string stored(const std::string& sql) {
    auto r = SqlFile(working(), true).rows(sql);
    std::string out;
    for (auto& row : r)
      for (auto& v : row) out += (out.empty() ? "" : ",") + v;
    return out;
  }
};

// --- statement texts -------------------------------------------------------------------

struct StatementCase {
  const char* what;
  int scene;
  std::function<void()> act;  // empty: the scene's start is what is traced
  Texts texts;
};

TEST_F(GameDatabase, EveryStatementTextIsExactlyAsBuilt) {
  // The lambdas look the instance up when a case runs. The table below is built before any scene
  // is loaded, and each case loads a new one, so a pointer taken here would be no use.
  auto dbm = [] { return &*DataBaseManagement::instance; };
  auto uid = [] { return &*UIDatabase::instance; };
  // One read for each ItemId that the ShopItems query before it returns, in the order of those
  // rows. They are spliced into the gameplay start between the two ShopItems queries.
  const Texts itemValues = {
      "SELECT Value FROM'StoreItems'WHERE ItemId='G0'", "SELECT Value FROM'StoreItems'WHERE ItemId='T0'",
      "SELECT Value FROM'StoreItems'WHERE ItemId='B0'", "SELECT Value FROM'StoreItems'WHERE ItemId='AR0'",
      "SELECT Value FROM'StoreItems'WHERE ItemId='SP0'"};
  Texts gameplayStart = {"PRAGMA quick_check",
                         "SELECT * FROM'CurrentTable'",
                         "SELECT BlueShark,BlackShark,WhiteShark FROM'SharkTable'WHERE Level=1",
                         "SELECT Target,Time,Effects,BlueShark,BlackShark,WhiteShark,GainCoins,GainDiamonds "
                         "FROM'LevelTable'WHERE Level=1",
                         "SELECT TotalCoins,TotalDiamonds FROM'Store'",
                         "SELECT ItemId FROM'ShopItems'"};
  gameplayStart.insert(gameplayStart.end(), itemValues.begin(), itemValues.end());
  gameplayStart.push_back("SELECT Item,UpdateLevel,ItemId FROM'ShopItems'");
  gameplayStart.push_back("SELECT TotalCoins,TotalDiamonds FROM'Store'");  // the display's own start step

  // Cases without an action check what a scene's start runs; the others check one facade call. The
  // two level choices differ on purpose: in play the update is limited to the row with the level
  // being played, while the menu's update has no condition.
  const StatementCase cases[] = {
      {"gameplay start", gameplayScene, nullptr, gameplayStart},
      {"menu start",
       menuScene,
       nullptr,
       // The facade's start, then the main menu's check of the two world covers.
       {"PRAGMA quick_check", "SELECT Item,UpdateLevel,ItemId FROM'ShopItems'",
        "SELECT TotalCoins,TotalDiamonds FROM'Store'", "SELECT Level FROM'MainTable'WHERE Scene=2",
        "SELECT Level FROM'MainTable'WHERE Scene=3"}},
      {"unlocked level",
       gameplayScene,
       [&] { dbm()->getMainLevel(2); },
       {"SELECT Level FROM'MainTable'WHERE Scene=2"}},
      {"price",
       gameplayScene,
       [&] { dbm()->getCoinsAndDiamonds("G1"); },
       {"SELECT Coins,Diamonds FROM'StoreItems'WHERE ItemId='G1'"}},
      {"item level",
       menuScene,
       [&] { uid()->getCurrentItemUpdateValue("Boat"); },
       {"SELECT UpdateLevel FROM'ShopItems'WHERE Item='Boat'"}},
      {"totals",
       gameplayScene,
       [&] { dbm()->setCoinsAndDiamonds(250, 3); },
       {"BEGIN IMMEDIATE", "UPDATE'Store' SET TotalCoins=250", "UPDATE'Store' SET TotalDiamonds=3", "COMMIT",
        "SELECT TotalCoins,TotalDiamonds FROM'Store'"}},
      {"upgrade",
       menuScene,
       [&] { uid()->setUpdateValue("Gun", 2, "G"); },
       {"BEGIN IMMEDIATE", "UPDATE'ShopItems' SET UpdateLevel=2 WHERE Item='Gun'",
        "UPDATE'ShopItems' SET ItemId='G2' WHERE Item='Gun'", "COMMIT"}},
      {"level completed",
       gameplayScene,
       [&] { dbm()->levelCompleted(); },
       {"SELECT Level FROM'MainTable'WHERE Scene=1", "UPDATE'MainTable' SET Level=2 WHERE Scene=1"}},
      {"in-play level choice",
       gameplayScene,
       [&] { dbm()->updateCurrentPlayLevel(5); },
       {"UPDATE'CurrentTable' SET Level=5 WHERE Level=1"}},
      {"menu level choice",
       menuScene,
       [&] { uid()->updateCurrentPlayLevel(7); },
       {"UPDATE'CurrentTable' SET Level=7"}},
      {"menu scene choice",
       menuScene,
       [&] { uid()->updateCurrentPlayScene(2); },
       {"UPDATE'CurrentTable' SET Scene=2"}},
      {"scene unlock",
       menuScene,
       [&] { uid()->scenUnlock(2); },
       {"SELECT Level FROM'MainTable'WHERE Scene=2", "UPDATE'MainTable' SET Level=1 WHERE Scene=2"}},
      {"all levels unlock",
       menuScene,
       [&] { uid()->levelsUnlock(3); },
       {"SELECT Level FROM'MainTable'WHERE Scene=3", "UPDATE'MainTable' SET Level=20 WHERE Scene=3"}},
  };
  for (const StatementCase& c : cases) {
    SCOPED_TRACE(c.what);
    // Each case starts from the shipped contents, because several of them write. Without this,
    // "level completed" would leave scene 1 at level 2 and later texts would depend on the order
    // of the table.
    restart();
    // The "level completed" texts name Scene=1, so the played scene is fixed here and does not
    // rest on a default.
    eng::Settings::setInt(keys::scene, 1);
    LogCapture log;
    // With an action, the scene loads untraced and tracing starts just before the call, so the
    // start's own statements stay out of the list. Without one, tracing has to be on before the
    // load.
    if (c.act) {
      loadScene(c.scene);
      log.clear();
      eng::Log::setSqlTrace(true);
      c.act();
    } else {
      eng::Log::setSqlTrace(true);
      loadScene(c.scene);
    }
    eng::Log::setSqlTrace(false);
    // The whole lists are compared, so an extra, missing or reordered statement fails the case,
    // not just a changed text.
    EXPECT_EQ(statements(log), c.texts);
  }
}

TEST_F(GameDatabase, NothingIsTracedWhileTracingIsOff) {
  prepareWorking();
  // SetUp has switched tracing off, and the capture covers both the scene start and a write. The
  // stored "1,1" then shows that the empty list comes from silence and not from statements that
  // never ran.
  LogCapture log;
  loadScene(gameplayScene);
  gameplay().setCoinsAndDiamonds(1, 1);
  EXPECT_TRUE(statements(log).empty());
  EXPECT_EQ(stored("SELECT * FROM Store"), "1,1") << "the statements ran all the same";
}

// A plain TEST without the fixture, since the builders are static and only put text together.
// Table names arrive already quoted, an empty field list becomes *, and an empty condition drops
// the WHERE. quoted() doubles each inner quote, so O'Brien's becomes 'O''Brien''s'.
TEST(QueryTexts, BuildersAndQuotingGiveTheExactTexts) {
  const std::pair<std::string, std::string> cases[] = {
      {ConnectDBTest::selectText("'LevelTable'", {}, ""), "SELECT * FROM'LevelTable'"},
      {ConnectDBTest::selectText("'LevelTable'", {}, "Level=3"), "SELECT * FROM'LevelTable'WHERE Level=3"},
      {ConnectDBTest::selectText("'Store'", {"TotalCoins", "TotalDiamonds"}, ""),
       "SELECT TotalCoins,TotalDiamonds FROM'Store'"},
      {ConnectDBTest::updateText("'MainTable'", {"Level=4", "Scene=2"}, "Scene=2"),
       "UPDATE'MainTable' SET Level=4,Scene=2 WHERE Scene=2"},
      {ConnectDBTest::updateAllText("'Store'", {"TotalCoins=9"}), "UPDATE'Store' SET TotalCoins=9"},
      {ConnectDBTest::insertText("'Store'", {"1", "2"}), "INSERT INTO'Store'VALUES (1,2)"},
      {ConnectDBTest::deleteText("'Store'", "TotalCoins=1"), "DELETE FROM 'Store' WHERE TotalCoins=1"},
      {ConnectDBTest::quoted("Gun"), "'Gun'"},
      {ConnectDBTest::quoted("SP3"), "'SP3'"},
      {ConnectDBTest::quoted("O'Brien's"), "'O''Brien''s'"},
      {ConnectDBTest::quoted("x' OR '1'='1"), "'x'' OR ''1''=''1'"},
  };
  for (auto& [built, expected] : cases) EXPECT_EQ(built, expected);
}

// The shipped Store holds the single row (100, 0). The inserted row shows up behind it on a second
// connection, which means it was committed, and the delete by TotalCoins=7 must take that row
// alone.
TEST_F(GameDatabase, InsertAndDeleteBuildersRunOnTheSharedConnection) {
  prepareWorking();
  loadScene(menuScene);
  ConnectDBTest& db = *menu().db;
  EXPECT_TRUE(db.insertFieldstoDatabse("'Store'", {"7", "8"}));
  EXPECT_EQ(stored("SELECT * FROM Store"), "100,0,7,8");
  EXPECT_TRUE(db.deleteRowfromDatabase("'Store'", "TotalCoins=7"));
  EXPECT_EQ(stored("SELECT * FROM Store"), "100,0");
}

// A quote inside a text value stays inside the value: the statement reads, never breaks out.
TEST_F(GameDatabase, AQuoteInAnItemNameStaysInsideTheValue) {
  prepareWorking();
  loadScene(menuScene);
  LogCapture log;
  EXPECT_EQ(menu().getCurrentItemUpdateValue("Gun' OR '1'='1"), 0);
  // Pasted in without doubling its quotes, this name would end the value early and give the
  // condition Item='x' OR Item<>'', which matches all five items and would set each to level 3.
  // The five zeros below rule that out.
  menu().setUpdateValue("x' OR Item<>'", 3, "G");
  EXPECT_EQ(stored("SELECT UpdateLevel FROM ShopItems"), "0,0,0,0,0");
  // The statement ran and matched nothing (a syntax error would be another failure); the
  // second write of the same change is not tried.
  EXPECT_EQ(log.count("Failure...!no row matched"), 1u);
  // The longer line also contains this shorter text, so the two counts of one together say that
  // the single failure was the unmatched row and nothing else was logged as failed.
  EXPECT_EQ(log.count("Failure...!"), 1u);
}

// --- rows --------------------------------------------------------------------------------

TEST_F(GameDatabase, ASelectThatMatchesNoRowLeavesTheDefaults) {
  prepareWorking();
  loadScene(gameplayScene);
  // The getters that return a value answer 0 when no row matches: there is no item G9, no Sword
  // and no scene 9. setUnlockLevelsValues below behaves differently, as it leaves its field alone.
  EXPECT_EQ(gameplay().getCoinsAndDiamonds("G9"), std::make_pair(0, 0));
  EXPECT_EQ(gameplay().getCurrentItemUpdateValue("Sword"), 0);
  EXPECT_EQ(gameplay().getMainLevel(9), 0);
  eng::Engine::reset();
  loadScene(menuScene);
  // A value other than 0 is planted first. Only so can "left as it was" be told apart from "set to
  // 0", and the call for scene 1 afterwards shows that a row that exists does replace it.
  menu().levelsCleared = 5;
  menu().setUnlockLevelsValues(9);
  EXPECT_EQ(menu().levelsCleared, 5) << "a scene without a row leaves the last value";
  menu().setUnlockLevelsValues(1);
  EXPECT_EQ(menu().levelsCleared, 1);
}

TEST_F(GameDatabase, ASelectThatMatchesSeveralRowsKeepsTheLastRow) {
  // Store now holds 100,0 and then 500,7, and CurrentTable gets a second row with scene 2 and
  // level 4. Each row read overwrites the one before, so the added rows win, and the level data
  // that follows is looked up for level 4.
  prepareWorking("INSERT INTO Store VALUES (500, 7); INSERT INTO CurrentTable VALUES (2, 4);");
  loadScene(gameplayScene);
  EXPECT_EQ(gameplay().getTotalCoinsAndDiamonds(), std::make_pair(500, 7));
  EXPECT_EQ(gameplay().currentScene, 2);
  EXPECT_EQ(gameplay().currentLevel, 4);
  EXPECT_EQ(gameplay().currentTarget, 6) << "level 4's row";
  EXPECT_EQ(GameUI::instance->totalCoins, 500);
}

TEST_F(GameDatabase, WithoutACurrentRowTheLevelIsZeroAndEveryFigureStaysZero) {
  // With no row to read, the level stays 0, and the lookups by level find nothing either. That
  // must not count as an error: the start goes on to the totals, which is why 100 coins are still
  // expected.
  prepareWorking("DELETE FROM CurrentTable;");
  LogCapture log;
  loadScene(gameplayScene);
  EXPECT_EQ(gameplay().currentLevel, 0);
  EXPECT_EQ(gameplay().currentTarget + gameplay().currentTime + gameplay().targetBlueSharks, 0);
  EXPECT_EQ(SharkSpawner::instance->dbB + SharkSpawner::instance->dbBL + SharkSpawner::instance->dbW, 0);
  EXPECT_EQ(GameUI::instance->bonusCoins, 0);
  EXPECT_EQ(gameplay().totalCoins, 100) << "the rest of the start still ran";
  EXPECT_EQ(log.count("failed in start"), 0u);
}

TEST_F(GameDatabase, MissingShopRowsGiveValueZeroAndTheOthersKeepTheirPlace) {
  // The substr expression swaps the last character of each code for 2, so AR0 becomes AR2 and the
  // prefix may be one or two letters long. Spear's row is then deleted, leaving four items at
  // level 2.
  prepareWorking(
      "UPDATE ShopItems SET UpdateLevel=2, ItemId=substr(ItemId,1,length(ItemId)-1)||'2';"
      "DELETE FROM ShopItems WHERE Item='Spear';");
  loadScene(gameplayScene);
  // The values are matched to items, not to positions that must all exist: the four remaining rows
  // give their level 2 values and the absent Spear gives 0. The name, code and level lists simply
  // hold four entries, in row order.
  EXPECT_EQ(gameplay().gunUpdatedValue, 2);
  EXPECT_EQ(gameplay().timeUpdatedValue, 5400);
  EXPECT_EQ(gameplay().boatUpdatedValue, 10);
  EXPECT_EQ(gameplay().arrowUpdateValue, 2);
  EXPECT_EQ(gameplay().spearUpdateValue, 0);
  EXPECT_EQ(gameplay().itemsName, (Texts{"Gun", "Time", "Boat", "Arrow"}));
  EXPECT_EQ(gameplay().shop->dbItemIds, (Texts{"G2", "T2", "B2", "AR2"}));
  EXPECT_EQ(gameplay().shop->updateStates, (std::vector<int32_t>{2, 2, 2, 2}));
}

// --- failures ----------------------------------------------------------------------------

TEST_F(GameDatabase, AFailingUpdateLogsFailureWithTheErrorAndReturnsFalse) {
  prepareWorking();
  loadScene(gameplayScene);
  ConnectDBTest& db = *gameplay().db;
  // Three ways for an update to fail: a table that does not exist, a value the table's CHECK
  // refuses, and an unknown column on a row that does exist. Each must return false and log
  // SQLite's own message after the prefix.
  struct Case {
    std::function<bool()> run;
    const char* line;
  } cases[] = {
      {[&] { return db.updateFieldstoDatabse("'Nope'", {"A=1"}, "B=2"); }, "Failure...!no such table: Nope"},
      {[&] { return db.updateSingleFieldtoDatabse("'Store'", {"TotalCoins=-5"}); },
       "Failure...!CHECK constraint failed: TotalCoins >= 0"},
      {[&] { return db.updateFieldstoDatabse("'Store'", {"Gold=1"}, "TotalCoins=100"); },
       "Failure...!no such column: Gold"},
  };
  for (auto& c : cases) {
    // A new capture for each case, so the count of one cannot include a line logged by the case
    // before.
    LogCapture log;
    EXPECT_FALSE(c.run()) << c.line;
    EXPECT_EQ(log.count(c.line), 1u) << c.line;
  }
  EXPECT_EQ(stored("SELECT * FROM Store"), "100,0");
}

TEST_F(GameDatabase, ARefusedCoinWriteLeavesTheDisplayOnWhatIsStored) {
  prepareWorking();
  loadScene(gameplayScene);
  LogCapture log;
  // Only the coins break the CHECK; 3 diamonds alone would be accepted. The stored 100,0 therefore
  // shows the rollback of the pair, and the displayed 100 shows that the display is filled from
  // the file and not from the arguments.
  gameplay().setCoinsAndDiamonds(-5, 3);
  EXPECT_TRUE(log.contains("Failure...!CHECK constraint failed"));
  // The two totals are one change: the refused coins take the diamonds with them.
  EXPECT_EQ(stored("SELECT * FROM Store"), "100,0");
  EXPECT_EQ(GameUI::instance->totalCoins, 100);
  EXPECT_EQ(GameUI::instance->totalDiamonds, 0);
}

TEST_F(GameDatabase, AFailedSelectRaisesToItsCaller) {
  // The menu can still start without StoreItems, because none of its start queries touch that
  // table. The failure therefore comes from the call under test. Unlike a failing update, which
  // logs and returns false, a failing select throws.
  prepareWorking("DROP TABLE StoreItems;");
  loadScene(menuScene);
  EXPECT_THROW(menu().getCoinsAndDiamonds("G0"), DatabaseError);
  ConnectDBTest::disconnect();
  EXPECT_THROW(menu().getTotalCoinsAndDiamonds(), DatabaseError) << "no connection at all";
}

struct BadFile {
  const char* what;
  std::function<void(const fs::path&)> spoil;
  const char* line;  // the clear log line
};

TEST_F(GameDatabase, ABadWorkingFileIsSaidClearlyAndTheGameRunsOn) {
  const BadFile cases[] = {
      {"damaged",
       [](const fs::path& p) {
         std::string bytes = bytesOf(p);
         // Overwrites bytes 4096 to 12287 at most and leaves the first 4096 untouched. The file
         // header survives, so SQLite still accepts the file as a database and the damage is found
         // in the contents.
         for (std::size_t i = 4096; i < bytes.size() && i < 3 * 4096; ++i)
           bytes[i] = static_cast<char>(i * 7);
         std::ofstream(p, std::ios::binary | std::ios::trunc) << bytes;
       },
       "is damaged"},
      {"missing table", [](const fs::path& p) { SqlFile(p).exec("DROP TABLE LevelTable;"); },
       "DataBaseManagement on 'Database' failed in start: game database query failed: no such table: "
       "LevelTable"},
      {"not a database",
       [](const fs::path& p) {
         // The fixed seed gives the same bytes on each run, so the case cannot pass or fail by
         // chance.
         std::mt19937 random(7);
         std::string bytes(8192, '\0');
         for (char& b : bytes) b = static_cast<char>(random());
         std::ofstream(p, std::ios::binary | std::ios::trunc) << bytes;
       },
       "cannot be read; game database query failed: file is not a database"},
      {"read-only",
       [](const fs::path& p) { fs::permissions(p, fs::perms::owner_read | fs::perms::group_read); },
       "is read-only; progress will not be saved"},
  };
  for (const BadFile& c : cases) {
    SCOPED_TRACE(c.what);
    restart();
    // copy_file carries over the permissions of its source, so owner write is set again before a
    // case rewrites the file. Keep the read-only case last: after it, restart() would have to
    // overwrite a file without write permission.
    fs::permissions(working(), fs::perms::owner_read | fs::perms::owner_write);
    c.spoil(working());
    // Taken after the file was spoilt, so the comparison at the end is with the bad file as the
    // game found it.
    const std::string before = bytesOf(working());
    LogCapture log;
    // Three frames are asked for and the counter must rise by exactly three, which shows that the
    // loop kept running after the facade's start failed or warned.
    const uint64_t frame = eng::Time::frameCount();
    EXPECT_NO_THROW(loadScene(gameplayScene, 3));
    EXPECT_EQ(eng::Time::frameCount(), frame + 3);
    EXPECT_TRUE(log.contains(c.line)) << "log:\n"
                                      << [&] {
                                           std::string all;
                                           for (auto& l : log.lines()) all += l + "\n";
                                           return all;
                                         }();
    EXPECT_EQ(bytesOf(working()), before) << "the player's file is never replaced";
  }
}

TEST_F(GameDatabase, AReadOnlyFileRefusesWritesAndUnlocksNothing) {
  prepareWorking();
  // The permission is taken away before the scene loads, since the connection has to be opened on
  // a file that is already read-only.
  fs::permissions(working(), fs::perms::owner_read);
  eng::Settings::setInt(keys::scene, 1);
  loadScene(gameplayScene);
  EXPECT_TRUE(ConnectDBTest::readOnly());
  EXPECT_EQ(gameplay().currentTarget, 3) << "reading still works";
  LogCapture log;
  gameplay().setCoinsAndDiamonds(900, 9);
  // The first write fails; the second of the same change is not tried.
  EXPECT_EQ(log.count("Failure...!attempt to write a readonly database"), 1u);
  EXPECT_EQ(GameUI::instance->totalCoins, 100) << "the display shows what is stored";
  // Level 1 is both the level played and the highest one unlocked, so on a writable file this call
  // would return true. The false comes from the refused write alone.
  EXPECT_FALSE(gameplay().levelCompleted()) << "no unlock was stored, so no bonus is due";
  EXPECT_EQ(stored("SELECT Level FROM MainTable WHERE Scene=1"), "1");
}

// --- the first-start copy --------------------------------------------------------------

struct CopyCase {
  eng::PlatformKind kind;
  const char* source;  // where the shipped copy lies, under the installed data directory
};

TEST_F(GameDatabase, FirstStartCopiesTheShippedFileOnceAndNeverReplacesIt) {
  const CopyCase cases[] = {{eng::PlatformKind::Desktop, "Velmorra"},
                            {eng::PlatformKind::IOS, "Raw/Velmorra"},
                            {eng::PlatformKind::Android, "Velmorra"}};  // served as the packaged asset
  // Raised before each use, so the three platforms get 701, 702 and 703 coins. A file left over
  // from an earlier pass would show the wrong number.
  int marker = 700;
  for (const CopyCase& c : cases) {
    SCOPED_TRACE(c.source + std::string(" on platform ") + std::to_string(static_cast<int>(c.kind)));
    eng::Engine::reset();
    ConnectDBTest::disconnect();
    fs::remove(working());
    // The platform's own source carries a mark; any other file would show up as 100 coins.
    const fs::path source = install_ / c.source;
    fs::create_directories(source.parent_path());
    fs::copy_file(datatest::shippedFile(), source, fs::copy_options::overwrite_existing);
    // The temporary SqlFile closes its connection at the end of this statement, so the source is
    // complete on disk before the game copies it.
    SqlFile(source).exec("UPDATE Store SET TotalCoins=" + std::to_string(++marker));
    eng::Platform::setKind(c.kind);

    LogCapture first;
    loadScene(menuScene);
    ASSERT_TRUE(fs::exists(working()));
    EXPECT_EQ(bytesOf(working()), bytesOf(source));
    EXPECT_EQ(ConnectDBTest::connectedPath(), working().string());
    EXPECT_EQ(menu().totalCoins, marker);
    EXPECT_EQ(first.count("first start, copied"), 1u);

    // Play changes the working file; the next start keeps it as it is.
    menu().setCoinsAndDiamonds(5, 6);
    // Recorded after the menu's write. The second start must leave these bytes alone, and the 5
    // coins it reads show that it opened this file and not a new copy.
    const std::string played = bytesOf(working());
    eng::Engine::reset();
    LogCapture second;
    loadScene(gameplayScene);
    EXPECT_EQ(second.count("first start"), 0u);
    EXPECT_EQ(bytesOf(working()), played);
    EXPECT_EQ(gameplay().totalCoins, 5);
    // Without this, the next platform could be served from the wrong place unnoticed. With it, the
    // iOS pass finds a file only at Raw/Velmorra, and the Android pass only at Velmorra.
    fs::remove(source);
  }
}

TEST_F(GameDatabase, AShippedFileMarkedReadOnlyGivesAWritableWorkingCopy) {
  // Copying a file normally copies its permissions too, so a plain copy of this source could not
  // be written. The test checks the owner's write bit, the connection's own flag and then a real
  // write.
  fs::permissions(install_ / "Velmorra",
                  fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
  loadScene(menuScene);
  EXPECT_NE(fs::status(working()).permissions() & fs::perms::owner_write, fs::perms::none);
  EXPECT_FALSE(ConnectDBTest::readOnly());
  menu().setCoinsAndDiamonds(42, 1);
  EXPECT_EQ(stored("SELECT * FROM Store"), "42,1");
}

TEST_F(GameDatabase, AMissingOrBrokenShippedCopyIsSaidAndLeavesNoWorkingFile) {
  // The cases run in this order on one installation: the first removes the shipped file, the
  // second writes a text file in its place. Neither may leave a working file, or the next pass
  // would no longer be a first start.
  const std::pair<const char*, std::function<void()>> cases[] = {
      {"cannot read the shipped copy", [&] { fs::remove(install_ / "Velmorra"); }},
      {"is not a database; nothing copied",
       [&] { std::ofstream(install_ / "Velmorra", std::ios::trunc) << "<html>not found</html>"; }},
  };
  for (auto& [line, spoil] : cases) {
    SCOPED_TRACE(line);
    eng::Engine::reset();
    ConnectDBTest::disconnect();
    spoil();
    LogCapture log;
    EXPECT_NO_THROW(loadScene(gameplayScene, 2));
    EXPECT_TRUE(log.contains(line));
    EXPECT_TRUE(log.contains("no file at " + working().string()));
    EXPECT_TRUE(
        log.contains("DataBaseManagement on 'Database' failed in start: game database query failed: no game "
                     "database is open"));
    EXPECT_FALSE(fs::exists(working())) << "a later start can still copy a good file";
  }
}

// Without a usable writable data directory, or with a working copy that cannot be read at
// all, the levels stay playable on the shipped file, opened read-only, and the player is told
// that progress cannot be saved; an unreadable working copy is left as it was.
TEST_F(GameDatabase, AnUnusableDataDirectoryOrUnreadableWorkingCopyPlaysTheShippedCopyReadOnly) {
  // The case before may have left a directory under the working file's name, which a stream cannot
  // open for writing. It is removed whole before the new file is written.
  const auto replaceWorking = [&](std::string bytes) {
    fs::remove_all(working());
    fs::create_directories(data_);
    std::ofstream(working(), std::ios::binary | std::ios::trunc) << bytes;
  };
  const std::pair<const char*, std::function<void()>> cases[] = {
      {"the data directory lies under a file",
       [&] {
         // A regular file stands where a parent directory would have to be, so the data directory
         // can be neither found nor created.
         std::ofstream(root_ / "a-file").close();
         eng::Platform::setPersistentDataPath((root_ / "a-file" / "data").string());
       }},
      {"a directory stands where the working copy goes", [&] { fs::create_directories(working()); }},
      {"the working copy is no database", [&] { replaceWorking(std::string(8192, '\x5a')); }},
      {"the working copy is cut short after its first page",
       [&] { replaceWorking(bytesOf(install_ / "Velmorra").substr(0, 4096)); }},
  };
  const fs::path shipped = install_ / "Velmorra";
  const std::string shippedBytes = bytesOf(shipped);
  for (auto& [what, spoil] : cases) {
    SCOPED_TRACE(what);
    eng::Engine::reset();
    ConnectDBTest::disconnect();
    // Undoes the path set by the first case. It has to come before spoil(), which may set the path
    // again.
    eng::Platform::setPersistentDataPath(data_.string());
    spoil();
    // Only the last two cases leave a regular file of the player's. In the first there is none and
    // in the second a directory has its name, so there are no bytes to compare afterwards.
    const bool playersFile = fs::is_regular_file(working());
    const std::string before = playersFile ? bytesOf(working()) : std::string();
    eng::Settings::setInt(keys::scene, 1);
    LogCapture log;
    loadScene(gameplayScene, 2);
    EXPECT_TRUE(log.contains("playing on the shipped copy " + shipped.string() + ", read-only"));
    EXPECT_EQ(ConnectDBTest::connectedPath(), shipped.string());
    EXPECT_TRUE(ConnectDBTest::readOnly());
    EXPECT_EQ(gameplay().currentLevel, 1) << "the level is read and playable";
    EXPECT_EQ(gameplay().currentTarget, 3);
    EXPECT_TRUE(ProgressNotice::raised());
    EXPECT_NE(eng::World::get().find("ProgressNotice/Banner"), nullptr);
    // Both calls would write on a normal working copy. They are made here to show that not even an
    // attempted save reaches the installed file.
    gameplay().setCoinsAndDiamonds(900, 9);
    EXPECT_FALSE(gameplay().levelCompleted());
    EXPECT_EQ(bytesOf(shipped), shippedBytes) << "the installation never changes";
    if (playersFile) {
      EXPECT_EQ(bytesOf(working()), before) << "the player's file is left for them";
    }
  }
}

TEST_F(GameDatabase, AnEmptyWorkingFileLeftByAFailedStartIsFilledFromTheShippedCopy) {
  // Creates a file of zero bytes. SQLite opens such a file as a valid database without tables, so
  // checking only that the file exists or opens would keep it and leave the game without data.
  std::ofstream(working()).close();
  loadScene(menuScene);
  EXPECT_EQ(bytesOf(working()), bytesOf(datatest::shippedFile()));
  EXPECT_EQ(menu().totalCoins, 100);
}

TEST_F(GameDatabase, ALaterSceneOpensItsOwnConnectionAndReplacesTheShared) {
  loadScene(menuScene);
  const fs::path other = root_ / "other";
  fs::create_directories(other);
  fs::copy_file(datatest::shippedFile(), other / "Velmorra");
  SqlFile(other / "Velmorra").exec("UPDATE Store SET TotalCoins=321");
  eng::Platform::setPersistentDataPath(other.string());
  // There is no disconnect here, unlike in restart(): the first connection is still open on the
  // old directory, and the new scene has to replace it by itself. The 321 coins exist only in the
  // other file.
  eng::Engine::reset();
  loadScene(menuScene);
  EXPECT_EQ(ConnectDBTest::connectedPath(), (other / "Velmorra").string());
  EXPECT_EQ(menu().totalCoins, 321);
}

// --- gameplay facade -------------------------------------------------------------------

TEST_F(GameDatabase, GameplayStartPushesTheLevelIntoTheScene) {
  prepareWorking("UPDATE CurrentTable SET Scene=1, Level=11;");
  loadScene(gameplayScene);
  DataBaseManagement& d = gameplay();
  EXPECT_EQ(d.getLevel(), 11);
  EXPECT_EQ(d.getTarget(), 13);
  EXPECT_EQ(d.getTime(), 41400);
  EXPECT_EQ(d.currentEffect, 5);
  // The three targets 8, 3 and 2 add up to the level's target of 13. The spawner receives a
  // separate and larger set of 10, 5 and 3, so the two must not be swapped.
  EXPECT_EQ(std::vector<int>({d.targetBlueSharks, d.targetBlackSharks, d.targetWhiteSharks}),
            std::vector<int>({8, 3, 2}));
  EXPECT_EQ(std::vector<int>(
                {SharkSpawner::instance->dbB, SharkSpawner::instance->dbBL, SharkSpawner::instance->dbW}),
            std::vector<int>({10, 5, 3}));
  EXPECT_EQ(GameUI::instance->bonusCoins, 600);
  EXPECT_EQ(GameUI::instance->bonusDiamonds, 4);
  EXPECT_EQ(d.itemsID, (Texts{"G0", "T0", "B0", "AR0", "SP0"}));
  EXPECT_EQ(d.shop->totalCoins, 100);
}

struct CompletionCase {
  // unlocked goes into MainTable for scene 2 and played into CurrentTable; after is what MainTable
  // should hold for that scene once the call is done.
  int unlocked, played;
  bool unlocks;
  int after;
};

// An unlock needs the played level to equal the unlocked one and to be above 0; the stored level
// then rises by one. Finishing level 20 stores 21, so a second finish of level 20 no longer
// matches and returns false.
TEST_F(GameDatabase, LevelCompletedUnlocksOnlyFromTheHighestUnlockedLevel) {
  const CompletionCase cases[] = {
      {7, 3, false, 7},     // a replay of an earlier level
      {3, 3, true, 4},      // the frontier level
      {20, 20, true, 21},   // the last level
      {21, 20, false, 21},  // the last level again
      {0, 0, false, 0},     // no level chosen in a locked scene
  };
  for (const CompletionCase& c : cases) {
    SCOPED_TRACE("unlocked " + std::to_string(c.unlocked) + ", played " + std::to_string(c.played));
    restart("UPDATE MainTable SET Level=" + std::to_string(c.unlocked) + " WHERE Scene=2;" +
            "UPDATE CurrentTable SET Scene=2, Level=" + std::to_string(c.played) + ";");
    eng::Settings::setInt(keys::scene, 2);
    loadScene(gameplayScene);
    EXPECT_EQ(gameplay().levelCompleted(), c.unlocks);
    // Reads all three scenes, so a write to the wrong one shows as well. For 3 unlocked and 3
    // played the text is "1,4,0", with scenes 1 and 3 as shipped.
    EXPECT_EQ(stored("SELECT Level FROM MainTable ORDER BY Scene"), "1," + std::to_string(c.after) + ",0");
  }
}

TEST_F(GameDatabase, NextButtonReadsTheUnlockedLevelOfThePlayedScene) {
  prepareWorking("UPDATE MainTable SET Level=9 WHERE Scene=3;");
  // The played scene is given through the setting alone, and CurrentTable stays as shipped.
  // levelsCleared is still 0 after the start and is only read when the button is clicked.
  eng::Settings::setInt(keys::scene, 3);
  loadScene(gameplayScene);
  EXPECT_EQ(gameplay().levelsCleared, 0);
  gameplay().nextButtonClicked();
  EXPECT_EQ(gameplay().levelsCleared, 9);
  EXPECT_EQ(gameplay().getUnlockLevelValue(2), 0) << "a locked scene";
}

TEST_F(GameDatabase, TheInPlayLevelWindowChangesOnlyTheLevelBeingPlayed) {
  prepareWorking("UPDATE CurrentTable SET Scene=3, Level=4;");
  loadScene(gameplayScene);
  gameplay().updateCurrentPlayLevel(6);
  EXPECT_EQ(stored("SELECT * FROM CurrentTable"), "3,6");
}

TEST_F(GameDatabase, UpdateItemRaisesOneLevelAndKeepsThisLevelsBonus) {
  prepareWorking("UPDATE ShopItems SET UpdateLevel=1, ItemId='B1' WHERE Item='Boat';");
  loadScene(gameplayScene);
  EXPECT_EQ(gameplay().boatUpdatedValue, 5);
  // Raises the level from 1 to 2 and writes the matching code, the item's prefix followed by the
  // level. The bonus of 5 was read at the scene's start, so it becomes 10 only after a reload.
  gameplay().updateItem("Boat");
  EXPECT_EQ(stored("SELECT UpdateLevel, ItemId FROM ShopItems WHERE Item='Boat'"), "2,B2");
  EXPECT_EQ(gameplay().getCurrentItemUpdateValue("Boat"), 2);
  EXPECT_EQ(gameplay().boatUpdatedValue, 5) << "the new value counts from the next scene on";
  eng::Engine::reset();
  loadScene(gameplayScene);
  EXPECT_EQ(gameplay().boatUpdatedValue, 10);
}

TEST_F(GameDatabase, UpdateItemOfEachItemWritesItsCode) {
  prepareWorking();
  loadScene(menuScene);
  // One upgrade each takes all items from 0 to 1, and the second one for Gun gives G2. Arrow and
  // Spear have two-letter codes, so a code cannot be built from the first letter of the name.
  for (const char* item : {"Gun", "Time", "Boat", "Arrow", "Spear"}) menu().updateItem(item);
  menu().updateItem("Gun");
  EXPECT_EQ(stored("SELECT ItemId FROM ShopItems"), "G2,T1,B1,AR1,SP1");
  EXPECT_EQ(menu().getCoinsAndDiamonds("G2"), std::make_pair(1500, 5));
}

TEST_F(GameDatabase, UpdateItemIgnoresUnknownNamesAndFullyUpgradedItems) {
  prepareWorking("UPDATE ShopItems SET UpdateLevel=3, ItemId='G3' WHERE Item='Gun';");
  loadScene(gameplayScene);
  // One snapshot covers both calls. The unknown name must not even run a query, while for the item
  // at level 3 only the log line and the unchanged file are checked.
  const std::string before = bytesOf(working());
  LogCapture log;
  eng::Log::setSqlTrace(true);
  gameplay().updateItem("Sword");
  EXPECT_TRUE(statements(log).empty()) << "an unknown name does nothing";
  gameplay().updateItem("Gun");
  EXPECT_TRUE(log.contains("Gun is already fully upgraded"));
  EXPECT_EQ(bytesOf(working()), before);
}

TEST_F(GameDatabase, SetCoinsAndDiamondsRefreshesEveryDisplayOfTheTotals) {
  prepareWorking();
  loadScene(gameplayScene);
  gameplay().setCoinsAndDiamonds(321, 4);
  EXPECT_EQ(stored("SELECT * FROM Store"), "321,4");
  EXPECT_EQ(
      std::vector<int>({gameplay().totalCoins, GameUI::instance->totalCoins, gameplay().shop->totalCoins}),
      std::vector<int>({321, 321, 321}));
  EXPECT_EQ(std::vector<int>(
                {gameplay().totalDiamonds, GameUI::instance->totalDiamonds, gameplay().shop->totalDiamonds}),
            std::vector<int>({4, 4, 4}));

  // The same totals again still write both and refresh.
  GameUI::instance->totalCoins = -1;
  LogCapture log;
  eng::Log::setSqlTrace(true);
  gameplay().setCoinsAndDiamonds(321, 4);
  // The five are BEGIN IMMEDIATE, the two updates, COMMIT and the select that refreshes the
  // displays. Equal totals are not skipped, and the planted -1 is replaced by the value read back.
  EXPECT_EQ(statements(log).size(), 5u) << "both writes inside their transaction, then the read";
  EXPECT_EQ(GameUI::instance->totalCoins, 321);

  eng::Engine::reset();
  loadScene(menuScene);
  menu().setCoinsAndDiamonds(1000, 12);
  EXPECT_EQ(menu().totalCoinsText->text, "1000");
  EXPECT_EQ(menu().totalDiamondsText->text, "12");
  EXPECT_EQ(menu().totalCoins, 1000);
}

// --- menu facade -----------------------------------------------------------------------

TEST_F(GameDatabase, TheMenusLevelAndSceneChoiceIsWhatTheGameplaySceneReads) {
  prepareWorking();
  loadScene(menuScene);
  EXPECT_EQ(menu().totalCoinsText->text, "100");
  menu().updateCurrentPlayLevel(7);
  menu().updateCurrentPlayScene(2);
  // Drops the menu scene, so the choice can reach the gameplay scene only through the database.
  // Level 7 then brings its own target of 9 and 8 blue sharks for the spawner.
  eng::Engine::reset();
  loadScene(5);  // scene 2 on the island
  EXPECT_EQ(gameplay().currentScene, 2);
  EXPECT_EQ(gameplay().currentLevel, 7);
  EXPECT_EQ(gameplay().currentTarget, 9);
  EXPECT_EQ(SharkSpawner::instance->dbB, 8);
}

struct UnlockCase {
  const char* what;
  std::function<void(UIDatabase&)> act;
  const char* levels;  // MainTable.Level of scenes 1, 2, 3 afterwards
};

TEST_F(GameDatabase, UnlocksSetTheLevelButNeverLowerProgress) {
  const UnlockCase cases[] = {
      {"buy scene 2", [](UIDatabase& m) { m.scenUnlock(2); }, "5,1,21"},
      {"buy scene 1 again", [](UIDatabase& m) { m.scenUnlock(1); }, "5,0,21"},
      {"all levels of scene 1", [](UIDatabase& m) { m.levelsUnlock(1); }, "20,0,21"},
      {"all levels of a finished scene", [](UIDatabase& m) { m.levelsUnlock(3); }, "5,0,21"},
  };
  for (const UnlockCase& c : cases) {
    SCOPED_TRACE(c.what);
    // Starts from 5, 0 and 21: a scene in progress, a locked one and a finished one. Buying a
    // scene asks for 1 and unlocking its levels asks for 20, but the write happens only when that
    // is higher, so 5 and 21 survive.
    restart("UPDATE MainTable SET Level=5 WHERE Scene=1; UPDATE MainTable SET Level=21 WHERE Scene=3;");
    loadScene(menuScene);
    c.act(menu());
    EXPECT_EQ(stored("SELECT Level FROM MainTable ORDER BY Scene"), c.levels);
  }
}

TEST_F(GameDatabase, UnlockSceneLiftsTheCoverOnlyOfAnUnlockedSceneTwoOrThree) {
  prepareWorking();
  loadScene(menuScene);
  UIDatabase& m = menu();
  eng::GameObject* cover2 = m.blankScreen2.get();
  // The button is a component of the cover's parent, so hiding the cover does not enable it;
  // unlockScene has to do both.
  eng::Button* button2 = cover2->parent()->getComponent<eng::Button>();
  // In order: cover 2 shown, button 2 usable, cover 3 shown, weapons offer shown.
  auto state = [&] {
    return std::vector<bool>{m.blankScreen2->activeSelf(), button2->interactable,
                             m.blankScreen3->activeSelf(), m.unlockAllWeaponsButton->activeSelf()};
  };
  const std::vector<bool> locked = {true, false, true, true};
  // Scene 1 is unlocked in the shipped file but has no cover to lift, and scene 4 has no row.
  // Neither call may change anything, just like those for the locked scenes 2 and 3.
  for (int scene : {1, 2, 3, 4}) m.unlockScene(scene);
  EXPECT_EQ(state(), locked) << "locked scenes keep their covers";

  // Written behind the facade's back on a separate connection. unlockScene reads the level on each
  // call, so it sees the change, but it acts only on the scene it is given: the call for 3 changes
  // nothing, the one for 2 does.
  SqlFile(working()).exec("UPDATE MainTable SET Level=1 WHERE Scene=2;");
  m.unlockScene(3);
  EXPECT_EQ(state(), locked);
  m.unlockScene(2);
  EXPECT_EQ(state(), (std::vector<bool>{false, true, true, false}));
}

TEST_F(GameDatabase, UnlockOffersCloseOnUnlock) {
  prepareWorking();
  loadScene(menuScene);
  // Each unlock closes its own offer: buying a scene hides the weapons button and leaves the
  // levels button, which the second call hides. Scene 3 goes from 0 to 1 and then to 20.
  menu().scenUnlock(3);
  EXPECT_FALSE(menu().unlockAllWeaponsButton->activeSelf());
  EXPECT_TRUE(menu().unlockAllLevelsButton->activeSelf());
  menu().levelsUnlock(3);
  EXPECT_FALSE(menu().unlockAllLevelsButton->activeSelf());
  EXPECT_EQ(menu().getUnlockLevelValue(3), 20);
}

// --- play state --------------------------------------------------------------------------

TEST_F(GameDatabase, ANewGameplaySceneStartsAFreshPlayState) {
  prepareWorking();
  loadScene(gameplayScene);
  GameUI& first = *GameUI::instance;
  EXPECT_EQ(first.totalLifes, 3);
  EXPECT_TRUE(first.gamePaused) << "paused under the target popup";
  EXPECT_FALSE(first.hitted || first.playerDead || first.gameCantinuePanelShow || first.HideOverlap);
  // Leaves the old scene in a finished state, so that any of these values carried over into the
  // next scene would show.
  first.gameOver = true;
  first.totalGain = 4;
  first.earnedCoins = 35;
  first.totalLifes = 0;
  // Changes scene the way a running game does, without Engine::reset, so nothing but the scene
  // change itself can clear the state. After the frames below, first must not be used; the
  // instance is fetched again.
  eng::SceneManager::loadScene(gameplayScene);
  eng::Engine::frames(2);
  ASSERT_TRUE(GameUI::instance);
  GameUI& fresh = *GameUI::instance;
  EXPECT_FALSE(fresh.gameOver);
  EXPECT_EQ(fresh.totalGain, 0);
  EXPECT_EQ(fresh.earnedCoins, 0);
  EXPECT_EQ(fresh.totalLifes, 3);
  EXPECT_EQ(fresh.bonusCoins, 100) << "level 1's reward, pushed in by the data facade";
  EXPECT_EQ(fresh.totalCoins, 100);
}

}  // namespace
