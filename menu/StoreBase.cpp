/*
 * Runs the item list, the detail panel and the purchase for both stores. Opening fills the list
 * and selects the first item; a selection sets the item's name first, then looks up price and
 * level, and last applies the lock. The name in BuyButtonId and the identifier text under each
 * item button are the working state: the name finds the level, the identifier finds the price.
 * Buying checks everything again against stored data, then writes totals and upgrade in one
 * transaction. Data access goes through the virtual hooks of the derived store.
 */
#include "menu/StoreBase.h"

#include <algorithm>

#include "data/ConnectDBTest.h"
#include "engine/audio.h"
#include "engine/log.h"
#include "engine/time.h"
#include "engine/ui.h"

namespace {

eng::Text* textOf(eng::GameObject* o) { return o ? o->getComponent<eng::Text>() : nullptr; }

// The identifier text (child 3) of an item button.
eng::GameObject* idTextOf(eng::GameObject* item) {
  // The count is checked first, so a button with fewer than four children yields null, which
  // textOf accepts.
  return item && item->children().size() > 3 ? item->children()[3] : nullptr;
}

void setTints(eng::GameObject* o, eng::Color c) {
  if (!o) return;
  if (auto* b = o->getComponent<eng::Button>()) {
    b->normalColor = c;
    b->highlightedColor = c;
  }
}

}  // namespace

// --- opening and closing ---------------------------------------------------------------------

void StoreBase::onEnable() {
  if (storeItems.empty()) return;  // a store without its panel (a bare test scene)
  if (storeScrollBar) storeScrollBar->setValue(0.f);
  startSequence(resetScrollNextFrame());
  openingTotals();
  arrangeItems();
  // The store opens on the Gun: its title, its description, its price and its buy name, never
  // the price of the item selected on the last visit under the Gun's name.
  selectItem(0);
}

eng::Sequence StoreBase::resetScrollNextFrame() {
  if (storeScrollBar) storeScrollBar->setValue(0.f);
  co_await eng::nextFrame();
}

void StoreBase::update() {
  // The flash fades evenly from 0.7: with 0.225 of its 0.45 seconds left, the alpha is 0.35.
  // Clamping at zero gives the fade a definite last frame, in which the object is switched off.
  if (purchaseFlashLeft > 0.f) {
    purchaseFlashLeft = std::max(0.f, purchaseFlashLeft - eng::Time::unscaledDeltaTime());
    if (purchaseFlash) {
      purchaseFlash->color.a = 0.7f * purchaseFlashLeft / purchaseFlashSeconds;
      if (purchaseFlashLeft <= 0.f) purchaseFlash->gameObject()->setActive(false);
    }
  }
  // Puts the list back to its start once per opening, in the first update; onDisable clears the
  // flag for the next visit.
  if (setZero) return;
  if (storeScrollBar) storeScrollBar->setValue(0.f);
  setZero = true;
}

void StoreBase::onDisable() {
  setZero = false;
  // Ends a flash cut short by closing, so that it does not resume at the next opening.
  purchaseFlashLeft = 0.f;
  if (purchaseFlash) purchaseFlash->gameObject()->setActive(false);
  if (storeScrollBar) storeScrollBar->setValue(0.f);
  if (lockPanel) lockPanel->setActive(false);
  if (buyPanel) buyPanel->setActive(true);
}

// --- the list --------------------------------------------------------------------------------

const StoreBase::SpriteList& StoreBase::spritesOf(int position) const {
  // The order must match itemNames. The position is not checked here; getDatabaseList rejects one
  // out of range before asking.
  const SpriteList* lists[itemCount] = {&gunImage, &timeImage, &boatImage, &arrowImage, &spearImage};
  return *lists[position];
}

eng::GameObject* StoreBase::iconOf(int position) const {
  const eng::Ref<eng::GameObject>* icons[itemCount] = {&gunIcon, &timeIcon, &boatIcon, &arrowIcon,
                                                       &spearIcon};
  return icons[position]->get();
}

void StoreBase::arrangeItems() {
  for (int i = 0; i < itemCount; ++i)
    getDatabaseList(
        i, i < static_cast<int>(updateStates.size()) ? updateStates[static_cast<std::size_t>(i)] : 0);
}

// Shows one item's level and writes its current identifier into its text. At level 2 the marks 0
// and 1 turn white and the icon ends on the second sprite; a level above 3 counts as 3. Level 0
// touches neither marks nor icon, but the identifier is still written.
void StoreBase::getDatabaseList(int id, int level) {
  if (id < 0 || id >= itemCount || id >= static_cast<int>(storeItems.size())) return;
  eng::GameObject* item = storeItems[static_cast<std::size_t>(id)].get();
  if (!item) return;
  const SpriteList& sprites = spritesOf(id);
  eng::GameObject* icon = iconOf(id);
  for (int k = 0; k < level && k < 3; ++k) {
    if (static_cast<int>(item->children().size()) > k)
      if (auto* mark = item->children()[static_cast<std::size_t>(k)]->getComponent<eng::Image>())
        mark->color = eng::Color(1, 1, 1, 1);
    if (icon && k < static_cast<int>(sprites.size()))
      if (auto* img = icon->getComponent<eng::Image>()) img->sprite = sprites[static_cast<std::size_t>(k)];
  }
  if (eng::Text* t = textOf(idTextOf(item)); t && id < static_cast<int>(dbItemIds.size()))
    t->text = dbItemIds[static_cast<std::size_t>(id)];
}

// The order matters: the items are read, arrangeItems writes their identifiers into the texts, and
// only then is the selected text looked up again, so the price shown belongs to the current
// identifier.
void StoreBase::refreshShopPanel() {
  readItems();
  arrangeItems();
  ItemButtonClicked(tempHoldingItem.get());
}

void StoreBase::changeUpdatedImage(int status, eng::GameObject* iconObject, const SpriteList& updateImages) {
  // The status counts from 1 while the list counts from 0: status 2 takes the sprite at index 1. A
  // status without a sprite leaves the icon unchanged.
  if (status < 1 || status > 3 || !iconObject || status > static_cast<int>(updateImages.size())) return;
  if (auto* img = iconObject->getComponent<eng::Image>())
    img->sprite = updateImages[static_cast<std::size_t>(status - 1)];
}

// --- selection --------------------------------------------------------------------------------

void StoreBase::setShowPanelTitle(const std::string& title) {
  if (showPanelTitleTex) showPanelTitleTex->text = title;
  if (BuyButtonId) BuyButtonId->text = title;
}

void StoreBase::setShowPanelInformation(const std::string& information) {
  if (showPanelInformation) showPanelInformation->text = information;
}

// Expects the object holding the identifier text, not the item button. The level is looked up by
// the name in BuyButtonId, so setShowPanelTitle has to run first; otherwise the price of one item
// would appear with the level of another.
void StoreBase::ItemButtonClicked(eng::GameObject* idObjec) {
  if (lockPanel) lockPanel->setActive(false);
  eng::Text* id = textOf(idObjec);
  if (!id) {
    eng::Log::error("store: the selected item has no identifier text");
    return;
  }
  tempHoldingItem = idObjec;
  const auto [coins, diamonds] = itemPrice(id->text);
  buyCoins = coins;
  buyDiamonds = diamonds;
  if (coinsShowText) coinsShowText->text = std::to_string(coins);
  if (diamondShowText) diamondShowText->text = std::to_string(diamonds);
  const int level = itemLevel(BuyButtonId ? BuyButtonId->text : std::string());
  showItemLevel(level, false);
  // Level 3 is the last upgrade; from there the success panel takes the place of the buy panel.
  const bool upgradable = level < 3;
  if (successPanel) successPanel->setActive(!upgradable);
  if (buyPanel) buyPanel->setActive(upgradable);
}

void StoreBase::checkLevelUnlocked(int sceneLevel) {
  if (sceneLevel != 2 && sceneLevel != 3) return;
  // An unlocked level of 0 means the world is still closed, and with it the weapon.
  if (sceneUnlockedLevel(sceneLevel) != 0) return;
  if (buyPanel) buyPanel->setActive(false);
  if (!lockPanel) return;
  lockPanel->setActive(true);
  if (!lockPanel->children().empty())
    if (eng::Text* t = textOf(lockPanel->children()[0]))
      t->text = sceneLevel == 2 ? "Unlock Spear Weapon..!!" : "Unlock Bow and Arrow Weapon..!!";
}

// Greys every button before whitening the chosen one; the other way round the chosen one, itself
// in the list, would end grey.
void StoreBase::deactivateAllButtons(eng::GameObject* current) {
  for (auto& item : storeItems) setTints(item.get(), eng::Color(0.5f, 0.5f, 0.5f, 1.f));
  setTints(current, eng::Color(1, 1, 1, 1));
}

void StoreBase::selectItem(int position) {
  if (position < 0 || position >= itemCount || position >= static_cast<int>(storeItems.size())) {
    eng::Log::warn("store: no item at position " + std::to_string(position));
    return;
  }
  eng::GameObject* item = storeItems[static_cast<std::size_t>(position)].get();
  setShowPanelTitle(itemNames[static_cast<std::size_t>(position)]);
  if (position < static_cast<int>(itemDescriptions.size()))
    setShowPanelInformation(itemDescriptions[static_cast<std::size_t>(position)]);
  // Must come before the lock check below: this call hides the lock panel and may show the buy
  // panel, which would undo a lock already set.
  ItemButtonClicked(idTextOf(item));
  deactivateAllButtons(item);
  // The bow ("Arrow") belongs to world 3, the spear to world 2.
  if (position == 3) checkLevelUnlocked(3);
  if (position == 4) checkLevelUnlocked(2);
}

// --- buying ---------------------------------------------------------------------------------------

void StoreBase::buySelected() { buyButtonClicked(BuyButtonId ? BuyButtonId->gameObject() : nullptr); }

void StoreBase::buyButtonClicked(eng::GameObject* buyID) {
  eng::Text* name = textOf(buyID);
  if (!name) {
    eng::Log::error("store: the buy control names no item");
    return;
  }
  // Nothing is sold past the last upgrade, even if a control were left reachable.
  if (itemLevel(name->text) >= 3) {
    eng::Log::info("store: " + name->text + " is fully upgraded; nothing charged");
    return;
  }
  // The lock panel only covers the control, so the sale itself tests the world again.
  if ((name->text == "Spear" && sceneUnlockedLevel(2) == 0) ||
      (name->text == "Arrow" && sceneUnlockedLevel(3) == 0)) {
    eng::Log::info("store: " + name->text + " is locked until its world is unlocked; nothing charged");
    return;
  }
  // The totals are the stored ones (a video may have paid coins since they were shown), and
  // the price is that of the named item's next upgrade.
  reloadTotals();
  // Looked up afresh by name rather than taken from buyCoins and buyDiamonds, which hold whatever
  // the last selection showed.
  const auto price = priceOf(name->text);
  if (!price) {
    eng::Log::warn("store: " + name->text + " has no stored price; nothing charged");
    return;
  }
  const auto [coins, diamonds] = *price;
  if (coins != buyCoins || diamonds != buyDiamonds)
    eng::Log::warn("store: the price shown was not " + name->text + "'s; charging its own");
  buyCoins = coins;
  buyDiamonds = diamonds;
  // Coins are tested before diamonds, so at most one error appears per attempt. An exact amount is
  // enough: 100 coins against a price of 100 leave 0.
  if (totalCoins < buyCoins) {
    if (coinsError) coinsError->setActive(true);
    return;
  }
  if (totalDiamonds < buyDiamonds) {
    if (diamondsError) diamondsError->setActive(true);
    return;
  }
  // The price and the upgrade are stored together or not at all.
  ConnectDBTest::Transaction purchase("the purchase of " + name->text);
  // Every refusal above returns before the transaction opens, so from here on only the commit
  // decides whether the purchase stands.
  totalCoins -= buyCoins;
  totalDiamonds -= buyDiamonds;
  storeTotals(totalCoins, totalDiamonds);
  afterTotalsStored();
  raiseItem(name->text);
  // A purchase that could not be stored shows the stored totals and levels again.
  if (purchase.commit()) {
    celebratePurchase(name->text);
    return;
  }
  // The members were already reduced above, so after a failed commit they have to be read again
  // before the panel is rebuilt.
  reloadTotals();
  refreshShopPanel();
}

// Goes from the name to the list position, from there to the identifier text and then to its
// stored price. An unknown name or a button without its text gives empty, and the caller then
// sells nothing.
std::optional<std::pair<int32_t, int32_t>> StoreBase::priceOf(const std::string& name) {
  for (int i = 0; i < itemCount && i < static_cast<int>(storeItems.size()); ++i)
    if (name == itemNames[static_cast<std::size_t>(i)])
      if (eng::Text* id = textOf(idTextOf(storeItems[static_cast<std::size_t>(i)].get())))
        return storedItemPrice(id->text);
  return std::nullopt;
}

void StoreBase::showItemLevel(int level, bool justBought) {
  if (!itemLevelText) return;
  // Keeps the line within its scale: a level of 5 reads "LEVEL 3 OF 3".
  const int shown = std::clamp(level, 0, 3);
  itemLevelText->text = (justBought ? "NOW LEVEL " : "LEVEL ") + std::to_string(shown) + " OF 3";
  itemLevelText->color = justBought ? eng::Color(1.f, 0.8f, 0.2f) : eng::Color(0.8f, 0.9f, 1.f);
}

// Called only after the commit, so the level read here is the raised one. The flash is merely
// started; update fades it and switches it off.
void StoreBase::celebratePurchase(const std::string& name) {
  showItemLevel(itemLevel(name), true);
  if (purchaseFlash) {
    purchaseFlash->gameObject()->setActive(true);
    purchaseFlash->color.a = 0.7f;
    purchaseFlashLeft = purchaseFlashSeconds;
  }
  if (purchaseAudio && purchaseSound) {
    purchaseAudio->clip = purchaseSound;
    purchaseAudio->play();
  }
  eng::Log::info("store: bought " + name + ", now level " + std::to_string(itemLevel(name)));
}

// Writes the members as they are and reads nothing from storage, so they must be refreshed
// beforehand.
void StoreBase::showTotals() {
  if (totalCoinsDisplay) totalCoinsDisplay->text = std::to_string(totalCoins);
  if (totalDiamondsDisplay) totalDiamondsDisplay->text = std::to_string(totalDiamonds);
}
