/*
 * Sets the objects' active flags only on enable and disable; changes in between stand.
 */
#include "scenes/parts/ShownWith.h"

ENG_DEFINE_COMPONENT(ShownWith) { b.field("hideToo", &ShownWith::hideToo); }

void ShownWith::onEnable() {
  for (auto& o : objects)
    if (o) o->setActive(true);
}

void ShownWith::onDisable() {
  if (!hideToo) return;
  for (auto& o : objects)
    if (o) o->setActive(false);
}
