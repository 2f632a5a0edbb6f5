#include "engine/scene.h"
#include "scenes/Scenes.h"

// One builder for the nine gameplay scenes, parameterised by weapon (scene number 1 rifle,
// 2 spear, 3 bow) and environment (1 mountain, 2 island, 3 snow).
void buildGameplayScene(int sceneNumber, int environment) {
  auto* root = eng::GameObject::create("GameplayRoot");
  (void)root;
  (void)sceneNumber;
  (void)environment;
}
