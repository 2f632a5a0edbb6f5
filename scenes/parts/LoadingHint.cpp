/*
 * Polls `pending` each update and toggles the plate only on a mismatch.
 */
#include "scenes/parts/LoadingHint.h"

#include "engine/ui.h"

ENG_DEFINE_COMPONENT(LoadingHint) {}

void LoadingHint::update() {
  if (!hint || !pending) return;
  const bool on = pending();
  if (hint->activeSelf() != on) hint->setActive(on);
}
