#include "data/ConnectDBTest.h"
#include "data/DataBaseManagement.h"
#include "engine/scene.h"
#include "environment/WeatherManager.h"
#include "play/GameUI.h"
#include "scenes/Environment.h"
#include "scenes/GameplayAmbient.h"
#include "scenes/GameplayHud.h"
#include "scenes/GameplayPlayer.h"
#include "scenes/GameplaySharks.h"
#include "scenes/GameplaySounds.h"
#include "scenes/Scenes.h"
#include "sharks/SharkSpawner.h"

// One builder for the nine gameplay scenes, parameterised by weapon (scene number 1 rifle,
// 2 spear, 3 bow) and environment (1 mountain, 2 island, 3 snow).
namespace {

// The scene's controllers that the level's data is pushed into.
struct LevelParts {
  GameUI* hud = nullptr;
  SharkSpawner* spawner = nullptr;
  WeatherManager* weather = nullptr;
};

LevelParts addLevelParts(eng::GameObject* root) {
  LevelParts p;
  p.hud = eng::GameObject::create("GameUI", root)->addComponent<GameUI>();
  // Play is paused under the target popup until its START: no pause, back key or trip to
  // the background before the level has begun.
  p.hud->gamePaused = true;
  p.spawner = eng::GameObject::create("SharkSpawner", root)->addComponent<SharkSpawner>();
  p.weather = eng::GameObject::create("Weather", root)->addComponent<WeatherManager>();
  return p;
}

// The game database: its query layer and the gameplay facade.
void addGameplayData(eng::GameObject* root, const LevelParts& parts) {
  auto* data = eng::GameObject::create("Database", root);
  data->addComponent<ConnectDBTest>();
  auto* facade = data->addComponent<DataBaseManagement>();
  // The in-play store is handed over when the display builds its panel.
  facade->SceneEffects = parts.weather;
}

}  // namespace

void buildGameplayScene(int sceneNumber, int environment) {
  auto* root = eng::GameObject::create("GameplayRoot");
  const EnvironmentScenery scenery = buildEnvironmentScenery(environment);
  const LevelParts parts = addLevelParts(root);
  buildSharkPools(root, parts.spawner, environment);
  addGameplayData(root, parts);
  const GameplayPlayerParts player = buildGameplayPlayer(sceneNumber, environment);
  buildGameplayHud(sceneNumber, player);
  buildGameplayAmbient(environment, scenery, player, *parts.weather);
  buildGameplaySounds(sceneNumber, environment, player);
}
