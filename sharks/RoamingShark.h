#pragma once
// The roaming of the blue shark (SharkMoving) and of the menu's scenery shark
// (StartSharkMoving): it swims straight ahead at a speed of its own, now and then jumps out of
// the water (draws 0 and 1 of 500, at most once in 10 seconds) or, tagged as a blue shark,
// makes a slow turn (draws 0 to 9 of 8000; about 21 degrees over 250 frames, never queued);
// the jump's animation events splash. Killed (sharkDie), it bleeds, plays its dying animation
// ("State" 6) and a burst of splashes, sinks after 5 seconds and is removed below -70. Each
// kind binds these fields and operations under its own class name and runs its own loop.
#include <vector>

#include "engine/scene.h"
#include "engine/sequence.h"

namespace eng {
class Animator;
class ParticleSystem;
}  // namespace eng

class RoamingShark : public eng::Component {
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
  std::vector<eng::Ref<eng::GameObject>> waterSplashes;  // the seven dead-water splashes
  eng::Template waterSplashPrefab;
  float rotateSpeed = 5.f;  // degrees per second
  eng::Ref<eng::ParticleSystem> jumpWaterSplash, landingWaterSplash;
  eng::Ref<eng::GameObject> boat;
  eng::Ref<eng::GameObject> helpObject;
  eng::Ref<eng::ParticleSystem> sharkBlood;
  bool hideHelp = false;

  float moveSpeed() const { return moveSpeed_; }

  // operations and animation events
  void sharkDie();
  float getMoveSpeed();
  void sharkMovingRandom();
  void getRandomJump();
  void playJumpWaterSplash();
  void stopJumpWaterSplash();
  void playLandingWaterSplash();
  // Starts a turn unless one is under way (a turn is never queued).
  void startTurn();

 protected:
  // The start both kinds share: the animator's parameters and the shark's own speed.
  void startRoaming();
  // The jump and landing splashes are the first child of the splash made from the template.
  void takeSplashes(eng::GameObject* splash);
  // One turn draw; a blue shark's hit starts a turn.
  void turnDraw();

 private:
  eng::Sequence shrakRotation();
  eng::Sequence resetJump();

  float moveSpeed_ = 0.f;
  int jumpParam_ = -1, stateParam_ = -1;
};
