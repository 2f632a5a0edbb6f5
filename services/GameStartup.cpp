#include "services/GameStartup.h"

#include "engine/log.h"
#include "engine/services/ads.h"
#include "story/Story.h"

ENG_DEFINE_COMPONENT(GameStartup) {
  b.order(GameStartup::startOrder).instance(&GameStartup::instance);
  b.field("GameUnitId", &GameStartup::GameUnitId);
  b.field("LoadingCanvas", &GameStartup::LoadingCanvas);
  b.op("HideLoadingCanvas", &GameStartup::HideLoadingCanvas);
}

void GameStartup::awake() {
  if (instance) {
    // The menu was loaded again: this copy only clears its own screen.
    HideLoadingCanvas();
    return;
  }
  instance = this;
  // The loading screen goes with us: later scenes read it through instance.
  eng::World::get().dontDestroyOnLoad(gameObject()->root());
  if (GameUnitId.empty()) GameUnitId = eng::MobileAds::configuredApplicationId();
  eng::MobileAds::initialize(GameUnitId);
  HideLoadingCanvas();
}

void GameStartup::HideLoadingCanvas() {
  if (!LoadingCanvas || !LoadingCanvas->activeSelf()) return;
  LoadingCanvas->setActive(false);
  if (stry)
    stry->loadStory();
  else
    eng::Log::warn("GameStartup: no story to hand over to");
}

bool GameStartup::loadingScreenShown() {
  GameStartup* s = instance.get();
  return s && s->LoadingCanvas && s->LoadingCanvas->activeInHierarchy();
}
