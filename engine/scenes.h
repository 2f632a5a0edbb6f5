#pragma once
// The scene manager: a build list of scene builders by index (0 the menu, 1..9 gameplay,
// index 3 x (scene - 1) + environment) and loading by index or name at the end of the frame.
// Survivors (dontDestroyOnLoad) move to the new scene.
#include <functional>
#include <string>
#include <vector>

namespace eng {

struct SceneDef {
  std::string name;
  std::function<void()> build;  // creates the scene's objects in the world
};

class SceneManager {
 public:
  static void setBuildList(std::vector<SceneDef> scenes);
  static int sceneCount();
  static int activeIndex() { return active_; }
  static const std::string& activeName();
  static int indexOf(const std::string& name);

  // Requested now, carried out at the end of the frame. False if no such scene.
  static bool loadScene(int index);
  static bool loadScene(const std::string& name);
  static bool loadPending() { return pending_ >= 0; }
  // Engine loop: clear the old scene and build the requested one now.
  static void processPendingLoad();
  static void loadNow(int index);
  static void reset();

 private:
  static inline int active_ = -1;
  static inline int pending_ = -1;
};

}  // namespace eng
