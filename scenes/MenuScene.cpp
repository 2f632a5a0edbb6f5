#include "data/ConnectDBTest.h"
#include "data/UIDatabase.h"
#include "engine/scene.h"
#include "engine/ui.h"
#include "menu/Store.h"
#include "scenes/Environment.h"
#include "scenes/Scenes.h"
#include "scenes/Services.h"

// The menu scene: start-up, story, main menu, level selection, store and rewards.
namespace {

eng::Text* addText(const char* name, eng::GameObject* parent) {
  return eng::GameObject::create(name, parent)->addComponent<eng::Text>();
}

// A scene button of the scene selection with its lock cover on top; the button only
// accepts taps once the cover is lifted.
eng::GameObject* addLockedSceneButton(const char* name, const char* cover, eng::GameObject* parent) {
  auto* button = eng::GameObject::create(name, parent);
  button->addComponent<eng::Button>()->interactable = false;
  return eng::GameObject::create(cover, button);
}

// The game database: its query layer and the menu's facade, with the totals display, the
// scene locks, the unlock-all offers and the menu store it serves.
void addMenuData(eng::GameObject* root, eng::GameObject* canvas) {
  auto* store = eng::GameObject::create("Store", root);
  auto* shop = store->addComponent<Store>();

  auto* selection = eng::GameObject::create("SceneSelection", canvas);
  auto* data = eng::GameObject::create("Database", root);
  data->addComponent<ConnectDBTest>();
  auto* facade = data->addComponent<UIDatabase>();
  facade->shop = shop;
  facade->totalCoinsText = addText("TotalCoins", canvas);
  facade->totalDiamondsText = addText("TotalDiamonds", canvas);
  facade->blankScreen2 = addLockedSceneButton("Scene2Button", "Scene2Cover", selection);
  facade->blankScreen3 = addLockedSceneButton("Scene3Button", "Scene3Cover", selection);
  facade->unlockAllWeaponsButton = eng::GameObject::create("UnlockAllWeapons", selection);
  facade->unlockAllLevelsButton = eng::GameObject::create("UnlockAllLevels", canvas);
}

}  // namespace

void buildMenuScene() {
  auto* root = eng::GameObject::create("MenuRoot");
  buildMenuBackdrop();
  auto* canvas = eng::GameObject::create("MenuCanvas", root);
  canvas->addComponent<eng::Canvas>();
  addMenuData(root, canvas);
  addServices();
}
