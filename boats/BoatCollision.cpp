#include "boats/BoatCollision.h"

#include "boats/BoatManager.h"
#include "data/Names.h"
#include "engine/physics.h"
#include "play/SoundManager.h"

ENG_DEFINE_COMPONENT(BoatCollision) {}

namespace {
bool isScenery(const eng::Contact& c) {
  const eng::GameObject* o = c.other ? c.other->gameObject() : nullptr;
  return o && o->compareTag(tags::environment);
}
}  // namespace

void BoatCollision::onContactBegin(const eng::Contact& c) {
  if (!isScenery(c)) return;
  BoatManager* boat = BoatManager::instance.get();
  if (!boat) return;
  boat->boatStop = true;
  boat->disableBoatWaterParticles();
  if (SoundManager* sm = SoundManager::instance.get()) sm->stopBoatMovingSound();
}

void BoatCollision::onContactEnd(const eng::Contact& c) {
  if (!isScenery(c)) return;
  BoatManager* boat = BoatManager::instance.get();
  if (!boat) return;
  boat->boatStop = false;
  boat->enableBoatWaterParticles();
  if (SoundManager* sm = SoundManager::instance.get()) sm->makeBoatMovingSoud();
}
