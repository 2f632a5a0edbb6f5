#pragma once
// The item store inside a gameplay scene, twin of the menu's Store. It works through the
// gameplay data facade, which pushes the item levels and ids and the totals into it.
#include "menu/StoreBase.h"

class DataBaseManagement;

class GameStore : public StoreBase {
  ENG_COMPONENT(GameStore)

 public:
  eng::Ref<DataBaseManagement> db;  // the gameplay data facade, taken before the first frame

  void start() override;
  // Caches and shows the player's totals (called whenever they change).
  void setTotalCoinsAndDiamondsDisplay(int temCoins, int tempDiamonds);

 protected:
  std::pair<int32_t, int32_t> itemPrice(const std::string& id) override;
  std::optional<std::pair<int32_t, int32_t>> storedItemPrice(const std::string& id) override;
  int32_t itemLevel(const std::string& name) override;
  int32_t sceneUnlockedLevel(int scene) override;
  void storeTotals(int coins, int diamonds) override;
  void raiseItem(const std::string& name) override;
  void readItems() override;
  void reloadTotals() override;

 private:
  DataBaseManagement& facade();
};
