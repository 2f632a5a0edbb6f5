#pragma once
// The player's side of a gameplay scene: the boat with its driving, steering and collision
// components and its wake, the hero on it, the cameras, the sound sources of the scene and
// a few treasure boxes on the water.
#include <vector>

namespace eng {
class ActionCamera;
class GameObject;
class Gun;
}  // namespace eng
class BoatManager;
class FPSInputControllerMobile;
class PlayerController;
class SoundManager;

struct GameplayPlayerParts {
  eng::GameObject* boat = nullptr;  // "PlayerBoat"
  BoatManager* boatManager = nullptr;
  PlayerController* hero = nullptr;
  SoundManager* sounds = nullptr;
  eng::ActionCamera* actionCamera = nullptr;
  eng::GameObject* gun = nullptr;              // the weapon of the sniper view
  eng::Gun* weapon = nullptr;                  // its gun
  FPSInputControllerMobile* aim = nullptr;     // the rig's touch aiming, zoom and fire
  std::vector<eng::GameObject*> boatUpgrades;  // the three visible upgrade parts, inactive
};

GameplayPlayerParts buildGameplayPlayer(int sceneNumber, int environment);
