#pragma once
// Drives the player's boat straight ahead along its own forward axis, owns the stop flag
// (scenery contact, continue offers, game over) and plays the wake while it is active.
#include "engine/scene.h"

class BoatManager : public eng::Component {
  ENG_COMPONENT(BoatManager)

 public:
  float speed = 25.f;     // units per second; the boat upgrade adds to it
  float tempSpeed = 0.f;  // kept for content, unused
  bool boatStop = false;  // while set the boat does not move
  static inline eng::Ref<BoatManager> instance;
  eng::Ref<eng::GameObject> boatWaterParticles;  // its first three children carry the wake

  // lifecycle
  void start() override;
  void onEnable() override;
  void onDisable() override;
  void update() override;

  // the wake
  void enableBoatWaterParticles();
  void disableBoatWaterParticles();
};
