#include "engine/scene.h"
#include "scenes/Scenes.h"

// The menu scene: start-up, story, main menu, level selection, store and rewards.
void buildMenuScene() {
  auto* root = eng::GameObject::create("MenuRoot");
  (void)root;
}
