/*
 * Keeps the scenes as an ordered list and separates asking for one from building it. loadScene
 * only checks the request and stores its index in pending_; processPendingLoad later takes that
 * index to loadNow, which clears the world, makes the scene active and runs its builder. A second
 * request before then replaces the first.
 */
#include "engine/scenes.h"

#include "engine/log.h"
#include "engine/render.h"
#include "engine/scene.h"

namespace eng {

namespace {
std::vector<SceneDef>& buildList() {
  static std::vector<SceneDef> l;
  return l;
}
// Lets activeName() return a reference even when no index is active.
const std::string noName;
}  // namespace

void SceneManager::setBuildList(std::vector<SceneDef> scenes) { buildList() = std::move(scenes); }
int SceneManager::sceneCount() { return static_cast<int>(buildList().size()); }

const std::string& SceneManager::activeName() {
  return active_ >= 0 && active_ < sceneCount() ? buildList()[static_cast<std::size_t>(active_)].name
                                                : noName;
}

int SceneManager::indexOf(const std::string& name) {
  for (int i = 0; i < sceneCount(); ++i)
    if (buildList()[static_cast<std::size_t>(i)].name == name) return i;
  return -1;
}

bool SceneManager::loadScene(int index) {
  if (index < 0 || index >= sceneCount()) {
    Log::error("loadScene: no scene at build index " + std::to_string(index));
    return false;
  }
  pending_ = index;
  return true;
}

bool SceneManager::loadScene(const std::string& name) {
  int i = indexOf(name);
  if (i < 0) {
    Log::error("loadScene: no scene named '" + name + "'");
    return false;
  }
  return loadScene(i);
}

void SceneManager::processPendingLoad() {
  if (pending_ < 0) return;
  int index = pending_;
  // Cleared before the build, so a loadScene call made by the builder stays pending for the next
  // pass.
  pending_ = -1;
  loadNow(index);
}

void SceneManager::loadNow(int index) {
  if (index < 0 || index >= sceneCount()) {
    Log::error("loadScene: no scene at build index " + std::to_string(index));
    return;
  }
  World& w = World::get();
  w.clearScene();
  // Set before the build, so activeName() below already gives the new scene; a build that throws
  // still leaves this index active.
  active_ = index;
  RenderSettings::reset();  // sky, fog and ambient light belong to the scene
  Log::info("loading scene " + std::to_string(index) + " (" + activeName() + ")");
  w.beginBatch();
  try {
    buildList()[static_cast<std::size_t>(index)].build();
  } catch (const std::exception& e) {
    Log::error("scene " + activeName() + " failed to build: " + e.what());
  }
  w.endBatch();
}

void SceneManager::reset() {
  active_ = -1;
  pending_ = -1;
}

}  // namespace eng
