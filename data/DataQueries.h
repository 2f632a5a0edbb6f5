#pragma once
// The reads and writes that both database facades share (the gameplay scene's
// DataBaseManagement and the menu's UIDatabase), each built once on the query layer.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

class ConnectDBTest;

class DataQueries {
 public:
  // The five store items by their row in 'ShopItems'.
  static constexpr int itemCount = 5;
  // Item code of a store item name ("Gun" -> "G", ..., "Spear" -> "SP"); empty for any other.
  static std::string_view itemCode(std::string_view itemName);

  // 'MainTable'.Level of a scene: the highest playable level, 0 while locked. Empty when the
  // scene has no row.
  // Stored levels outside 0..maxUnlockedLevel read as the nearest one (21: level 20 done).
  static constexpr int maxUnlockedLevel = 21;
  static std::optional<int32_t> unlockedLevel(ConnectDBTest& db, int scene);
  static bool setUnlockedLevel(ConnectDBTest& db, int scene, int level);

  // The player's totals from 'Store'; (0, 0) without a row; each within 0..Amounts::maxTotal.
  // Writing issues two statements, coins first, in one transaction (true when both are
  // stored); a total above the maximum is stored as the maximum. A table of more rows than
  // its one is damaged (said once at the read): the write, which would set every row, is
  // rolled back, so nothing is overwritten and nothing bought.
  static std::pair<int32_t, int32_t> totals(ConnectDBTest& db);
  static bool setTotals(ConnectDBTest& db, int coins, int diamonds);

  // 'ShopItems' and 'StoreItems'.
  static int32_t itemLevel(ConnectDBTest& db, const std::string& itemName);
  // The price of the next upgrade from an item id; without its row (a damaged table, said
  // once) empty, and price() reads it as (0, 0).
  static std::optional<std::pair<int32_t, int32_t>> storedPrice(ConnectDBTest& db, const std::string& itemId);
  static std::pair<int32_t, int32_t> price(ConnectDBTest& db, const std::string& itemId);
  static int32_t itemValue(ConnectDBTest& db, const std::string& itemId);
  // UpdateLevel and ItemId together, in one transaction; true when both are stored.
  static bool setItemLevel(ConnectDBTest& db, const std::string& itemName, int level,
                           const std::string& code);
  // Refills the three lists (cleared first, never replaced) from every 'ShopItems' row.
  static void readShopItems(ConnectDBTest& db, std::vector<std::string>& names, std::vector<int32_t>& levels,
                            std::vector<std::string>& ids);
  // The ItemId of the first five rows; a slot without a row stays empty.
  static std::vector<std::string> shopItemIds(ConnectDBTest& db);

  // Raises an item by one upgrade level (UpdateLevel, then ItemId). Returns the new level,
  // or 0 when nothing was raised: an unknown name, an item already fully upgraded, or a
  // write that failed.
  static int raiseItem(ConnectDBTest& db, const std::string& itemName);
  static constexpr int maxItemLevel = 3;
};

// Shows an item's new upgrade level on its store icon; the menu store and the in-play store
// share the same icon fields.
template <class StoreT>
void showItemLevel(StoreT& store, const std::string& idName, int level) {
  if (idName == "Gun")
    store.changeUpdatedImage(level, store.gunIcon.get(), store.gunImage);
  else if (idName == "Time")
    store.changeUpdatedImage(level, store.timeIcon.get(), store.timeImage);
  else if (idName == "Boat")
    store.changeUpdatedImage(level, store.boatIcon.get(), store.boatImage);
  else if (idName == "Spear")
    store.changeUpdatedImage(level, store.spearIcon.get(), store.spearImage);
  else if (idName == "Arrow")
    store.changeUpdatedImage(level, store.arrowIcon.get(), store.arrowImage);
}
