#include "menu/GameLevel.h"

#include <string>

#include "data/DataBaseManagement.h"
#include "data/Names.h"
#include "engine/log.h"
#include "engine/scenes.h"
#include "engine/settings.h"
#include "engine/time.h"
#include "engine/ui.h"
#include "menu/UILevel.h"

ENG_DEFINE_COMPONENT(GameLevel) {
  b.field("levelScrollbar", &GameLevel::levelScrollbar);
  b.field("pendingScene", &GameLevel::pendingScene);
  b.op("unlockLevels", &GameLevel::unlockLevels);
  b.op("levelButtonClick", &GameLevel::levelButtonClick);
  b.op("selectEnvironmentScene", &GameLevel::selectEnvironmentScene);
  b.op("getEnvironmentEffect", &GameLevel::getEnvironmentEffect);
  b.op("get19To20", &GameLevel::get19To20);
  b.op("increment", &GameLevel::increment);
  b.op("decrement", &GameLevel::decrement);
  b.op("homeButtonClicked", &GameLevel::homeButtonClicked);
  b.op("levelScrollBarMethod", &GameLevel::levelScrollBarMethod);
}

void GameLevel::onEnable() {
  const int cleared = DataBaseManagement::instance ? DataBaseManagement::instance->levelsCleared : 0;
  unlockLevels(cleared);
  if (cleared > 10 && levelScrollbar) increment();
}

void GameLevel::unlockLevels(int levl) {
  levels::showUnlocked(levels, eng::Settings::getInt(keys::scene), levl, buttonOn, buttonOff);
  gameObject()->setActive(true);
}

void GameLevel::levelButtonClick(int selectedLevel) {
  DataBaseManagement::instance->updateCurrentPlayLevel(selectedLevel);
  selectEnvironmentScene(eng::Settings::getInt(keys::scene), selectedLevel);
}

void GameLevel::selectEnvironmentScene(int env, int level) {
  const int environment = levels::environmentOf(level);
  const int index = levels::sceneIndexOf(env, environment);
  if (index == 0) {
    eng::Log::warn("level window: world " + std::to_string(env) + " level " + std::to_string(level) +
                   " has no gameplay scene; nothing loads");
    return;
  }
  eng::Settings::setInt(keys::environment, environment);
  pendingScene = index;
  startSequence(loadAfterDelay(index));
}

int GameLevel::getEnvironmentEffect(int selectedLevel) { return levels::environmentOf(selectedLevel); }

int GameLevel::get19To20(int level) { return levels::lastTwo(level); }

// The window can be opened over the paused game (time scale 0), where a wait in game time
// would never end: the delay and the scrolls run on unscaled time.
// As in the menu's grid, the first wait to end loads the scene of the latest choice.
eng::Sequence GameLevel::loadAfterDelay(int index) {
  co_await eng::waitRealSeconds(3.f);
  leaving_ = true;
  eng::SceneManager::loadScene(pendingScene != 0 ? pendingScene : index);
}

// Closed before its scene loaded, the window drops the waiting choice with its wait: the
// database row and the environment go back to the level being played, so that RESTART
// plays this level again and not the dropped one.
void GameLevel::onDisable() {
  if (leaving_ || pendingScene == 0) return;
  pendingScene = 0;
  DataBaseManagement* db = DataBaseManagement::instance.get();
  if (!db || !db->db) return;
  db->updateCurrentPlayLevel(db->currentLevel);
  eng::Settings::setInt(keys::environment, levels::environmentOf(db->currentLevel));
}

void GameLevel::increment() { startSequence(levels::sweep(*levelScrollbar, 1.f, true, nullptr)); }

void GameLevel::decrement() { startSequence(levels::sweep(*levelScrollbar, -1.f, true, nullptr)); }

void GameLevel::homeButtonClicked() {
  eng::Time::setTimeScale(1.f);
  eng::SceneManager::loadScene(0);
}

void GameLevel::levelScrollBarMethod() { startSequence(scrollToEnd()); }

eng::Sequence GameLevel::scrollToEnd() {
  levelScrollbar->setValue(0.98f);
  co_await eng::nextFrame();
}
