/*
 * Connects the menu scene to the stored progress. awake() finds the query layer on the same
 * object, start() hands the shop items to the store and shows the totals, and the other methods
 * answer menu actions. Items, totals and unlocks go through DataQueries, while the current level
 * and scene are written directly through db. The database stays the authority: the members hold
 * what was last read, and setting the totals is followed by a fresh read. db must be set before a
 * method that uses the database runs.
 */
#include "data/UIDatabase.h"

#include "data/CompletedLevels.h"
#include "data/DataQueries.h"
#include "engine/log.h"
#include "engine/ui.h"
#include "menu/Store.h"

// The strings are the names under which fields and operations are bound. Text bindings, such as an
// animator event's "Class.operation", use them, so a renamed method needs its string kept or those
// texts changed too.
ENG_DEFINE_COMPONENT(UIDatabase) {
  b.order(UIDatabase::startOrder);
  b.field("db", &UIDatabase::db);
  b.field("shop", &UIDatabase::shop);
  b.field("levelsCleared", &UIDatabase::levelsCleared);
  b.field("totalCoinsText", &UIDatabase::totalCoinsText);
  b.field("totalDiamondsText", &UIDatabase::totalDiamondsText);
  b.field("totalCoins", &UIDatabase::totalCoins);
  b.field("totalDiamonds", &UIDatabase::totalDiamonds);
  b.field("blankScreen2", &UIDatabase::blankScreen2);
  b.field("blankScreen3", &UIDatabase::blankScreen3);
  b.field("unlockAllWeaponsButton", &UIDatabase::unlockAllWeaponsButton);
  b.field("unlockAllLevelsButton", &UIDatabase::unlockAllLevelsButton);
  b.op("getCurrentItemUpdateValue", &UIDatabase::getCurrentItemUpdateValue);
  b.op("getCoinsAndDiamonds", &UIDatabase::getCoinsAndDiamonds);
  b.op("setUpdateValue", &UIDatabase::setUpdateValue);
  b.op("updateItem", &UIDatabase::updateItem);
  b.op("setUpdateShopItems", &UIDatabase::setUpdateShopItems);
  b.op("getTotalCoinsAndDiamonds", &UIDatabase::getTotalCoinsAndDiamonds);
  b.op("setCoinsAndDiamonds", &UIDatabase::setCoinsAndDiamonds);
  b.op("setTotalCoinsAndDiamondsDisplay", &UIDatabase::setTotalCoinsAndDiamondsDisplay);
  b.op("getUnlockLevelValue", &UIDatabase::getUnlockLevelValue);
  b.op("setUnlockLevelsValues", &UIDatabase::setUnlockLevelsValues);
  b.op("getUnlockedLevels", &UIDatabase::getUnlockedLevels);
  b.op("updateCurrentPlayLevel", &UIDatabase::updateCurrentPlayLevel);
  b.op("updateCurrentPlayScene", &UIDatabase::updateCurrentPlayScene);
  b.op("scenUnlock", &UIDatabase::scenUnlock);
  b.op("levelsUnlock", &UIDatabase::levelsUnlock);
  b.op("unlockScene", &UIDatabase::unlockScene);
  b.instance(&UIDatabase::instance);
}

void UIDatabase::awake() {
  instance = this;
  db = getComponent<ConnectDBTest>();
  if (!db) eng::Log::error("UIDatabase on " + gameObject()->name + " has no ConnectDBTest beside it");
}

void UIDatabase::start() {
  setUpdateShopItems();
  setTotalCoinsAndDiamondsDisplay();
}

// --- store items and totals ------------------------------------------------------------

int32_t UIDatabase::getCurrentItemUpdateValue(const std::string& name) {
  return DataQueries::itemLevel(*db, name);
}

std::pair<int32_t, int32_t> UIDatabase::getCoinsAndDiamonds(const std::string& id) {
  return DataQueries::price(*db, id);
}

void UIDatabase::setUpdateValue(const std::string& name, int value, const std::string& id) {
  // The id is the item code without a level, because setItemLevel() appends the value: "G" with 2
  // is stored as "G2".
  DataQueries::setItemLevel(*db, name, value, id);
}

void UIDatabase::updateItem(const std::string& idName) {
  const int level = DataQueries::raiseItem(*db, idName);
  // Zero means nothing was raised (unknown name, full level or failed write), so the store keeps
  // its present look.
  if (level == 0) return;
  shop->refreshShopPanel();
  showItemLevel(*shop, idName, level);
}

void UIDatabase::setUpdateShopItems() {
  DataQueries::readShopItems(*db, itemsName, itemsUpdateLevel, itemsID);
  // Levels and ids come from the same reading, so an index means the same item in both of the
  // store's lists.
  shop->updateStates = itemsUpdateLevel;
  shop->dbItemIds = itemsID;
}

std::pair<int32_t, int32_t> UIDatabase::getTotalCoinsAndDiamonds() { return DataQueries::totals(*db); }

void UIDatabase::setCoinsAndDiamonds(int newCoins, int newDiamonds) {
  DataQueries::setTotals(*db, newCoins, newDiamonds);
  // Reads back instead of showing the arguments: after a refused write the old totals stay on
  // screen, and an amount above the maximum appears as the maximum.
  setTotalCoinsAndDiamondsDisplay();
}

void UIDatabase::setTotalCoinsAndDiamondsDisplay() {
  const auto [coins, diamonds] = getTotalCoinsAndDiamonds();
  // Fields and labels are filled from one read, so they agree with each other.
  totalCoins = coins;
  totalDiamonds = diamonds;
  totalCoinsText->text = std::to_string(coins);
  totalDiamondsText->text = std::to_string(diamonds);
}

// --- scenes and levels -----------------------------------------------------------------

int32_t UIDatabase::getUnlockLevelValue(int sc) { return DataQueries::unlockedLevel(*db, sc).value_or(0); }

void UIDatabase::setUnlockLevelsValues(int sc) {
  // A scene without a row leaves levelsCleared as it was, whereas getUnlockLevelValue() answers 0
  // for it.
  if (auto level = DataQueries::unlockedLevel(*db, sc)) levelsCleared = *level;
}

void UIDatabase::updateCurrentPlayLevel(int targetLevel) {
  // Level and scene are stored by separate calls, not as a pair in one transaction like the
  // totals.
  db->updateSingleFieldtoDatabse("'CurrentTable'", {"Level=" + std::to_string(targetLevel)});
}

void UIDatabase::updateCurrentPlayScene(int targetScene) {
  db->updateSingleFieldtoDatabse("'CurrentTable'", {"Scene=" + std::to_string(targetScene)});
}

void UIDatabase::scenUnlock(int scene) {
  // Buying a scene that is already open must not take its progress back to level 1.
  if (getUnlockLevelValue(scene) >= 1)
    eng::Log::info("menu: scene " + std::to_string(scene) + " is already unlocked; its progress is kept");
  else
    DataQueries::setUnlockedLevel(*db, scene, 1);
  // Despite its name, this button is switched off by a scene unlock, and also when the scene was
  // already open.
  unlockAllWeaponsButton->setActive(false);
}

void UIDatabase::levelsUnlock(int scene) {
  // A scene whose level 20 is already completed (21) keeps that.
  const int32_t open = getUnlockLevelValue(scene);
  // At 20 every level is open and at 21 the last one is completed too, so both are left alone. A
  // scene at 7 goes on to the branch below.
  if (open >= 20)
    eng::Log::info("menu: every level of scene " + std::to_string(scene) + " is already unlocked");
  else {
    // What was completed so far keeps its stars; the levels opened now get none.
    progress::keepBeforeUnlock(scene, open);
    // Written only after keepBeforeUnlock() has received the old value: once 7 has become 20, the
    // stored level no longer tells how far the player had got.
    DataQueries::setUnlockedLevel(*db, scene, 20);
  }
  // Hidden on both paths, so it also goes when there was nothing left to open.
  unlockAllLevelsButton->setActive(false);
}

void UIDatabase::unlockScene(int scenLevel) {
  // Only scenes 2 and 3 have a lock cover; other numbers are ignored.
  if (scenLevel != 2 && scenLevel != 3) return;
  // Asks the database again, so the unlock must be stored before this call or the cover stays.
  if (getUnlockLevelValue(scenLevel) < 1) return;
  eng::GameObject& cover = *(scenLevel == 2 ? blankScreen2 : blankScreen3);
  cover.setActive(false);
  // The button sits on the cover's parent. A cover without a parent, or with a parent that has no
  // button, ends in the error below, with the cover already lifted.
  eng::Button* button = cover.parent() ? cover.parent()->getComponent<eng::Button>() : nullptr;
  if (button)
    button->interactable = true;
  else
    eng::Log::error("UIDatabase: the lock cover " + cover.name + " of scene " + std::to_string(scenLevel) +
                    " sits on no button");
  // Reached only for an unlocked scene; the early returns above leave this button as it was.
  unlockAllWeaponsButton->setActive(false);
}
