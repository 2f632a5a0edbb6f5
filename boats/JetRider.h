#pragma once
// A jet ski that drives itself: straight ahead at a speed drawn once at start, now and then a
// slow random turn to the left or right, and on running into the scenery ("Environment") it
// stands and turns away for a while before it goes on. It stops once the level is over.
// Turns last a number of frames, not seconds.
#include <array>

#include "engine/scene.h"
#include "engine/sequence.h"

class JetRider : public eng::Component {
  ENG_COMPONENT(JetRider)

 public:
  float minMoveSpeed = 4.f, maxMoveSpeed = 8.f;  // units per second
  bool rotating = false;                         // a random turn is running
  float rotateSpeed = 5.f;                       // random-turn rate, degrees per second
  bool isMoving = true;
  std::array<int, 2> direction{0, 0};  // the turn senses, {1, -1} from the start

  static constexpr int randomTurnFrames = 250;
  static constexpr int contactTurnFrames = 550;
  static constexpr float contactTurnSpeed = 40.f;  // degrees per second

  // lifecycle
  void start() override;
  void onContactBegin(const eng::Contact& c) override;

  // A fresh speed in the range (the drive keeps the one drawn at start).
  float getMoveSpeed() const;
  float moveSpeed() const { return moveSpeed_; }

 private:
  // sequences
  eng::Sequence drive();
  eng::Sequence randomTurn(int frames);
  eng::Sequence contactTurn(int frames);

  int drawDirection() const;

  float moveSpeed_ = 0.f;
  eng::SequenceHandle randomTurn_;
};
