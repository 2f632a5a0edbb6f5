// The shipped game database, as the build makes it: every rule of the format and a
// progression that holds together.
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "data/DataQueries.h"
#include "data_support.h"
#include "sharks/SharkPools.h"

using datatest::SqlFile;

namespace {

using Rows = std::vector<std::vector<std::string>>;

// Throws on text that is not a number, including the "NULL" that SqlFile gives for a null column,
// so a hole in the data fails the test instead of reading as zero.
int num(const std::string& s) { return std::stoi(s); }

// Checks the built file itself, not a copy, so the connection is opened read-only and no test can
// change what the build made.
class ShippedDatabase : public ::testing::Test {
 protected:
  SqlFile db{datatest::shippedFile(), true};
  Rows rows(const std::string& sql) { return db.rows(sql); }
};

TEST_F(ShippedDatabase, EveryIntegerColumnHoldsIntegersAndEveryTextColumnText) {
  // A declared column type in an ordinary SQLite table is only a preference, and text can still be
  // stored in an integer column. So the type of each stored value is asked for, and the count of
  // wrong ones must be zero.
  const std::pair<const char*, std::vector<std::string>> integers[] = {
      {"MainTable", {"Scene", "Level"}},
      {"CurrentTable", {"Scene", "Level"}},
      {"LevelTable",
       {"Level", "Target", "Time", "Effects", "BlueShark", "BlackShark", "WhiteShark", "GainCoins",
        "GainDiamonds"}},
      {"SharkTable", {"Level", "BlueShark", "BlackShark", "WhiteShark"}},
      {"ShopItems", {"UpdateLevel"}},
      {"StoreItems", {"Coins", "Diamonds", "Value"}},
      {"Store", {"TotalCoins", "TotalDiamonds"}}};
  for (auto& [table, columns] : integers)
    for (auto& c : columns)
      EXPECT_EQ(
          db.integer("SELECT count(*) FROM " + std::string(table) + " WHERE typeof(" + c + ")<>'integer'"), 0)
          << table << "." << c;
  EXPECT_EQ(db.integer("SELECT count(*) FROM ShopItems WHERE typeof(Item)<>'text' OR typeof(ItemId)<>'text'"),
            0);
  EXPECT_EQ(db.integer("SELECT count(*) FROM StoreItems WHERE typeof(ItemId)<>'text'"), 0);
}

TEST_F(ShippedDatabase, SceneOneStartsUnlockedAndTheOthersLocked) {
  EXPECT_EQ(rows("SELECT Scene, Level FROM MainTable ORDER BY rowid"),
            (Rows{{"1", "1"}, {"2", "0"}, {"3", "0"}}));
}

TEST_F(ShippedDatabase, CurrentTableIsOneRowOfSceneThenLevelStartingAtSceneOneLevelOne) {
  // The gameplay start reads this table with SELECT *, which returns the columns in table order,
  // so their order is part of the format.
  EXPECT_EQ(rows("SELECT name FROM pragma_table_info('CurrentTable') ORDER BY cid"),
            (Rows{{"Scene"}, {"Level"}}));
  EXPECT_EQ(rows("SELECT * FROM CurrentTable"), (Rows{{"1", "1"}}));
}

TEST_F(ShippedDatabase, LevelsOneToTwentyInRowOrderInBothLevelTables) {
  for (const char* table : {"LevelTable", "SharkTable"}) {
    // Ordered by rowid and not by Level: a gap, a duplicate or two swapped rows all break the
    // match with i + 1.
    Rows levels = rows(std::string("SELECT Level FROM ") + table + " ORDER BY rowid");
    ASSERT_EQ(levels.size(), 20u) << table;
    for (int i = 0; i < 20; ++i) EXPECT_EQ(num(levels[static_cast<std::size_t>(i)][0]), i + 1) << table;
  }
}

TEST_F(ShippedDatabase, TargetsRiseAndAreMadeOfTheKindTargets) {
  Rows r = rows("SELECT Level, Target, BlueShark, BlackShark, WhiteShark FROM LevelTable ORDER BY rowid");
  int previous = 0;
  for (auto& row : r) {
    const int target = num(row[1]);
    EXPECT_GE(target, 1) << "level " << row[0];
    // A level may not ask for more kills than its three kinds supply together. Level 11, for
    // example, asks for 13, which is 8 + 3 + 2.
    EXPECT_LE(target, num(row[2]) + num(row[3]) + num(row[4])) << "level " << row[0];
    EXPECT_GT(target, previous) << "level " << row[0];
    previous = target;
  }
}

TEST_F(ShippedDatabase, SharksOfALevelFitThePoolsCoverItsKindTargetsAndAreAllAnnounced) {
  Rows r = rows(
      "SELECT s.Level, s.BlueShark, s.BlackShark, s.WhiteShark, l.BlueShark, l.BlackShark, l.WhiteShark "
      "FROM SharkTable s JOIN LevelTable l ON l.Level = s.Level ORDER BY s.rowid");
  // The join drops a level that either table lacks and repeats one that is there twice, so the row
  // count has to be checked before the contents.
  ASSERT_EQ(r.size(), 20u);
  const int pools[3] = {SharkPools::blue, SharkPools::black, SharkPools::white};
  for (auto& row : r)
    for (int kind = 0; kind < 3; ++kind) {
      // Column 0 is the level, 1 to 3 are the sharks that swim and 4 to 6 the kills asked for,
      // both in the order blue, black, white. On level 11 the pairs are 10 for 8, 5 for 3 and 3
      // for 2.
      const int swimming = num(row[static_cast<std::size_t>(1 + kind)]);
      const int toKill = num(row[static_cast<std::size_t>(4 + kind)]);
      EXPECT_LE(swimming, pools[kind]) << "level " << row[0] << " kind " << kind;
      EXPECT_GE(swimming, toKill) << "level " << row[0] << " kind " << kind;
      // The popup names only the hunted kinds: a kind without a target does not swim.
      if (toKill == 0) {
        EXPECT_EQ(swimming, 0) << "level " << row[0] << " kind " << kind;
      }
      EXPECT_GE(toKill, 0);
    }
}

TEST_F(ShippedDatabase, TimeBudgetsLeaveFairTimePerKillAndTighten) {
  // The timer adds 3 units a frame (180 a second at 60 fps); the time offer opens at 98 %.
  Rows r = rows("SELECT Level, Target, Time FROM LevelTable ORDER BY rowid");
  // Larger than any real budget, so the first level passes the comparison with the level before.
  double previousPerKill = 1e9;
  int previousTime = 0;
  for (auto& row : r) {
    // Level 11 as an example: 41400 * 0.98 / 180 gives 225.4 seconds, and 13 kills leave about
    // 17.3 seconds for each.
    const double seconds = num(row[2]) * 0.98 / 180.0;
    const double perKill = seconds / num(row[1]);
    EXPECT_GE(perKill, 12.0) << "level " << row[0];
    EXPECT_LE(perKill, 35.0) << "level " << row[0];
    // The time per kill may only stay or shrink from level to level, while the whole budget below
    // must still grow.
    EXPECT_LE(perKill, previousPerKill) << "level " << row[0];
    EXPECT_GT(num(row[2]), previousTime) << "level " << row[0];
    previousPerKill = perKill;
    previousTime = num(row[2]);
  }
}

TEST_F(ShippedDatabase, WeatherUsesAllSixEffectCodesAndNoOther) {
  std::set<int> codes;
  for (auto& row : rows("SELECT Effects FROM LevelTable")) codes.insert(num(row[0]));
  // Comparing the sets works both ways: a code that no level uses fails just as an unknown code
  // does.
  EXPECT_EQ(codes, (std::set<int>{0, 1, 2, 3, 4, 5}));
}

TEST_F(ShippedDatabase, RewardsGrowWithTheLevel) {
  Rows r = rows("SELECT Level, GainCoins, GainDiamonds FROM LevelTable ORDER BY rowid");
  int coins = 0, diamonds = 0;
  for (auto& row : r) {
    // Coins must rise with every level. Diamonds may stay level but never fall, and there is at
    // least one from the first level on.
    EXPECT_GT(num(row[1]), coins) << "level " << row[0];
    EXPECT_GE(num(row[2]), diamonds) << "level " << row[0];
    EXPECT_GE(num(row[2]), 1) << "level " << row[0];
    coins = num(row[1]);
    diamonds = num(row[2]);
  }
}

TEST_F(ShippedDatabase, ShopItemsAreTheFiveItemsInOrderAtLevelZero) {
  // Read in rowid order because the game selects these rows without an ORDER BY, so the stored
  // order is the order in which it sees the items.
  Rows r = rows("SELECT Item, UpdateLevel, ItemId FROM ShopItems ORDER BY rowid");
  EXPECT_EQ(r, (Rows{{"Gun", "0", "G0"},
                     {"Time", "0", "T0"},
                     {"Boat", "0", "B0"},
                     {"Arrow", "0", "AR0"},
                     {"Spear", "0", "SP0"}}));
  for (auto& row : r)
    EXPECT_EQ(row[2], std::string(DataQueries::itemCode(row[0])) + row[1])
        << "the id is the code and the level";
}

TEST_F(ShippedDatabase, StoreItemsHoldEveryIdOnceWithRisingPricesAndValues) {
  // Five items with four levels each. As every expected id is also found exactly once below, the
  // total of 20 leaves no room for a stray row.
  EXPECT_EQ(db.integer("SELECT count(*) FROM StoreItems"), 20);
  for (const char* item : {"Gun", "Time", "Boat", "Arrow", "Spear"}) {
    const std::string code(DataQueries::itemCode(item));
    // The value starts at -1 so that a level 0 value of zero passes, while coins start at 0 so
    // that the first price must be at least 1.
    int coins = 0, diamonds = 0, value = -1;
    for (int level = 0; level <= 3; ++level) {
      Rows r = rows("SELECT Coins, Diamonds, Value FROM StoreItems WHERE ItemId='" + code +
                    std::to_string(level) + "'");
      ASSERT_EQ(r.size(), 1u) << code << level;
      const int c = num(r[0][0]), d = num(r[0][1]), v = num(r[0][2]);
      EXPECT_GT(v, value) << code << level << ": every upgrade must be worth having";
      // The row of a level holds the price of the step up from it, so level 3, the last, has no
      // price, and only levels 0 to 2 are compared.
      if (level < 3) {
        EXPECT_GT(c, coins) << code << level << ": the next upgrade costs more";
        EXPECT_GE(d, diamonds) << code << level;
      } else {
        EXPECT_EQ(c + d, 0) << code << ": a full upgrade has nothing left to sell";
      }
      coins = c;
      diamonds = d;
      value = v;
    }
    if (code == "G") {  // the gun's value also picks rifle model 0 to 3
      // The underscore in LIKE matches exactly one character, so this picks G0 to G3.
      EXPECT_EQ(rows("SELECT Value FROM StoreItems WHERE ItemId LIKE 'G_' ORDER BY ItemId"),
                (Rows{{"0"}, {"1"}, {"2"}, {"3"}}));
    }
  }
}

TEST_F(ShippedDatabase, ANewPlayerAffordsAFirstUpgradeAfterALevelOrTwo) {
  Rows store = rows("SELECT TotalCoins, TotalDiamonds FROM Store");
  ASSERT_EQ(store.size(), 1u);
  const int coins = num(store[0][0]), diamonds = num(store[0][1]);
  // Ids ending in 0 hold the prices of first upgrades; the cheapest in coins is the one a new
  // player can reach soonest.
  Rows cheapest =
      rows("SELECT Coins, Diamonds FROM StoreItems WHERE ItemId LIKE '%0' ORDER BY Coins LIMIT 1");
  ASSERT_EQ(cheapest.size(), 1u);
  const int price = num(cheapest[0][0]), gems = num(cheapest[0][1]);
  // The starting coins must fall short of the price, and the rewards of levels 1 and 2 added to
  // them must cover it in coins and in diamonds alike.
  EXPECT_LT(coins, price) << "nothing is free before the first level";
  const int afterTwo =
      coins + static_cast<int>(db.integer("SELECT sum(GainCoins) FROM LevelTable WHERE Level<=2"));
  const int gemsAfterTwo =
      diamonds + static_cast<int>(db.integer("SELECT sum(GainDiamonds) FROM LevelTable WHERE Level<=2"));
  EXPECT_GE(afterTwo, price);
  EXPECT_GE(gemsAfterTwo, gems);
}

}  // namespace
