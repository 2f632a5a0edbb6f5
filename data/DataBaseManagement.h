#pragma once
// The gameplay scene's gateway to the game database. Before the first frame it reads the
// chosen level (CurrentTable, SharkTable, LevelTable) and pushes it into the spawner, the
// weather, the heads-up display and the in-play store; during play it answers the store,
// the level window and the end of the level, and writes coins, diamonds, upgrades, the
// chosen level and the unlocking of the next level.
//
// Its start step runs at execution order `startOrder`, before the level targets and the
// level controller, which read what it set (they must use a larger order).
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "data/ConnectDBTest.h"
#include "engine/scene.h"

class GameStore;
class WeatherManager;

class DataBaseManagement : public eng::Component {
  ENG_COMPONENT(DataBaseManagement)

 public:
  static constexpr int startOrder = -100;

  eng::Ref<ConnectDBTest> db;  // the query layer on the same object (found at creation)
  eng::Ref<GameStore> shop;    // the in-play store
  static inline eng::Ref<DataBaseManagement> instance;

  int32_t currentLevel = 0;   // the level being played
  int32_t currentTarget = 0;  // its Target, Time and Effects
  int32_t currentTime = 0;
  int32_t currentEffect = 0;
  int32_t currentScene = 0;  // CurrentTable.Scene (kept; the scene played is "PLS")
  int32_t targetBlueSharks = 0;
  int32_t targetBlackSharks = 0;
  int32_t targetWhiteSharks = 0;
  std::vector<int32_t> itemsUpdateLevel;  // per ShopItems row
  std::vector<std::string> itemsID;
  std::vector<std::string> itemsName;
  int32_t levelsCleared = 0;  // unlocked level of the scene, for the in-play level window
  eng::Ref<WeatherManager> SceneEffects;
  int32_t totalCoins = 0;
  int32_t totalDiamonds = 0;
  // Value of each item's current upgrade, read at the start of the scene.
  int32_t gunUpdatedValue = 0;
  int32_t timeUpdatedValue = 0;
  int32_t boatUpdatedValue = 0;
  int32_t arrowUpdateValue = 0;
  int32_t spearUpdateValue = 0;

  // lifecycle
  void awake() override;
  void start() override;

  // the level
  int32_t getLevel() { return currentLevel; }
  int32_t getTarget() { return currentTarget; }
  int32_t getTime() { return currentTime; }
  // Unlocks the next level when the level played is the highest unlocked one (and at most
  // 20). True only when that unlock was stored: the caller pays the bonus on true.
  bool levelCompleted();
  int32_t getMainLevel(int scene);
  int32_t getUnlockLevelValue(int sc);
  void nextButtonClicked();
  void updateCurrentPlayLevel(int targetLevel);

  // totals
  std::pair<int32_t, int32_t> getTotalCoinsAndDiamonds();
  void setCoinsAndDiamonds(int newCoins, int newDiamonds);
  void setTotalCoinsAndDiamondsDisplay();

  // store items
  int32_t getCurrentItemUpdateValue(const std::string& name);
  std::pair<int32_t, int32_t> getCoinsAndDiamonds(const std::string& id);
  void updateItem(const std::string& idName);
  void setUpdateValue(const std::string& name, int value, const std::string& id);
  void setUpdateShopItems();

 private:
  int32_t storedChoice_ = 0;  // the level a level choice of this scene wrote, 0 before one
  void setCurrentGameValues();
  void setUpdatedValues();
};
