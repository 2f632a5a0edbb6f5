#pragma once
// The menu scene's gateway to the game database, twin of the gameplay scene's
// DataBaseManagement. It serves the main menu (scene choice and unlocks), the level
// selection (the level and scene to play), the menu store (items, prices, upgrades) and
// the reward panels (totals). It reads nothing about the levels themselves.
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "data/ConnectDBTest.h"
#include "engine/scene.h"

namespace eng {
class Text;
}
class Store;

class UIDatabase : public eng::Component {
  ENG_COMPONENT(UIDatabase)

 public:
  // Its start step runs before the menu components that read the totals and items.
  static constexpr int startOrder = -100;

  eng::Ref<ConnectDBTest> db;  // the query layer on the same object (found at creation)
  eng::Ref<Store> shop;        // the menu store
  static inline eng::Ref<UIDatabase> instance;

  int32_t levelsCleared = 0;  // unlocked level of the scene chosen last
  std::vector<int32_t> itemsUpdateLevel;
  std::vector<std::string> itemsID;
  std::vector<std::string> itemsName;
  eng::Ref<eng::Text> totalCoinsText;
  eng::Ref<eng::Text> totalDiamondsText;
  int32_t totalCoins = 0;
  int32_t totalDiamonds = 0;
  // Lock covers over the scene 2 and 3 buttons (each cover's parent carries the button).
  eng::Ref<eng::GameObject> blankScreen2;
  eng::Ref<eng::GameObject> blankScreen3;
  eng::Ref<eng::GameObject> unlockAllWeaponsButton;
  eng::Ref<eng::GameObject> unlockAllLevelsButton;

  // --- lifecycle ------------------------------------------------------------------------
  void awake() override;
  void start() override;

  // --- store items and totals (as in DataBaseManagement, on the menu store) -------------
  int32_t getCurrentItemUpdateValue(const std::string& name);
  std::pair<int32_t, int32_t> getCoinsAndDiamonds(const std::string& id);
  void setUpdateValue(const std::string& name, int value, const std::string& id);
  void updateItem(const std::string& idName);
  void setUpdateShopItems();
  std::pair<int32_t, int32_t> getTotalCoinsAndDiamonds();
  void setCoinsAndDiamonds(int newCoins, int newDiamonds);
  void setTotalCoinsAndDiamondsDisplay();

  // --- scenes and levels -----------------------------------------------------------------
  int32_t getUnlockLevelValue(int sc);
  void setUnlockLevelsValues(int sc);
  int32_t getUnlockedLevels() { return levelsCleared; }
  void updateCurrentPlayLevel(int targetLevel);
  void updateCurrentPlayScene(int targetScene);
  // Unlock a bought scene (level 1) or all its levels (level 20). Neither ever lowers a
  // scene's progress.
  void scenUnlock(int scene);
  void levelsUnlock(int scene);
  // Lifts the lock cover of scene 2 or 3 once that scene is unlocked.
  void unlockScene(int scenLevel);
};
