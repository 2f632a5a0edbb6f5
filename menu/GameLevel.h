#pragma once
// The level window of a gameplay scene, twin of the menu's UILevel: the 20 level buttons of
// the world being played, enabled up to its unlocked-level count, and the choice of another
// level of the same world (only the level is written; the world stays), plus the way home.
#include <memory>
#include <vector>

#include "engine/scene.h"
#include "engine/sequence.h"

namespace eng {
class Scrollbar;
struct Sprite;
}  // namespace eng

class GameLevel : public eng::Component {
  ENG_COMPONENT(GameLevel)

 public:
  std::vector<eng::Ref<eng::GameObject>> levels;  // level 1 first
  std::shared_ptr<eng::Sprite> buttonOn, buttonOff;
  eng::Ref<eng::Scrollbar> levelScrollbar;
  int pendingScene = 0;  // build index the last level choice is loading, 0 when none

  void onEnable() override;
  void onDisable() override;

  void unlockLevels(int levl);
  void levelButtonClick(int selectedLevel);
  void selectEnvironmentScene(int env, int level);
  int getEnvironmentEffect(int selectedLevel);
  int get19To20(int level);
  void increment();
  void decrement();
  void homeButtonClicked();
  void levelScrollBarMethod();

 private:
  bool leaving_ = false;  // the chosen scene is being loaded
  eng::Sequence loadAfterDelay(int index);
  eng::Sequence scrollToEnd();
};
