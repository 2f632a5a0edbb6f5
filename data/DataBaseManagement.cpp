/*
 * Copies the chosen level, the totals and the shop state out of the game database into one
 * component's fields and hands them on to the spawner, the weather, the game interface and the
 * store. awake() publishes the instance and finds the query layer; start() then reads through it,
 * so the other objects' instances and the shop and SceneEffects references must be in place by
 * then. During play the methods go back to the database for each answer instead of trusting the
 * copied fields, and currentLevel, fixed at scene start, ties level completion and level choice to
 * the right row.
 */
#include "data/DataBaseManagement.h"

#include "data/Amounts.h"
#include "data/CompletedLevels.h"
#include "data/DataQueries.h"
#include "data/Names.h"
#include "engine/log.h"
#include "engine/settings.h"
#include "environment/WeatherManager.h"
#include "menu/GameStore.h"
#include "play/GameUI.h"
#include "sharks/SharkSpawner.h"

ENG_DEFINE_COMPONENT(DataBaseManagement) {
  b.order(DataBaseManagement::startOrder);
  b.field("db", &DataBaseManagement::db);
  b.field("shop", &DataBaseManagement::shop);
  b.field("currentLevel", &DataBaseManagement::currentLevel);
  b.field("currentTarget", &DataBaseManagement::currentTarget);
  b.field("currentTime", &DataBaseManagement::currentTime);
  b.field("currentEffect", &DataBaseManagement::currentEffect);
  b.field("currentScene", &DataBaseManagement::currentScene);
  b.field("targetBlueSharks", &DataBaseManagement::targetBlueSharks);
  b.field("targetBlackSharks", &DataBaseManagement::targetBlackSharks);
  b.field("targetWhiteSharks", &DataBaseManagement::targetWhiteSharks);
  b.field("levelsCleared", &DataBaseManagement::levelsCleared);
  b.field("SceneEffects", &DataBaseManagement::SceneEffects);
  b.field("totalCoins", &DataBaseManagement::totalCoins);
  b.field("totalDiamonds", &DataBaseManagement::totalDiamonds);
  b.field("gunUpdatedValue", &DataBaseManagement::gunUpdatedValue);
  b.field("timeUpdatedValue", &DataBaseManagement::timeUpdatedValue);
  b.field("boatUpdatedValue", &DataBaseManagement::boatUpdatedValue);
  b.field("arrowUpdateValue", &DataBaseManagement::arrowUpdateValue);
  b.field("spearUpdateValue", &DataBaseManagement::spearUpdateValue);
  b.op("getLevel", &DataBaseManagement::getLevel);
  b.op("getTarget", &DataBaseManagement::getTarget);
  b.op("getTime", &DataBaseManagement::getTime);
  b.op("levelCompleted", &DataBaseManagement::levelCompleted);
  b.op("getMainLevel", &DataBaseManagement::getMainLevel);
  b.op("getUnlockLevelValue", &DataBaseManagement::getUnlockLevelValue);
  b.op("nextButtonClicked", &DataBaseManagement::nextButtonClicked);
  b.op("updateCurrentPlayLevel", &DataBaseManagement::updateCurrentPlayLevel);
  b.op("getTotalCoinsAndDiamonds", &DataBaseManagement::getTotalCoinsAndDiamonds);
  b.op("setCoinsAndDiamonds", &DataBaseManagement::setCoinsAndDiamonds);
  b.op("setTotalCoinsAndDiamondsDisplay", &DataBaseManagement::setTotalCoinsAndDiamondsDisplay);
  b.op("getCurrentItemUpdateValue", &DataBaseManagement::getCurrentItemUpdateValue);
  b.op("getCoinsAndDiamonds", &DataBaseManagement::getCoinsAndDiamonds);
  b.op("updateItem", &DataBaseManagement::updateItem);
  b.op("setUpdateValue", &DataBaseManagement::setUpdateValue);
  b.op("setUpdateShopItems", &DataBaseManagement::setUpdateShopItems);
  b.instance(&DataBaseManagement::instance);
}

namespace {
// The scene being played, as the menu chose it.
int playedScene() { return eng::Settings::getInt(keys::scene, 0); }
// Bounds of a level's stored counts (targets, sharks) and time budget; beyond them a value
// reads as the nearest bound.
constexpr int32_t maxCount = 1000;
constexpr int32_t maxTime = 100'000'000;
}  // namespace

// Every database access below goes through db, so the query layer has to sit on this same object.
void DataBaseManagement::awake() {
  instance = this;
  db = getComponent<ConnectDBTest>();
  if (!db) eng::Log::error("DataBaseManagement on " + gameObject()->name + " has no ConnectDBTest beside it");
}

// --- scene start -----------------------------------------------------------------------

void DataBaseManagement::start() {
  // A select that cannot run throws out of this step, so the calls after it are skipped and their
  // fields keep their initial values.
  setCurrentGameValues();
  setTotalCoinsAndDiamondsDisplay();
  setUpdatedValues();
  setUpdateShopItems();
}

// CurrentTable supplies the level, and that level is the key for both SharkTable and LevelTable,
// so it has to be read first.
void DataBaseManagement::setCurrentGameValues() {
  RowReader current = db->fetchFromDatabase("'CurrentTable'");
  // No column list is given, so scene and level are taken by position (0 and 1) and depend on the
  // table's column order. Out-of-range values read as the nearest bound: a stored level 25 is
  // played as 20. With several rows, the last one wins.
  while (current.read()) {
    currentScene = current.getInt32(0, 1, 3);
    currentLevel = current.getInt32(1, 1, 20);
  }
  current.close();
  const std::string level = "Level=" + std::to_string(currentLevel);

  // The counts start at zero and are assigned below even when no row is found, so a missing row
  // overwrites whatever the spawner held.
  int32_t blue = 0, black = 0, white = 0;
  RowReader sharks = db->fetchFromDatabase("'SharkTable'", {"BlueShark", "BlackShark", "WhiteShark"}, level);
  bool sharkRow = false;
  while (sharks.read()) {
    sharkRow = true;
    blue = sharks.getInt32(0, 0, maxCount);
    black = sharks.getInt32(1, 0, maxCount);
    white = sharks.getInt32(2, 0, maxCount);
  }
  sharks.close();
  if (!sharkRow)
    eng::Log::error("game database: 'SharkTable' has no row for level " + std::to_string(currentLevel) +
                    "; the level has no sharks (the database is damaged)");
  SharkSpawner::instance->dbB = blue;
  SharkSpawner::instance->dbBL = black;
  SharkSpawner::instance->dbW = white;
  // Takes no arguments, so the three counts are put in the spawner before this call.
  SharkSpawner::instance->unlockAllSharks();

  // The indexes below follow this list, 0 for Target up to 7 for GainDiamonds; a column added in
  // the middle shifts all those after it. The shark columns here are the level's targets, separate
  // from the SharkTable counts given to the spawner.
  RowReader row = db->fetchFromDatabase(
      "'LevelTable'",
      {"Target", "Time", "Effects", "BlueShark", "BlackShark", "WhiteShark", "GainCoins", "GainDiamonds"},
      level);
  // Locals starting at zero: a level without a row sets both bonuses to 0.
  int32_t gainCoins = 0, gainDiamonds = 0;
  bool levelRow = false;
  while (row.read()) {
    levelRow = true;
    currentTarget = row.getInt32(0, 0, maxCount);
    currentTime = row.getInt32(1, 0, maxTime);
    currentEffect = row.getInt32(2);  // any other code changes nothing in the weather
    targetBlueSharks = row.getInt32(3, 0, maxCount);
    targetBlackSharks = row.getInt32(4, 0, maxCount);
    targetWhiteSharks = row.getInt32(5, 0, maxCount);
    gainCoins = row.getInt32(6, 0, Amounts::maxTotal);
    gainDiamonds = row.getInt32(7, 0, Amounts::maxTotal);
  }
  row.close();
  if (!levelRow)
    eng::Log::error("game database: 'LevelTable' has no row for level " + std::to_string(currentLevel) +
                    "; the level has no target, time or reward (the database is damaged)");
  GameUI::instance->bonusCoins = gainCoins;
  GameUI::instance->bonusDiamonds = gainDiamonds;

  SceneEffects->initializeEffects(currentEffect);
}

// The order of shopItemIds() must match the pointer list: gun, time, boat, arrow, spear. An item
// with an empty id gets 0 without a query.
void DataBaseManagement::setUpdatedValues() {
  const std::vector<std::string> ids = DataQueries::shopItemIds(*db);
  // Raising itemCount needs a further pointer here; an entry left out would be null, and the loop
  // writes through every entry.
  int32_t* const values[DataQueries::itemCount] = {&gunUpdatedValue, &timeUpdatedValue, &boatUpdatedValue,
                                                   &arrowUpdateValue, &spearUpdateValue};
  for (int i = 0; i < DataQueries::itemCount; ++i)
    *values[i] = ids[static_cast<std::size_t>(i)].empty()
                     ? 0
                     : DataQueries::itemValue(*db, ids[static_cast<std::size_t>(i)]);
}

// The three lists are parallel, one entry per item at the same index. The store receives levels
// and ids together, so the two stay aligned.
void DataBaseManagement::setUpdateShopItems() {
  DataQueries::readShopItems(*db, itemsName, itemsUpdateLevel, itemsID);
  shop->updateStates = itemsUpdateLevel;
  shop->dbItemIds = itemsID;
}

// --- levels ----------------------------------------------------------------------------

bool DataBaseManagement::levelCompleted() {
  const int scene = playedScene();
  // Read once, before any unlock, so marking the completion and the test below see the same value.
  const int32_t unlocked = getMainLevel(scene);
  // Every completion counts for the grid's stars, a replay's or a bought level's too.
  if (currentLevel >= 1 && currentLevel <= 20) progress::markCompleted(scene, currentLevel, unlocked);
  // Only the highest unlocked level moves the limit. With 5 unlocked, finishing 5 stores 6, while
  // replaying 3 returns false. Finishing level 20 passes on 21, one past the last level.
  if (currentLevel < 1 || currentLevel > 20 || unlocked != currentLevel) return false;
  return DataQueries::setUnlockedLevel(*db, scene, currentLevel + 1);
}

// A scene with no stored value gives 0, which equals no playable level, so levelCompleted()
// unlocks nothing for it.
int32_t DataBaseManagement::getMainLevel(int scene) {
  return DataQueries::unlockedLevel(*db, scene).value_or(0);
}

int32_t DataBaseManagement::getUnlockLevelValue(int sc) { return getMainLevel(sc); }

// Reads the value afresh, so an unlock stored earlier in this scene is included.
void DataBaseManagement::nextButtonClicked() { levelsCleared = getMainLevel(playedScene()); }

// The row holds the level being played until a level choice is stored; a later choice made
// before the scene loads finds the row by the level that the earlier one stored (by the
// level being played it would match nothing, and the later choice would be lost).
void DataBaseManagement::updateCurrentPlayLevel(int targetLevel) {
  // Playing level 4 and choosing 7 updates the row where Level=4; choosing 9 next looks for
  // Level=7. Zero can mean "no choice yet" because levels start at 1. The choice is remembered
  // only after a successful update, so a failed one leaves the search on the level the row still
  // holds. currentLevel stays unchanged, as the running level goes on.
  const int32_t held = storedChoice_ != 0 ? storedChoice_ : currentLevel;
  if (db->updateFieldstoDatabse("'CurrentTable'", {"Level=" + std::to_string(targetLevel)},
                                "Level=" + std::to_string(held)))
    storedChoice_ = targetLevel;
}

// --- coins and diamonds ----------------------------------------------------------------

std::pair<int32_t, int32_t> DataBaseManagement::getTotalCoinsAndDiamonds() {
  return DataQueries::totals(*db);
}

// Takes the new totals, not amounts to add. The display is then filled by reading the database
// again, so it shows what is stored rather than what was asked for.
void DataBaseManagement::setCoinsAndDiamonds(int newCoins, int newDiamonds) {
  DataQueries::setTotals(*db, newCoins, newDiamonds);
  setTotalCoinsAndDiamondsDisplay();
}

// The totals are held in three places, here, in GameUI and in the store; setting them together
// from one read keeps them equal.
void DataBaseManagement::setTotalCoinsAndDiamondsDisplay() {
  const auto [coins, diamonds] = getTotalCoinsAndDiamonds();
  totalCoins = coins;
  totalDiamonds = diamonds;
  GameUI::instance->totalCoins = coins;
  GameUI::instance->totalDiamonds = diamonds;
  shop->setTotalCoinsAndDiamondsDisplay(coins, diamonds);
}

// --- store items -----------------------------------------------------------------------

int32_t DataBaseManagement::getCurrentItemUpdateValue(const std::string& name) {
  return DataQueries::itemLevel(*db, name);
}

std::pair<int32_t, int32_t> DataBaseManagement::getCoinsAndDiamonds(const std::string& id) {
  return DataQueries::price(*db, id);
}

// setUpdatedValues() finds an item's value by id, while getCurrentItemUpdateValue() finds its
// level by name, so value and id must belong together.
void DataBaseManagement::setUpdateValue(const std::string& name, int value, const std::string& id) {
  DataQueries::setItemLevel(*db, name, value, id);
}

void DataBaseManagement::updateItem(const std::string& idName) {
  // A result of 0 means there is no new level to show, and the store is left as it is.
  const int level = DataQueries::raiseItem(*db, idName);
  if (level == 0) return;
  // Bought during play: the item's value takes effect from the next scene on.
  shop->refreshShopPanel();
  showItemLevel(*shop, idName, level);
}
