#pragma once
// A bird over the scene: it flies straight ahead at a constant speed and now and then makes a
// slow turn, always the same way, so a flock wheels about where it was set. While `isMoving`
// is set it holds still (note the sense: it flies while the flag is clear).
#include "engine/scene.h"
#include "engine/sequence.h"

class BirdMoving : public eng::Component {
  ENG_COMPONENT(BirdMoving)

 public:
  bool isMoving = false;     // set: the bird neither flies nor starts turns
  float speed = 5.f;         // units per second
  bool rotating = false;     // a turn is under way
  float rotateSpeed = 10.f;  // degrees per second

  static constexpr int turnFrames = 250;

  void update() override;

 private:
  eng::Sequence shrakRotation();
};
