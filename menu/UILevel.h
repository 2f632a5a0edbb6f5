#pragma once
// The level selection of the menu scene: the 20 level buttons of the chosen world, enabled
// up to the world's unlocked-level count, the scroll between the first and the last levels,
// and the choice of a level, which records the level and the world, works out the level's
// environment ("PLE") and loads that gameplay scene three seconds later.
#include <functional>
#include <memory>
#include <vector>

#include "engine/scene.h"
#include "engine/sequence.h"

namespace eng {
class Button;
class Scrollbar;
struct Sprite;
}  // namespace eng

// Level tables shared by the menu's level selection and the in-play level window.
namespace levels {
// Environment of a level: 1 mountain (1-6), 2 island (7-12, 19), 3 snow (13-18, 20), else 0.
int environmentOf(int level);
// 2 for level 19, 3 for level 20, 0 for every other level.
int lastTwo(int level);
// Build index of a world and environment written as two digits ("11" -> 1 ... "33" -> 9);
// 0 for any other pair.
int sceneIndexOf(int scene, int environment);
// Shows the first `count` of the buttons (at most all of them) as unlocked: clickable, the
// `on` sprite and the marker (child 0) shown; the rest locked. A button's "Done" mark shows
// on the levels of world `scene` the player has completed (data/CompletedLevels), which a
// purchase that opened them does not make so.
void showUnlocked(const std::vector<eng::Ref<eng::GameObject>>& buttons, int scene, int count,
                  const std::shared_ptr<eng::Sprite>& on, const std::shared_ptr<eng::Sprite>& off);
// Sweeps the scrollbar towards its end (direction 1) or its start (-1) by the frame's time
// a frame (a whole sweep takes a second), in unscaled time when asked; `atEnd` runs on the
// frame the value arrives, and the sweep ends at the next step. Nothing moves when the value
// is there already.
eng::Sequence sweep(eng::Scrollbar& bar, float direction, bool unscaled, std::function<void()> atEnd);
}  // namespace levels

class UILevel : public eng::Component {
  ENG_COMPONENT(UILevel)

 public:
  static constexpr int levelCount = 20;

  std::vector<eng::Ref<eng::GameObject>> levels;  // level 1 first
  std::shared_ptr<eng::Sprite> buttonOn, buttonOff;
  eng::Ref<eng::Scrollbar> levelScrollbar;
  eng::Ref<eng::Button> nextButton, prevButton;
  eng::Ref<eng::GameObject> unlockAllLevelsButton;

  void onEnable() override;
  void onDisable() override;

  void unlockLevels(int levl);
  void levelButtonClick(int selectedLevel);
  void selectEnvironmentScene(int env, int level);
  int getEnvironmentEffect(int selectedLevel) { return levels::environmentOf(selectedLevel); }
  int get19To20(int level) { return levels::lastTwo(level); }
  void increment();
  void decrement();
  void OnVlaueChange(int value);

  // The build index the last level choice is loading, 0 when none, and how many buttons the
  // grid shows unlocked (the snapshot and scripts read both).
  int pendingScene = 0;
  int unlockedShown = 0;

 private:
  bool leaving_ = false;  // the chosen scene is being loaded
  eng::Sequence loadAfterDelay(int index);
  void scroll(float direction);
};
