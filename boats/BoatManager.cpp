/*
 * Moves the boat each frame unless boatStop is set. That flag affects movement only, so whoever
 * sets it must also switch the wake and the engine sound, as BoatCollision does.
 */
#include "boats/BoatManager.h"

#include "engine/render.h"
#include "engine/time.h"
#include "play/SoundManager.h"

ENG_DEFINE_COMPONENT(BoatManager) {
  b.field("speed", &BoatManager::speed);
  b.field("tempSpeed", &BoatManager::tempSpeed);
  b.field("boatStop", &BoatManager::boatStop);
  b.op("enableBoatWaterParticles", &BoatManager::enableBoatWaterParticles);
  b.op("disableBoatWaterParticles", &BoatManager::disableBoatWaterParticles);
  b.instance(&BoatManager::instance);
}

namespace {
// Does nothing without a parent. A child that has no particle system is skipped but still uses up
// one of the three places.
template <class F>
void forWake(const eng::Ref<eng::GameObject>& parent, F&& f) {
  if (!parent) return;
  const auto& kids = parent->children();
  for (std::size_t i = 0; i < kids.size() && i < 3; ++i)
    if (auto* ps = kids[i]->getComponent<eng::ParticleSystem>()) f(*ps);
}
}  // namespace

void BoatManager::start() {
  instance = this;
  if (SoundManager* sm = SoundManager::instance.get()) sm->makeBoatMovingSoud();
}

void BoatManager::onEnable() { enableBoatWaterParticles(); }
void BoatManager::onDisable() { disableBoatWaterParticles(); }

void BoatManager::update() {
  if (boatStop) return;
  // Scaled by frame time: at speed 25, a 0.02 s frame moves the boat half a unit.
  transform().translate({0.f, 0.f, speed * eng::Time::deltaTime()}, eng::Space::Self);
}

void BoatManager::enableBoatWaterParticles() {
  forWake(boatWaterParticles, [](eng::ParticleSystem& ps) { ps.play(); });
}

void BoatManager::disableBoatWaterParticles() {
  forWake(boatWaterParticles, [](eng::ParticleSystem& ps) { ps.stop(); });
}
