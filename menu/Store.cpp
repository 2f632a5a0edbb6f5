#include "menu/Store.h"

ENG_DEFINE_COMPONENT(Store) { b.op("refreshShopPanel", &Store::refreshShopPanel); }

void Store::refreshShopPanel() {
  // The store's panel comes with the store work.
}

void Store::changeUpdatedImage(int, eng::GameObject*, const SpriteList&) {
  // Item pictures come with the store work.
}
