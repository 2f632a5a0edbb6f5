/*
 * Turns the game's questions about levels, totals and items into selects and updates on the query
 * layer, and brings the numbers that come back into the ranges the game accepts. The single-value
 * reads walk a RowReader to its end and keep the last row, so a missing row leaves the starting
 * value in place. Paired writes run two updates inside a Transaction and take their result from
 * its commit. Nothing is cached between calls: the caller passes in the connection, and a later
 * read asks the database again.
 */
#include "data/DataQueries.h"

#include <algorithm>

#include "data/Amounts.h"
#include "data/ConnectDBTest.h"
#include "data/RowReader.h"
#include "engine/log.h"

namespace {
const char* const shopItems = "'ShopItems'";
const char* const storeItems = "'StoreItems'";
const char* const mainTable = "'MainTable'";
const char* const storeTable = "'Store'";

std::string num(int v) { return std::to_string(v); }

// Damage the file check cannot see (a row missing, a row too many), said once a connection.
void sayDamaged(const std::string& what) {
  // The message itself is the key, so each different row count or item id is logged once of its
  // own.
  if (RowReader::firstReport(what)) eng::Log::error("game database: " + what + " (the database is damaged)");
}

}  // namespace

std::string_view DataQueries::itemCode(std::string_view itemName) {
  static const std::pair<std::string_view, std::string_view> codes[] = {
      {"Gun", "G"}, {"Time", "T"}, {"Boat", "B"}, {"Spear", "SP"}, {"Arrow", "AR"}};
  for (auto& [name, code] : codes)
    if (name == itemName) return code;
  // An empty code is how raiseItem() recognises an unknown name before it touches the database.
  return {};
}

std::optional<int32_t> DataQueries::unlockedLevel(ConnectDBTest& db, int scene) {
  // Stays empty without a row, which keeps a scene that is missing apart from one stored as locked
  // (0).
  std::optional<int32_t> level;
  RowReader r = db.fetchFromDatabase(mainTable, {"Level"}, "Scene=" + num(scene));
  while (r.read()) level = r.getInt32(0, 0, maxUnlockedLevel);
  r.close();
  return level;
}

bool DataQueries::setUnlockedLevel(ConnectDBTest& db, int scene, int level) {
  // The level is written as given; the clamp to 0..maxUnlockedLevel happens only when it is read
  // back.
  return db.updateFieldstoDatabse(mainTable, {"Level=" + num(level)}, "Scene=" + num(scene));
}

std::pair<int32_t, int32_t> DataQueries::totals(ConnectDBTest& db) {
  std::pair<int32_t, int32_t> t{0, 0};
  // Rows are counted because the loop keeps only the last one and would hide a surplus.
  int rows = 0;
  RowReader r = db.fetchFromDatabase(storeTable, {"TotalCoins", "TotalDiamonds"});
  while (r.read()) {
    t = {r.getInt32(0, 0, Amounts::maxTotal), r.getInt32(1, 0, Amounts::maxTotal)};
    ++rows;
  }
  r.close();
  // The write of the totals sets every row, so it is refused while there is not one row.
  if (rows != 1) sayDamaged("'Store' holds " + num(rows) + " rows, not one; the totals are not stored");
  // The last row's totals are returned even after damage was reported; without a row they are (0,
  // 0).
  return t;
}

bool DataQueries::setTotals(ConnectDBTest& db, int coins, int diamonds) {
  // Totals saturate; a negative one is the caller's fault and the table refuses it.
  coins = std::min(coins, Amounts::maxTotal);
  diamonds = std::min(diamonds, Amounts::maxTotal);
  // The two updates are not checked one by one; commit() gives the single answer for the pair.
  ConnectDBTest::Transaction both("the coin and diamond totals");
  db.updateSingleFieldtoDatabse(storeTable, {"TotalCoins=" + num(coins)});
  db.updateSingleFieldtoDatabse(storeTable, {"TotalDiamonds=" + num(diamonds)});
  return both.commit();
}

int32_t DataQueries::itemLevel(ConnectDBTest& db, const std::string& itemName) {
  int32_t level = 0;
  RowReader r = db.fetchFromDatabase(shopItems, {"UpdateLevel"}, "Item=" + ConnectDBTest::quoted(itemName));
  while (r.read()) level = r.getInt32(0, 0, maxItemLevel);
  r.close();
  return level;
}

std::optional<std::pair<int32_t, int32_t>> DataQueries::storedPrice(ConnectDBTest& db,
                                                                    const std::string& itemId) {
  std::optional<std::pair<int32_t, int32_t>> p;
  RowReader r =
      db.fetchFromDatabase(storeItems, {"Coins", "Diamonds"}, "ItemId=" + ConnectDBTest::quoted(itemId));
  while (r.read()) p = {r.getInt32(0, 0, Amounts::maxTotal), r.getInt32(1, 0, Amounts::maxTotal)};
  r.close();
  if (!p) sayDamaged("'StoreItems' has no row for '" + itemId + "'; it is not sold");
  return p;
}

std::pair<int32_t, int32_t> DataQueries::price(ConnectDBTest& db, const std::string& itemId) {
  // A missing row and a stored price of zero look alike here; a caller that must tell them apart
  // needs storedPrice().
  return storedPrice(db, itemId).value_or(std::pair<int32_t, int32_t>{0, 0});
}

int32_t DataQueries::itemValue(ConnectDBTest& db, const std::string& itemId) {
  int32_t value = 0;
  RowReader r = db.fetchFromDatabase(storeItems, {"Value"}, "ItemId=" + ConnectDBTest::quoted(itemId));
  while (r.read()) value = r.getInt32(0, 0, Amounts::maxItemValue);
  r.close();
  // A missing row gives 0 too, and unlike storedPrice() it is not reported here.
  return value;
}

bool DataQueries::setItemLevel(ConnectDBTest& db, const std::string& itemName, int level,
                               const std::string& code) {
  // Built once so that both updates address the same item.
  const std::string where = "Item=" + ConnectDBTest::quoted(itemName);
  ConnectDBTest::Transaction both("the upgrade of " + itemName);
  db.updateFieldstoDatabse(shopItems, {"UpdateLevel=" + num(level)}, where);
  // The id is the item code followed by the level: code "G" at level 2 is stored as "G2". Callers
  // therefore pass the bare code.
  db.updateFieldstoDatabse(shopItems, {"ItemId=" + ConnectDBTest::quoted(code + num(level))}, where);
  return both.commit();
}

void DataQueries::readShopItems(ConnectDBTest& db, std::vector<std::string>& names,
                                std::vector<int32_t>& levels, std::vector<std::string>& ids) {
  // Emptied before the fetch, so a failed read cannot leave old rows behind. Afterwards the same
  // index in all three lists means the same row.
  names.clear();
  levels.clear();
  ids.clear();
  RowReader r = db.fetchFromDatabase(shopItems, {"Item", "UpdateLevel", "ItemId"});
  while (r.read()) {
    names.push_back(r.getString(0));
    levels.push_back(r.getInt32(1, 0, maxItemLevel));
    ids.push_back(r.getString(2));
  }
  r.close();
}

std::vector<std::string> DataQueries::shopItemIds(ConnectDBTest& db) {
  // Sized up front, so the result has itemCount entries however many rows exist. The fetch names
  // no order; slots follow the order in which rows arrive.
  std::vector<std::string> slots(itemCount);
  std::size_t row = 0;
  RowReader r = db.fetchFromDatabase(shopItems, {"ItemId"});
  while (r.read()) {
    if (row < slots.size()) slots[row] = r.getString(0);
    // Counts on past the last slot so the warning can give the real number: with 7 rows, five are
    // kept and 7 is reported.
    ++row;
  }
  r.close();
  if (row > slots.size())
    eng::Log::warn("game database: 'ShopItems' holds " + num(static_cast<int>(row)) +
                   " rows; the items past the fifth are ignored");
  return slots;
}

int DataQueries::raiseItem(ConnectDBTest& db, const std::string& itemName) {
  const std::string_view code = itemCode(itemName);
  if (code.empty()) return 0;
  const int32_t level = itemLevel(db, itemName);
  if (level >= maxItemLevel) {
    eng::Log::warn("store: " + itemName + " is already fully upgraded; nothing raised");
    return 0;
  }
  const int next = level + 1;
  // The new level is at least 1, so 0 is free to mean failure. A "Gun" at level 1 gets level 2 and
  // id "G2", and 2 is returned; at level 3 the check above has already stopped it.
  return setItemLevel(db, itemName, next, std::string(code)) ? next : 0;
}
