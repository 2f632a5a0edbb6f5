/*
 * Ties a radar entry to the object's lifetime: `start` adds it, and `onDestroy` removes it only if
 * `start` ran.
 */
#include "sharks/MakeRadarObject.h"

#include "engine/ui.h"
#include "sharks/Radar.h"

ENG_DEFINE_COMPONENT(MakeRadarObject) {}

void MakeRadarObject::start() {
  Radar::RegisterRadarObject(gameObject(), image.get());
  registered_ = true;
}

void MakeRadarObject::onDestroy() {
  if (registered_) Radar::RemoveRadarObject(gameObject());
}
