#include "scenes/Scenes.h"

#include <string>
#include <vector>

#include "engine/scenes.h"

namespace {
const char* const environmentNames[] = {"Mountain", "Island", "Snow"};
}

void registerGameScenes() {
  std::vector<eng::SceneDef> list;
  list.push_back({"Menu", [] { buildMenuScene(); }});
  for (int scene = 1; scene <= 3; ++scene)
    for (int env = 1; env <= 3; ++env)
      list.push_back({"Scene" + std::to_string(scene) + environmentNames[env - 1],
                      [scene, env] { buildGameplayScene(scene, env); }});
  eng::SceneManager::setBuildList(std::move(list));
}
