/*
 * Serves the shared store logic of StoreBase from the gameplay data facade: each override turns a
 * request for a price, level, total or upgrade into one call on it. Totals travel the other way
 * too, since the facade hands them in through setTotalCoinsAndDiamondsDisplay().
 */
#include "menu/GameStore.h"

#include "data/DataBaseManagement.h"
#include "data/DataQueries.h"

ENG_DEFINE_COMPONENT(GameStore) {
  describeStore(b);
  b.op("setTotalCoinsAndDiamondsDisplay", &GameStore::setTotalCoinsAndDiamondsDisplay);
}

void GameStore::start() { db = DataBaseManagement::instance; }

// Before start() has filled db, the static instance stands in; one of the two must exist, as the
// result is dereferenced.
DataBaseManagement& GameStore::facade() { return db ? *db : *DataBaseManagement::instance; }

void GameStore::setTotalCoinsAndDiamondsDisplay(int temCoins, int tempDiamonds) {
  totalCoins = temCoins;
  totalDiamonds = tempDiamonds;
  showTotals();
}

std::pair<int32_t, int32_t> GameStore::itemPrice(const std::string& id) {
  return facade().getCoinsAndDiamonds(id);
}

std::optional<std::pair<int32_t, int32_t>> GameStore::storedItemPrice(const std::string& id) {
  // Queries the database directly; unlike itemPrice(), the result can be empty.
  return DataQueries::storedPrice(*facade().db, id);
}

int32_t GameStore::itemLevel(const std::string& name) { return facade().getCurrentItemUpdateValue(name); }

int32_t GameStore::sceneUnlockedLevel(int scene) { return facade().getUnlockLevelValue(scene); }

// The facade pushes the stored totals back into this store and the display.
void GameStore::storeTotals(int coins, int diamonds) { facade().setCoinsAndDiamonds(coins, diamonds); }

void GameStore::raiseItem(const std::string& name) { facade().updateItem(name); }

void GameStore::readItems() { facade().setUpdateShopItems(); }

// The facade pushes the stored totals into this store and the display.
void GameStore::reloadTotals() { facade().setTotalCoinsAndDiamondsDisplay(); }
