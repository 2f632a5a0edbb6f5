#pragma once
// The in-play store and level window: fills the two empty panels of the gameplay display
// with the GameStore and the GameLevel, hands the store to the gameplay data facade, and
// puts the controls that open them on the pause panel (and the level window's on the
// level-completed panel).
namespace eng {
class GameObject;
}

struct InPlayShopParts {
  eng::GameObject* store = nullptr;       // "StoreGamePlay" (shade with its "Box")
  eng::GameObject* levels = nullptr;      // "LevelWindowGamePlay"
  eng::GameObject* coinsError = nullptr;  // the store's notices
  eng::GameObject* diamondsError = nullptr;
  eng::GameObject* pauseBox = nullptr;      // the pause panel's box, for the two controls
  eng::GameObject* completedBox = nullptr;  // the level-completed panel's box: its LEVELS control
  eng::GameObject* dataObject = nullptr;    // the object of DataBaseManagement
};

void buildInPlayShop(const InPlayShopParts& parts);
