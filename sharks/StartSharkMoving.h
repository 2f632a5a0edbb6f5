#pragma once
// The scenery shark of scenes without a hero (the menu's bay): it roams like the blue shark
// (RoamingShark) but looks for no boat, has no help-marker step, and its roaming loop never
// ends (once the shark is dead it only waits each frame). Nothing in the game shoots it;
// sharkDie still bleeds, sinks and removes it as the blue shark's does.
#include "sharks/RoamingShark.h"

class StartSharkMoving : public RoamingShark {
  ENG_COMPONENT(StartSharkMoving)

 public:
  // Frames of the roaming loop so far, dead or alive (the loop never ends).
  long long loopSteps = 0;

  void start() override;

 private:
  eng::Sequence sharkUpdating();
};
