#pragma once
// The scenery shark of scenes without a hero (the menu's bay): it swims, turns, jumps and
// splashes like the blue shark, but looks for no boat, has no help-marker step, and its
// roaming loop never ends (once the shark is dead it only waits each frame). Nothing in the
// game shoots it; sharkDie still bleeds, sinks and removes it as the blue shark's does.
#include <vector>

#include "engine/scene.h"
#include "engine/sequence.h"

namespace eng {
class Animator;
class ParticleSystem;
}  // namespace eng

class StartSharkMoving : public eng::Component {
  ENG_COMPONENT(StartSharkMoving)

 public:
  static constexpr int jumpRange = 500;    // a jump starts on the draws 0 and 1
  static constexpr float jumpLock = 10.f;  // seconds between jump starts at least
  static constexpr int turnRange = 8000;   // a turn starts on the draws 0 to 9 (blue sharks only)
  static constexpr int turnFrames = 250;
  static constexpr float sinkDelay = 5.f;
  static constexpr float sinkSpeed = 4.f;
  static constexpr float removalDepth = -70.f;

  eng::Ref<eng::Animator> sharkAnimator;
  bool sharkDead = false;
  float maxMoveSpeed = 4.f;
  float minMoveSpeed = 2.f;
  bool rotating = false;
  bool jump = false;
  std::vector<eng::Ref<eng::GameObject>> waterSplashes;
  eng::Template waterSplashPrefab;
  float rotateSpeed = 5.f;  // degrees per second
  eng::Ref<eng::ParticleSystem> jumpWaterSplash, landingWaterSplash;
  eng::Ref<eng::GameObject> boat;  // never used: there is no hero to look for
  eng::Ref<eng::GameObject> helpObject;
  eng::Ref<eng::ParticleSystem> sharkBlood;
  bool hideHelp = false;  // never used

  float moveSpeed() const { return moveSpeed_; }
  // Frames of the roaming loop so far, dead or alive (the loop never ends).
  long long loopSteps = 0;

  void start() override;
  void sharkDie();
  float getMoveSpeed();
  void sharkMovingRandom();
  void getRandomJump();
  void playJumpWaterSplash();
  void stopJumpWaterSplash();
  void playLandingWaterSplash();

 private:
  eng::Sequence sharkUpdating();
  eng::Sequence shrakRotation();
  eng::Sequence resetJump();
  eng::Sequence sharkFalling();
  eng::Sequence playDeadWaterSplashes();
  float moveSpeed_ = 0.f;
  int jumpParam_ = -1, stateParam_ = -1;
};
