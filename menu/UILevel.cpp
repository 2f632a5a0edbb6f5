/*
 * Runs the level grid of the chosen world and turns a tapped level into a gameplay scene. Showing
 * the grid opens the buttons up to the player's progress and places the scrollbar. A tap records
 * level and world, derives the environment from the level, and combines world and environment into
 * a scene index that is loaded after a three-second wait. pendingScene carries the latest choice
 * across that wait, and hiding the grid clears it unless the load has begun.
 */
#include "menu/UILevel.h"

#include <algorithm>
#include <string>

#include "data/CompletedLevels.h"
#include "data/Names.h"
#include "data/UIDatabase.h"
#include "engine/log.h"
#include "engine/scenes.h"
#include "engine/settings.h"
#include "engine/time.h"
#include "engine/ui.h"

ENG_DEFINE_COMPONENT(UILevel) {
  b.field("levelScrollbar", &UILevel::levelScrollbar);
  b.field("unlockAllLevelsButton", &UILevel::unlockAllLevelsButton);
  b.field("pendingScene", &UILevel::pendingScene);
  b.field("unlockedShown", &UILevel::unlockedShown);
  b.op("unlockLevels", &UILevel::unlockLevels);
  b.op("levelButtonClick", &UILevel::levelButtonClick);
  b.op("selectEnvironmentScene", &UILevel::selectEnvironmentScene);
  b.op("getEnvironmentEffect", &UILevel::getEnvironmentEffect);
  b.op("get19To20", &UILevel::get19To20);
  b.op("increment", &UILevel::increment);
  b.op("decrement", &UILevel::decrement);
  b.op("OnVlaueChange", &UILevel::OnVlaueChange);
}

// --- level tables ----------------------------------------------------------------------------

int levels::environmentOf(int level) {
  // Levels 1 to 18 fall into three blocks of six, one per environment. Levels 19 and 20 stand
  // outside the pattern and go to environments 2 and 3; any other number gives 0.
  if (level >= 1 && level <= 6) return 1;
  if (level >= 7 && level <= 12) return 2;
  if (level >= 13 && level <= 18) return 3;
  return lastTwo(level);
}

int levels::lastTwo(int level) { return level == 19 ? 2 : level == 20 ? 3 : 0; }

// Returns 1 to 9, three environments per world: world 2 with environment 3 gives "23" and so 6. An
// unlisted pair, such as environment 0, returns 0, which callers must treat as no scene.
int levels::sceneIndexOf(int scene, int environment) {
  // The world and environment as a two-digit code, "11" to "33".
  const std::string code = std::to_string(scene) + std::to_string(environment);
  static const char* const codes[] = {"11", "12", "13", "21", "22", "23", "31", "32", "33"};
  for (int i = 0; i < 9; ++i)
    if (code == codes[i]) return i + 1;
  return 0;
}

void levels::showUnlocked(const std::vector<eng::Ref<eng::GameObject>>& buttons, int scene, int count,
                          const std::shared_ptr<eng::Sprite>& on, const std::shared_ptr<eng::Sprite>& off) {
  // Limits the count to the buttons present. With 20 buttons a count of 7 opens levels 1 to 7,
  // since button i stands for level i + 1.
  const int open = std::clamp(count, 0, static_cast<int>(buttons.size()));
  const uint32_t done = progress::completedLevels(scene, count);
  for (int i = 0; i < static_cast<int>(buttons.size()); ++i) {
    eng::GameObject* b = buttons[static_cast<std::size_t>(i)].get();
    if (!b) continue;
    const bool unlocked = i < open;
    if (auto* control = b->getComponent<eng::Button>()) control->interactable = unlocked;
    if (auto* img = b->getComponent<eng::Image>()) img->sprite = unlocked ? on : off;
    if (!b->children().empty()) b->children()[0]->setActive(unlocked);
    if (eng::GameObject* mark = b->child("Done")) mark->setActive(progress::completed(done, i + 1));
  }
}

// Moves the bar by one unit per second, so a full sweep takes about a second at any frame rate.
// The bar is held by reference between frames and must outlive the sequence. A bar already at its
// end returns at once without calling atEnd.
eng::Sequence levels::sweep(eng::Scrollbar& bar, float direction, bool unscaled,
                            std::function<void()> atEnd) {
  const auto done = [&bar, direction] { return direction > 0.f ? bar.value() >= 1.f : bar.value() <= 0.f; };
  if (done()) co_return;
  while (true) {
    const float dt = unscaled ? eng::Time::unscaledDeltaTime() : eng::Time::deltaTime();
    bar.setValue(bar.value() + direction * dt);
    if (done()) {
      if (atEnd) atEnd();
      co_await eng::nextFrame();
      co_return;
    }
    co_await eng::nextFrame();
  }
}

// --- UILevel -----------------------------------------------------------------------------------

void UILevel::onEnable() {
  const int cleared = UIDatabase::instance ? UIDatabase::instance->levelsCleared : 0;
  unlockLevels(cleared);
  // The grid opens at its start up to 10 cleared levels and near its end from 11 on.
  if (levelScrollbar) levelScrollbar->setValue(cleared <= 10 ? 0.f : 0.98f);
  if (unlockAllLevelsButton) unlockAllLevelsButton->setActive(cleared < levelCount);
}

void UILevel::unlockLevels(int levl) {
  levels::showUnlocked(levels, eng::Settings::getInt(keys::scene), levl, buttonOn, buttonOff);
  // Uses the same limits as showUnlocked, so the number matches the buttons actually open.
  unlockedShown = std::clamp(levl, 0, static_cast<int>(levels.size()));
}

void UILevel::levelButtonClick(int selectedLevel) {
  UIDatabase& db = *UIDatabase::instance;
  db.updateCurrentPlayLevel(selectedLevel);
  const int scene = eng::Settings::getInt(keys::scene);
  db.updateCurrentPlayScene(scene);
  selectEnvironmentScene(scene, selectedLevel);
}

// World 2 and level 15 give environment 3, code "23" and index 6. When no scene matches, the
// environment setting and any choice already waiting stay as they were.
void UILevel::selectEnvironmentScene(int env, int level) {
  // The first argument carries the world.
  const int environment = getEnvironmentEffect(level);
  const int index = levels::sceneIndexOf(env, environment);
  if (index == 0) {
    eng::Log::warn("level selection: world " + std::to_string(env) + " level " + std::to_string(level) +
                   " has no gameplay scene; nothing loads");
    return;
  }
  eng::Settings::setInt(keys::environment, environment);
  pendingScene = index;
  startSequence(loadAfterDelay(index));
}

// Each tap starts its own wait; the first to end loads the scene of the latest choice, whose
// level and environment the stores now hold (not the scene of its own, older choice).
eng::Sequence UILevel::loadAfterDelay(int index) {
  co_await eng::waitSeconds(3.f);
  // Set before the load, so that onDisable, if the scene change triggers it, keeps pendingScene.
  leaving_ = true;
  // If index 4 is tapped and index 6 a second later, the first wait to end already loads 6.
  eng::SceneManager::loadScene(pendingScene != 0 ? pendingScene : index);
}

// Hidden before its scene loaded (the back key), the grid drops the waiting choice with its
// wait, so its Loading... plate does not come back with the grid.
void UILevel::onDisable() {
  if (!leaving_) pendingScene = 0;
}

void UILevel::increment() { scroll(1.f); }

void UILevel::decrement() { scroll(-1.f); }

void UILevel::scroll(float direction) {
  // Copied into the callback because it runs frames later, after this call has returned. At the
  // end of a forward sweep next is disabled and prev enabled; a backward sweep does the reverse.
  eng::Ref<eng::Button> next = nextButton, prev = prevButton;
  startSequence(levels::sweep(*levelScrollbar, direction, false, [next, prev, direction] {
    if (next) next->interactable = direction < 0.f;
    if (prev) prev->interactable = direction > 0.f;
  }));
}

// A value below 1 is the start of the grid, where only next can be used; from 1 on only prev can.
void UILevel::OnVlaueChange(int value) {
  const bool atStart = value < 1;
  if (nextButton) nextButton->interactable = atStart;
  if (prevButton) prevButton->interactable = !atStart;
}
