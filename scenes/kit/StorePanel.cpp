/*
 * Builds the store's controls with the uikit helpers and leaves pointers to the changeable ones in
 * the store's fields, so texts and panels can be switched later. One item index ties the tables
 * together: it picks the title, description, sprites and icon field, and it is the argument a
 * row's button passes to selectItem. Taps travel by name, as className plus an operation bound to
 * the panel object. The order in which children are created matters, since some are found by
 * position.
 */
#include "scenes/kit/StorePanel.h"

#include <string>

#include "engine/audio.h"
#include "engine/scene.h"
#include "engine/ui.h"
#include "menu/StoreBase.h"
#include "scenes/kit/MenuSprites.h"
#include "scenes/kit/Sounds.h"
#include "scenes/kit/UiKit.h"

using eng::Color;
using eng::GameObject;
using namespace uikit;

namespace {

// The list names each item as the detail panel's title does (the item's stored name): the
// bow's upgrade is its arrows.
const char* const kItemTitles[StoreBase::itemCount] = {"GUN", "TIME", "BOAT", "ARROW", "SPEAR"};
// Indexed like kItemTitles: entry 3 belongs to the item titled ARROW. Reordering means changing
// both tables and the two pointer arrays in fillStorePanel together.
const char* const kDescriptions[StoreBase::itemCount] = {
    "A better rifle: an extra shot in every level of world 1.",
    "More time on the clock in every level.",
    "A faster boat to reach the sharks first.",
    "Arrows for the bow: an extra arrow in every level of world 3.",
    "A sharper spear: an extra throw in every level of world 2.",
};

}  // namespace

// Descriptions and item buttons are replaced on entry, but level images are appended, so the five
// image lists must be empty when this is called.
void fillStorePanel(GameObject* panel, StoreBase& store, const std::string& className) {
  StoreBase::SpriteList* images[StoreBase::itemCount] = {&store.gunImage, &store.timeImage, &store.boatImage,
                                                         &store.arrowImage, &store.spearImage};
  eng::Ref<GameObject>* icons[StoreBase::itemCount] = {&store.gunIcon, &store.timeIcon, &store.boatIcon,
                                                       &store.arrowIcon, &store.spearIcon};
  store.itemDescriptions.assign(kDescriptions, kDescriptions + StoreBase::itemCount);
  store.storeItems.clear();
  auto* list = node(panel, "ItemList", kCentre, {-300.f, -10.f}, {560.f, 500.f});
  for (int i = 0; i < StoreBase::itemCount; ++i) {
    // Rows are 100 apart and 88 tall, which leaves gaps of 12: row 0 sits at -50 and row 4 at
    // -450. The caption is empty so that button() adds no Label child, which would take position 0
    // from the marks.
    auto* item = button(list, std::string(StoreBase::itemNames[static_cast<std::size_t>(i)]) + "Item", kTop,
                        {0.f, -50.f - 100.f * static_cast<float>(i)}, {540.f, 88.f},
                        Color(0.16f, 0.3f, 0.44f), "", panel, className + ".selectItem", {std::to_string(i)});
    // Children 0-2: the level marks; child 3: the identifier text (data, not shown).
    for (int k = 0; k < 3; ++k)
      plate(item, "Mark" + std::to_string(k + 1), kRight, {-130.f + 40.f * static_cast<float>(k), 0.f},
            {30.f, 30.f}, Color(0.25f, 0.3f, 0.36f));
    auto* id = label(item, "ItemId", kLeft, {0.f, 0.f}, {10.f, 10.f}, "", 12, Color(1, 1, 1, 0.f));
    (void)id;
    // Created after the id, so children 0-3 keep their places. The row shows the level 0 sprite;
    // levels 1 to 3 go to positions 0 to 2 of the image list.
    auto* itemIcon = icon(item, "Icon", kLeft, {54.f, 0.f}, 72.f, itemSprite(i, 0));
    *icons[i] = itemIcon->gameObject();
    for (int level = 1; level <= 3; ++level) images[i]->push_back(itemSprite(i, level));
    auto* name = label(item, "Name", kLeft, {220.f, 0.f}, {220.f, 60.f}, kItemTitles[i], 36, kWhite, true);
    name->alignment = eng::TextAnchor::MiddleLeft;
    store.storeItems.emplace_back(item);
  }
  // Position 3 is the first item's ItemId label, so this depends on the creation order in the loop
  // above.
  store.tempHoldingItem = store.storeItems[0]->children()[3];

  auto* bar = node(panel, "StoreScrollBar", kCentre, {-10.f, -10.f}, {18.f, 500.f});
  image(bar, Color(0.05f, 0.1f, 0.16f, 0.6f));
  auto* scrollbar = bar->addComponent<eng::Scrollbar>();
  scrollbar->direction = eng::ScrollDirection::TopToBottom;
  auto* handle = node(bar, "Handle", kTop, {0.f, 0.f}, {0.f, 0.f});  // laid out by the bar
  image(handle, Color(0.5f, 0.6f, 0.7f));
  scrollbar->handleRect = handle->getComponent<eng::RectTransform>();
  scrollbar->setSize(1.f);  // the five items fit the list
  store.storeScrollBar = scrollbar;

  auto* detail = plate(panel, "DetailPanel", kCentre, {320.f, -10.f}, {560.f, 500.f}, kNavyLight);
  store.showPanelTitleTex = label(detail, "Title", kTop, {0.f, -50.f}, {500.f, 64.f}, "Gun", 48, kGold, true);
  store.BuyButtonId =
      label(detail, "BuyButtonId", kTop, {0.f, -50.f}, {10.f, 10.f}, "Gun", 12, Color(1, 1, 1, 0.f));
  store.itemLevelText = label(detail, "ItemLevel", kTop, {0.f, -104.f}, {500.f, 40.f}, "LEVEL 0 OF 3", 30,
                              Color(0.8f, 0.9f, 1.f), true);
  store.showPanelInformation =
      label(detail, "Information", kTop, {0.f, -180.f}, {500.f, 110.f}, kDescriptions[0], 30, kWhite);

  // The buy, success and lock panels share one position and size. The other two start inactive, so
  // whoever activates one must hide this one or they overlap.
  auto* buy = node(detail, "BuyPanel", kBottom, {0.f, 130.f}, {520.f, 240.f});
  label(buy, "NextUpgrade", kTop, {0.f, -26.f}, {500.f, 44.f}, "NEXT UPGRADE", 28, Color(0.8f, 0.9f, 1.f),
        true);
  icon(buy, "CoinIcon", kCentre, {-170.f, 20.f}, 48.f, coinIcon());
  store.coinsShowText = label(buy, "Coins", kCentre, {-85.f, 20.f}, {120.f, 56.f}, "0", 40, kWhite, true);
  icon(buy, "DiamondIcon", kCentre, {40.f, 20.f}, 48.f, diamondIcon());
  store.diamondShowText =
      label(buy, "Diamonds", kCentre, {115.f, 20.f}, {100.f, 56.f}, "0", 40, kWhite, true);
  button(buy, "BuyButton", kBottom, {0.f, 54.f}, {280.f, 96.f}, kGreen, "BUY", panel,
         className + ".buySelected");
  store.buyPanel = buy;

  auto* done = node(detail, "SuccessPanel", kBottom, {0.f, 130.f}, {520.f, 240.f});
  icon(done, "Star", kCentre, {0.f, 40.f}, 80.f, starIcon());
  label(done, "Message", kCentre, {0.f, -50.f}, {500.f, 56.f}, "FULLY UPGRADED", 40, kGold, true);
  done->setActive(false);
  store.successPanel = done;

  auto* lock = node(detail, "LockPanel", kBottom, {0.f, 130.f}, {520.f, 240.f});
  label(lock, "Message", kCentre, {0.f, -50.f}, {500.f, 56.f}, "", 32, kWhite, true);  // child 0
  icon(lock, "Lock", kCentre, {0.f, 40.f}, 80.f, lockIcon());
  lock->setActive(false);
  store.lockPanel = lock;

  // Over the detail panel, under nothing that takes taps: the short flash of a purchase.
  auto* flash =
      plate(detail, "PurchaseFlash", kCentre, {0.f, 0.f}, {560.f, 500.f}, Color(1.f, 0.95f, 0.7f, 0.f));
  auto* flashImage = flash->getComponent<eng::Image>();
  // The flash covers the whole detail panel, BUY button included, so it must not catch taps while
  // it is active.
  flashImage->raycastTarget = false;
  store.purchaseFlash = flashImage;
  flash->setActive(false);
  store.purchaseAudio = panel->addComponent<eng::AudioSource>();
  // Inside a scene build this clip may still lack its samples; they are filled in when the last
  // build ends.
  store.purchaseSound = Sounds::purchase();
}
