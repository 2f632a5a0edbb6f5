/*
 * Polls once per update with two pieces of state: whether the screen was up last time, and when
 * `done` began to hold, with -1 for not holding.
 */
#include "scenes/parts/TutorialStepWhen.h"

#include "engine/time.h"

ENG_DEFINE_COMPONENT(TutorialStepWhen) {}

void TutorialStepWhen::update() {
  const bool up = screen && screen->activeInHierarchy();
  if (up && !shown_ && begin) begin();
  shown_ = up;
  if (!up || !done) {
    since_ = -1.0;
    return;
  }
  if (!done()) {
    // One false answer restarts the hold from nothing.
    since_ = -1.0;
    return;
  }
  const double now = eng::Time::realtimeSinceStartup();
  if (since_ < 0.0) since_ = now;
  if (now - since_ < holdSeconds) return;
  since_ = -1.0;
  // Cleared here so that `begin` runs again even if the screen is back up by the next update.
  shown_ = false;
  step.invoke();
  screen->setActive(false);
}
