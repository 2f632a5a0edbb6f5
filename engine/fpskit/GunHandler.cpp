/*
 * Forwards shooting and zooming to whichever gun the index currentGun names, and switches the
 * guns' objects on and off to match a new selection. awake() publishes the instance and start()
 * selects gun 0. While the index names no gun, shoot() returns false and zoomAdjust() does
 * nothing.
 */
#include "engine/fpskit/GunHandler.h"

namespace eng {

ENG_DEFINE_COMPONENT(GunHandler) {
  b.field("currentGun", &GunHandler::currentGun);
  b.op("shoot", &GunHandler::shoot);
  b.op("zoomAdjust", &GunHandler::zoomAdjust);
  b.instance(&GunHandler::instance);
}

void GunHandler::awake() { instance = this; }

void GunHandler::start() { selectGun(0); }

Gun* GunHandler::current() const {
  if (currentGun < 0 || currentGun >= static_cast<int>(guns.size())) return nullptr;
  return guns[static_cast<std::size_t>(currentGun)].get();
}

Gun* GunHandler::first() const { return guns.empty() ? nullptr : guns.front().get(); }

bool GunHandler::shoot() {
  Gun* g = current();
  return g && g->shoot();
}

void GunHandler::zoomAdjust(int step) {
  if (Gun* g = current()) g->zoomAdjust(step);
}

void GunHandler::selectGun(int index) {
  if (index < 0 || index >= static_cast<int>(guns.size())) return;
  currentGun = index;
  // A gun that sits on the handler's own object is left alone, since deactivating that object
  // would switch off the handler too.
  for (std::size_t i = 0; i < guns.size(); ++i)
    if (Gun* g = guns[i].get(); g && g->gameObject() != gameObject())
      g->gameObject()->setActive(static_cast<int>(i) == index);
}

}  // namespace eng
