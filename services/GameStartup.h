#pragma once
// The start-up component of the menu scene. The first one of the run sets up the ads SDK,
// survives scene loads with its loading screen, takes the loading screen down and hands
// over to the introduction; a copy brought by a later menu scene only takes down its own
// loading screen and hands over again.
#include <string>

#include "engine/scene.h"

class Story;

class GameStartup : public eng::Component {
  ENG_COMPONENT(GameStartup)

 public:
  static inline eng::Ref<GameStartup> instance;
  // After the story and the main menu (and their sources), so the hand-over finds them ready.
  static constexpr int startOrder = 100;

  eng::Ref<eng::GameObject> LoadingCanvas;
  std::string GameUnitId;  // the application's ads identifier; from the settings when empty
  eng::Ref<Story> stry;

  // lifecycle
  void awake() override;

  // controls
  void HideLoadingCanvas();

  // Whether the run's loading screen is up (the story's boat and sharks stay quiet then).
  static bool loadingScreenShown();
};
