#pragma once
// The blue shark: roams (RoamingShark: swims ahead at a speed of its own, turns now and then,
// jumps out of the water) and carries a help marker that shows while the hero's boat is 75
// units or more away. Killed by the shot handler (sharkDie): it bleeds, plays its dying
// animation and a burst of splashes, sinks and is removed. Tag "Shark" while it counts. Its
// roaming loop ends with its death.
#include "sharks/RoamingShark.h"

class SharkMoving : public RoamingShark {
  ENG_COMPONENT(SharkMoving)

 public:
  static constexpr float helpDistance = 75.f;

  // lifecycle
  void start() override;

  // One frame of the roaming loop (motion, jump draw, turn draw, help marker).
  void roamStep();

 private:
  eng::Sequence sharkUpdating();
  void helpMarker();
};
