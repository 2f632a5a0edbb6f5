/*
 * Writes the `whileUp` sizes on enable and the `otherwise` sizes on disable, skipping empty
 * references.
 */
#include "scenes/parts/ResizedWith.h"

ENG_DEFINE_COMPONENT(ResizedWith) {}

void ResizedWith::onEnable() {
  for (Sized& s : rects)
    if (eng::RectTransform* r = s.rect.get()) r->sizeDelta = s.whileUp;
}

void ResizedWith::onDisable() {
  for (Sized& s : rects)
    if (eng::RectTransform* r = s.rect.get()) r->sizeDelta = s.otherwise;
}
