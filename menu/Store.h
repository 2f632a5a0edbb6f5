#pragma once
// The menu scene's item store. The menu data facade pushes the item levels and ids and
// the upgrade pictures into it.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/scene.h"

namespace eng {
struct Sprite;
}

class Store : public eng::Component {
  ENG_COMPONENT(Store)

 public:
  using SpriteList = std::vector<std::shared_ptr<eng::Sprite>>;

  // Icons of the five items and their pictures for upgrade levels 1 to 3.
  eng::Ref<eng::GameObject> gunIcon, timeIcon, boatIcon, arrowIcon, spearIcon;
  SpriteList gunImage, timeImage, boatImage, arrowImage, spearImage;
  // Upgrade level and current ItemId of each item, in 'ShopItems' row order.
  std::vector<int32_t> updateStates;
  std::vector<std::string> dbItemIds;

  // Re-reads the items after a purchase and redraws the list.
  void refreshShopPanel();
  // Shows picture status - 1 of updateImages on an item's icon (status 1 to 3).
  void changeUpdatedImage(int status, eng::GameObject* iconObject, const SpriteList& updateImages);
};
