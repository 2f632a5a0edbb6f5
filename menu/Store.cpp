/*
 * Connects the shared store logic to the menu's data facade: the hooks forward prices, levels,
 * totals and upgrades to UIDatabase, which must exist before any of them runs. The totals are
 * copied into the store's own members and shown from there.
 */
#include "menu/Store.h"

#include "data/DataQueries.h"
#include "data/UIDatabase.h"

ENG_DEFINE_COMPONENT(Store) {
  describeStore(b);
  b.op("setTotalCoinsAndDiamondsDisplay", &Store::setTotalCoinsAndDiamondsDisplay);
  b.instance(&Store::instance);
}

void Store::start() { instance = this; }

void Store::onDestroy() {
  if (instance.get() == this) instance.reset();
}

void Store::setTotalCoinsAndDiamondsDisplay() {
  const auto [coins, diamonds] = UIDatabase::instance->getTotalCoinsAndDiamonds();
  totalCoins = coins;
  totalDiamonds = diamonds;
  showTotals();
}

std::pair<int32_t, int32_t> Store::itemPrice(const std::string& id) {
  return UIDatabase::instance->getCoinsAndDiamonds(id);
}

std::optional<std::pair<int32_t, int32_t>> Store::storedItemPrice(const std::string& id) {
  // Asks the database directly, because a purchase must tell a missing price row (empty) from a
  // real price, which the plain pair of itemPrice has no separate value for.
  return DataQueries::storedPrice(*UIDatabase::instance->db, id);
}

int32_t Store::itemLevel(const std::string& name) {
  return UIDatabase::instance->getCurrentItemUpdateValue(name);
}

int32_t Store::sceneUnlockedLevel(int scene) { return UIDatabase::instance->getUnlockLevelValue(scene); }

void Store::storeTotals(int coins, int diamonds) {
  UIDatabase::instance->setCoinsAndDiamonds(coins, diamonds);
}

void Store::raiseItem(const std::string& name) { UIDatabase::instance->updateItem(name); }

void Store::readItems() { UIDatabase::instance->setUpdateShopItems(); }
