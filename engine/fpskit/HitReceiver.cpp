/*
 * Resolves a hit part to its owner, giving null when neither reference leads to an object.
 */
#include "engine/fpskit/HitReceiver.h"

namespace eng {

ENG_DEFINE_COMPONENT(HitReceiver) { b.field("root", &HitReceiver::root); }

GameObject* HitReceiver::rootObject() const {
  if (GameObject* r = root.get()) return r;
  return gameObject() ? gameObject()->root() : nullptr;
}

}  // namespace eng
