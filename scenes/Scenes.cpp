#include "scenes/Scenes.h"

#include <string>
#include <vector>

#include "engine/scenes.h"
#include "scenes/kit/Sounds.h"

namespace {
const char* const environmentNames[] = {"Mountain", "Island", "Snow"};
}

void registerGameScenes() {
  std::vector<eng::SceneDef> list;
  // Each build takes the sounds while they are still being made and waits for them at its end.
  list.push_back({"Menu", [] {
                    Sounds::Building sounds;
                    buildMenuScene();
                  }});
  for (int scene = 1; scene <= 3; ++scene)
    for (int env = 1; env <= 3; ++env)
      list.push_back({"Scene" + std::to_string(scene) + environmentNames[env - 1], [scene, env] {
                        Sounds::Building sounds;
                        buildGameplayScene(scene, env);
                      }});
  eng::SceneManager::setBuildList(std::move(list));
}
