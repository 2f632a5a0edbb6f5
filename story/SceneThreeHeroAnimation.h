#pragma once
// Animation-event receivers: the bow hero's arrow in the hand and on the bow, and the menu's
// fade image, whose animation ends a panel swap of the main menu.
#include "engine/scene.h"

class SceneThreeHeroAnimation : public eng::Component {
  ENG_COMPONENT(SceneThreeHeroAnimation)

 public:
  eng::Ref<eng::GameObject> handArrow, bowArrow;

  // animation events
  void showHandArrow();
  void hideHandArrow();
  void showBowArrow();
  void hideBowArrow();
  void hideFadeOutObject();
};
