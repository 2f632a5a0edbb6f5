#pragma once
// The item store inside a gameplay scene, twin of the menu's Store. The gameplay data
// facade pushes the item levels and ids, the totals and the upgrade pictures into it.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/scene.h"

namespace eng {
struct Sprite;
}

class GameStore : public eng::Component {
  ENG_COMPONENT(GameStore)

 public:
  using SpriteList = std::vector<std::shared_ptr<eng::Sprite>>;

  // Icons of the five items and their pictures for upgrade levels 1 to 3.
  eng::Ref<eng::GameObject> gunIcon, timeIcon, boatIcon, arrowIcon, spearIcon;
  SpriteList gunImage, timeImage, boatImage, arrowImage, spearImage;
  // Upgrade level and current ItemId of each item, in 'ShopItems' row order.
  std::vector<int32_t> updateStates;
  std::vector<std::string> dbItemIds;
  int totalCoins = 0;
  int totalDiamonds = 0;

  // Caches and shows the player's totals (called whenever they change).
  void setTotalCoinsAndDiamondsDisplay(int temCoins, int tempDiamonds);
  // Re-reads the items after a purchase and redraws the list.
  void refreshShopPanel();
  // Shows picture status - 1 of updateImages on an item's icon (status 1 to 3).
  void changeUpdatedImage(int status, eng::GameObject* iconObject, const SpriteList& updateImages);
};
