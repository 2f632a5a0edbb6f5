/*
 * Switches the two arrow objects on and off and finishes a menu fade, each through an operation
 * registered by name. The arrow operations are independent: showing one arrow does not hide the
 * other, so a change from hand to bow takes two calls. An unset arrow is skipped.
 */
#include "story/SceneThreeHeroAnimation.h"

#include "menu/MainUI.h"

ENG_DEFINE_COMPONENT(SceneThreeHeroAnimation) {
  b.op("showHandArrow", &SceneThreeHeroAnimation::showHandArrow);
  b.op("hideHandArrow", &SceneThreeHeroAnimation::hideHandArrow);
  b.op("showBowArrow", &SceneThreeHeroAnimation::showBowArrow);
  b.op("hideBowArrow", &SceneThreeHeroAnimation::hideBowArrow);
  b.op("hideFadeOutObject", &SceneThreeHeroAnimation::hideFadeOutObject);
}

void SceneThreeHeroAnimation::showHandArrow() {
  if (handArrow) handArrow->setActive(true);
}
void SceneThreeHeroAnimation::hideHandArrow() {
  if (handArrow) handArrow->setActive(false);
}
void SceneThreeHeroAnimation::showBowArrow() {
  if (bowArrow) bowArrow->setActive(true);
}
void SceneThreeHeroAnimation::hideBowArrow() {
  if (bowArrow) bowArrow->setActive(false);
}

void SceneThreeHeroAnimation::hideFadeOutObject() {
  // The swapped panels are in place before the image that hides the swap goes.
  if (MainUI* menu = MainUI::instance.get()) menu->fadeOutAnimationCompleted();
  // Switches off the object that carries this component, even when there is no menu to notify.
  gameObject()->setActive(false);
}
