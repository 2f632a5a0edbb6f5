#pragma once
// Receives the events of the hero's animations: the end of the ready animation (enter the
// sniper view), the release points of the spear throw and the bow shot (they fire the gun
// handler), the resets after a shot, and the substitute hero's fall in a white-shark attack.
// It keeps no state; everything it touches belongs to the hero controller, the HUD, the
// level controller, the sound manager and the kit's gun handler.
#include "engine/scene.h"
#include "engine/sequence.h"

class AnimationScript : public eng::Component {
  ENG_COMPONENT(AnimationScript)

 public:
  // animation events
  void makeSniperReady();
  void throwSward();
  void throwFalse();
  void shootArrow();
  void enableWeapon();
  void resetSpear();
  void resetBowAndArrow();
  void dummyHeroFalling();

 private:
  // sequences
  eng::Sequence spearReset();
  eng::Sequence bowReset();
};
