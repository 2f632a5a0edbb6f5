#pragma once
// Mouse and keyboard beside touch, for a desktop player. The left button is the finger (the
// engine makes it touch 0), so a mouse drag aims through the same aim pad and taps the same
// controls. On top of that: Space presses the fire control, Tab or the right button switches
// between the boat and the sniper view (through the AIM and BOAT controls), and the wheel
// raises the scope and steps its zoom in, or steps it out and lowers it. Escape is the back
// key. A game controller: the right trigger fires, the right shoulder raises the scope and
// zooms in, the left one zooms out and lowers it, Start presses the pause control (its left
// stick steers and aims through the touch pads, A taps the focused control and B is the back
// key, in the engine). Each key goes through the on-screen control it stands for, so a
// control that is hidden or locked (a shot in flight, the tutorial) does not answer its key
// either.
#include "engine/scene.h"

class DesktopControls : public eng::Component {
  ENG_COMPONENT(DesktopControls)

 public:
  void update() override;

 private:
  void zoomStep(int step);
};
