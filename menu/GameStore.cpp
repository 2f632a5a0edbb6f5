#include "menu/GameStore.h"

ENG_DEFINE_COMPONENT(GameStore) {
  b.field("totalCoins", &GameStore::totalCoins);
  b.field("totalDiamonds", &GameStore::totalDiamonds);
  b.op("setTotalCoinsAndDiamondsDisplay", &GameStore::setTotalCoinsAndDiamondsDisplay);
  b.op("refreshShopPanel", &GameStore::refreshShopPanel);
}

void GameStore::setTotalCoinsAndDiamondsDisplay(int temCoins, int tempDiamonds) {
  totalCoins = temCoins;
  totalDiamonds = tempDiamonds;
}

void GameStore::refreshShopPanel() {
  // The store's panel comes with the store work.
}

void GameStore::changeUpdatedImage(int, eng::GameObject*, const SpriteList&) {
  // Item pictures come with the store work.
}
