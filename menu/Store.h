#pragma once
// The item store of the menu scene: upgrades of the gun, time, boat, bow and spear, bought
// through the menu data facade. Opening it re-reads the totals from the game database.
#include "menu/StoreBase.h"

class Store : public StoreBase {
  ENG_COMPONENT(Store)

 public:
  static inline eng::Ref<Store> instance;

  void start() override;
  void onDestroy() override;
  // Re-reads the totals from the game database and shows them.
  void setTotalCoinsAndDiamondsDisplay();

 protected:
  std::pair<int32_t, int32_t> itemPrice(const std::string& id) override;
  std::optional<std::pair<int32_t, int32_t>> storedItemPrice(const std::string& id) override;
  int32_t itemLevel(const std::string& name) override;
  int32_t sceneUnlockedLevel(int scene) override;
  void storeTotals(int coins, int diamonds) override;
  void raiseItem(const std::string& name) override;
  void readItems() override;
  void openingTotals() override { setTotalCoinsAndDiamondsDisplay(); }
  void afterTotalsStored() override { setTotalCoinsAndDiamondsDisplay(); }
  void reloadTotals() override { setTotalCoinsAndDiamondsDisplay(); }
};
