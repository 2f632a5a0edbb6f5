#pragma once
// The build list: index 0 the menu, 1..9 the gameplay scenes (3 x (scene - 1) + environment).

// Installs the ten scene builders into the scene manager.
void registerGameScenes();

// Builders (each creates its scene's objects in the current world).
void buildMenuScene();
void buildGameplayScene(int sceneNumber, int environment);
