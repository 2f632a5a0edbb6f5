#pragma once
// What the menu's Store and the in-play GameStore share: the five item buttons with their
// level marks and icons, the selected item's detail panel with the price of its next
// upgrade, the locks of the spear and the bow, and buying. The twins differ in the data
// facade they go through (the hooks below) and in how the totals reach them.
#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/scene.h"
#include "engine/sequence.h"

namespace eng {
struct AudioClip;
class AudioSource;
class Image;
class Scrollbar;
struct Sprite;
class Text;
}  // namespace eng

class StoreBase : public eng::Component {
 public:
  using SpriteList = std::vector<std::shared_ptr<eng::Sprite>>;
  static constexpr int itemCount = 5;
  // The items in list and 'ShopItems' order.
  static constexpr std::array<const char*, itemCount> itemNames{"Gun", "Time", "Boat", "Arrow", "Spear"};

  // Item buttons in list order: children 0-2 the level marks, child 3 the identifier text.
  std::vector<eng::Ref<eng::GameObject>> storeItems;
  SpriteList gunImage, timeImage, boatImage, arrowImage, spearImage;  // icons for levels 1-3
  eng::Ref<eng::GameObject> gunIcon, timeIcon, boatIcon, arrowIcon, spearIcon;
  std::vector<int32_t> updateStates;   // upgrade level per item (from the facade)
  std::vector<std::string> dbItemIds;  // current identifier per item (from the facade)
  eng::Ref<eng::Text> showPanelTitleTex;
  eng::Ref<eng::Text> BuyButtonId;  // the selected item's name
  eng::Ref<eng::Text> showPanelInformation;
  eng::Ref<eng::GameObject> tempHoldingItem;  // identifier text of the selected item
  int buyCoins = 0, buyDiamonds = 0;
  eng::Ref<eng::Text> coinsShowText, diamondShowText;
  int totalCoins = 0, totalDiamonds = 0;
  eng::Ref<eng::Text> totalCoinsDisplay, totalDiamondsDisplay;
  eng::Ref<eng::GameObject> buyPanel, successPanel, lockPanel;
  eng::Ref<eng::GameObject> coinsError, diamondsError;
  eng::Ref<eng::Scrollbar> storeScrollBar;
  bool setZero = false;
  // The answer to a purchase: the detail panel flashes, a chime plays and the item's level
  // line shows its new level.
  eng::Ref<eng::Text> itemLevelText;  // "LEVEL n OF 3" of the selected item
  eng::Ref<eng::Image> purchaseFlash;
  eng::Ref<eng::AudioSource> purchaseAudio;
  std::shared_ptr<eng::AudioClip> purchaseSound;
  static constexpr float purchaseFlashSeconds = 0.45f;
  float purchaseFlashLeft = 0.f;  // real seconds (the in-play store opens over a paused game)
  // The description shown for each item (scene data), in list order.
  std::vector<std::string> itemDescriptions;

  void onEnable() override;
  void onDisable() override;
  void update() override;

  void setShowPanelTitle(const std::string& title);
  void setShowPanelInformation(const std::string& information);
  void ItemButtonClicked(eng::GameObject* idObjec);
  void checkLevelUnlocked(int sceneLevel);
  void deactivateAllButtons(eng::GameObject* current);
  void buyButtonClicked(eng::GameObject* buyID);
  void arrangeItems();
  void getDatabaseList(int id, int level);
  void refreshShopPanel();
  void changeUpdatedImage(int status, eng::GameObject* iconObject, const SpriteList& updateImages);

  // A tap on item `position`, in the order the controls call: title, description,
  // selection, highlight and, for the spear and the bow, their lock.
  void selectItem(int position);
  // The buy control: buys the next upgrade of the selected item.
  void buySelected();

 protected:
  // --- the data facade
  virtual std::pair<int32_t, int32_t> itemPrice(const std::string& id) = 0;
  // The same, empty when the price has no row (a damaged database: nothing is sold then).
  virtual std::optional<std::pair<int32_t, int32_t>> storedItemPrice(const std::string& id) = 0;
  virtual int32_t itemLevel(const std::string& name) = 0;
  virtual int32_t sceneUnlockedLevel(int scene) = 0;
  virtual void storeTotals(int coins, int diamonds) = 0;
  virtual void raiseItem(const std::string& name) = 0;
  virtual void readItems() = 0;
  // Opening: the menu store reads the totals here; the in-play store has them pushed in.
  virtual void openingTotals() {}
  // After a purchase has been stored.
  virtual void afterTotalsStored() {}
  // Re-reads the stored totals into the store (before a purchase, and after one that was
  // not stored).
  virtual void reloadTotals() = 0;
  void showTotals();

 private:
  // Answers a stored purchase of `name`: flash, chime, its new level.
  void celebratePurchase(const std::string& name);
  void showItemLevel(int level, bool justBought);
  // The price of the next upgrade of the item called `name`, from its current identifier;
  // empty when it is not stored.
  std::optional<std::pair<int32_t, int32_t>> priceOf(const std::string& name);
  const SpriteList& spritesOf(int position) const;
  eng::GameObject* iconOf(int position) const;
  eng::Sequence resetScrollNextFrame();
};

// Registers the shared fields and operations under the twin's class.
template <class C>
void describeStore(eng::ClassBuilder<C>& b) {
  b.template field<int>("buyCoins", &C::buyCoins);
  b.template field<int>("buyDiamonds", &C::buyDiamonds);
  b.template field<int>("totalCoins", &C::totalCoins);
  b.template field<int>("totalDiamonds", &C::totalDiamonds);
  b.template field<bool>("setZero", &C::setZero);
  b.template field<float>("purchaseFlashLeft", &C::purchaseFlashLeft);
  b.template field<eng::Ref<eng::GameObject>>("tempHoldingItem", &C::tempHoldingItem);
  b.template field<eng::Ref<eng::GameObject>>("buyPanel", &C::buyPanel);
  b.template field<eng::Ref<eng::GameObject>>("successPanel", &C::successPanel);
  b.template field<eng::Ref<eng::GameObject>>("lockPanel", &C::lockPanel);
  b.op("setShowPanelTitle", static_cast<void (C::*)(const std::string&)>(&C::setShowPanelTitle));
  b.op("setShowPanelInformation", static_cast<void (C::*)(const std::string&)>(&C::setShowPanelInformation));
  b.op("checkLevelUnlocked", static_cast<void (C::*)(int)>(&C::checkLevelUnlocked));
  b.op("arrangeItems", static_cast<void (C::*)()>(&C::arrangeItems));
  b.op("getDatabaseList", static_cast<void (C::*)(int, int)>(&C::getDatabaseList));
  b.op("refreshShopPanel", static_cast<void (C::*)()>(&C::refreshShopPanel));
  b.op("selectItem", static_cast<void (C::*)(int)>(&C::selectItem));
  b.op("buySelected", static_cast<void (C::*)()>(&C::buySelected));
}
