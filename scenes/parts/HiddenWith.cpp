/*
 * Switches the listed objects off on enable and on again on disable, whatever their earlier state.
 */
#include "scenes/parts/HiddenWith.h"

ENG_DEFINE_COMPONENT(HiddenWith) {}

void HiddenWith::onEnable() {
  for (auto& o : objects)
    if (o) o->setActive(false);
}

void HiddenWith::onDisable() {
  for (auto& o : objects)
    if (o) o->setActive(true);
}
