#pragma once
// The blue shark: swims straight ahead at a speed of its own, now and then makes a slow turn
// (about 21 degrees over 250 frames) or jumps out of the water, and carries a help marker that
// shows while the hero's boat is 75 units or more away. Killed by the shot handler
// (sharkDie): it bleeds, plays its dying animation ("State" 6) and a burst of splashes, sinks
// after 5 seconds and is removed below a height of -70. Tag "Shark" while it counts.
#include <vector>

#include "engine/scene.h"
#include "engine/sequence.h"

namespace eng {
class Animator;
class ParticleSystem;
}  // namespace eng

class SharkMoving : public eng::Component {
  ENG_COMPONENT(SharkMoving)

 public:
  static constexpr int jumpRange = 500;    // a jump starts on the draws 0 and 1
  static constexpr float jumpLock = 10.f;  // seconds between jump starts at least
  static constexpr int turnRange = 8000;   // a turn starts on the draws 0 to 9
  static constexpr int turnFrames = 250;
  static constexpr float helpDistance = 75.f;
  static constexpr float sinkDelay = 5.f;
  static constexpr float sinkSpeed = 4.f;
  static constexpr float removalDepth = -70.f;

  eng::Ref<eng::Animator> sharkAnimator;
  bool sharkDead = false;
  float maxMoveSpeed = 4.f;
  float minMoveSpeed = 2.f;
  bool rotating = false;
  bool jump = false;
  std::vector<eng::Ref<eng::GameObject>> waterSplashes;  // the seven dead-water splashes
  eng::Template waterSplashPrefab;
  float rotateSpeed = 5.f;  // degrees per second
  eng::Ref<eng::ParticleSystem> jumpWaterSplash, landingWaterSplash;
  eng::Ref<eng::GameObject> boat;
  eng::Ref<eng::GameObject> helpObject;
  eng::Ref<eng::ParticleSystem> sharkBlood;
  bool hideHelp = false;

  float moveSpeed() const { return moveSpeed_; }

  // lifecycle
  void start() override;

  // operations and animation events
  void sharkDie();
  float getMoveSpeed();
  void sharkMovingRandom();
  void getRandomJump();
  void playJumpWaterSplash();
  void stopJumpWaterSplash();
  void playLandingWaterSplash();
  // One frame of the roaming loop (motion, jump draw, turn draw, help marker).
  void roamStep();
  // Starts a turn unless one is under way (a turn is never queued).
  void startTurn();

 private:
  // sequences
  eng::Sequence sharkUpdating();
  eng::Sequence shrakRotation();
  eng::Sequence resetJump();
  eng::Sequence sharkFalling();
  eng::Sequence playDeadWaterSplashes();

  void turnDraw();
  void helpMarker();
  float moveSpeed_ = 0.f;
  int jumpParam_ = -1, stateParam_ = -1;
};
