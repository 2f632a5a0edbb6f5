#pragma once
// The zoom knob of the sniper view. Held and dragged down it turns down (zoom in), dragged
// up it turns up (zoom out), at 70 degrees per second about its own z axis, inside 280 to 350
// degrees. The range is cut into notches of 10 degrees; entering a notch that is in the free
// notch list (`keys`) makes it the current one and gives one zoom step:
//
//   angle turning down   notch   angle turning up   notch
//   (340, 350]           1       [340, 350)         0
//   (330, 340]           2       [330, 340)         1
//   ...                          ...
//   (280, 290]           7       [280, 290)         6
//
// A press on the knob also stops aiming until every finger is off the screen.
#include <glm/vec2.hpp>
#include <vector>

#include "engine/scene.h"
#include "engine/sequence.h"

namespace eng {
class Camera;
}

class KnobMoving : public eng::Component {
  ENG_COMPONENT(KnobMoving)

 public:
  bool moveKnob = false;
  std::vector<int> keys;  // the free notch list
  int prevKey = 0;        // the current notch
  eng::Ref<eng::Camera> fpsCamera;
  eng::Ref<eng::GameObject> indicator;  // a mark on the knob's rim that shows its angle

  // The notch a band fires at `angle` (degrees), turning down or up; -1 outside the bands.
  static int notchAt(float angle, bool turningDown);

  // lifecycle
  void start() override;
  void onPointerDown() override;
  void onPointerUp() override;

  // controls
  void zooming(int i);
  void zoomingReduce(int i);
  float angle() const;

 private:
  void fire(int i, int step);
  void showAngle();

  // sequences
  eng::Sequence knobMoving();

  glm::vec2 ip_{0.f};
};
