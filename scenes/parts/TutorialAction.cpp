/*
 * Enabling this component while the screen is active invokes the step first, then hides the
 * screen.
 */
#include "scenes/parts/TutorialAction.h"

ENG_DEFINE_COMPONENT(TutorialAction) {}

void TutorialAction::onEnable() {
  if (!screen || !screen->activeInHierarchy()) return;
  step.invoke();
  screen->setActive(false);
}
