#pragma once
// A shark's swimming body: its body mesh bends along the spine in a travelling wave whose
// tail beat quickens and widens with the shark's speed (the renderer bends it by the body's
// "_Swim..." material values, on the body's own copy of the material), and its lower jaw
// opens while the root's animator attacks, eats or dies. Dying, the beat dies away; the
// leap, the roll and the rest of the animations are the animator's tracks, untouched.
// Near the surface the drawn body rides the swell, its back at least `rideAbove` over the
// water where it swims, so its back and dorsal fin cut the waves even far off; the root (the
// shark's place, depth and hit colliders) stays where the shark's steering put it. It runs
// after the animator's tracks and adds the ride to what they set.
#include <string>

#include "engine/animator.h"
#include "engine/render.h"
#include "engine/scene.h"

class SharkSwim : public eng::Component {
  ENG_COMPONENT(SharkSwim)
 public:
  eng::Ref<eng::MeshRenderer> body;  // the bending body
  eng::Ref<eng::GameObject> jaw;     // the lower jaw, hinged at the body
  float length = 3.f;                // nose to tail, metres
  float backHeight = 0.2f;           // the top of the back over the root, in the root's units
  float rideAbove = 0.15f;           // how far the back shows over the water, metres

  void start() override;
  void lateUpdate() override;

  // The tail beat at `speed` metres a second: beats a second and the tail's swing in metres.
  static float beatsPerSecond(float speed, float length);
  static float tailSwing(float speed, float length);
  // How far (metres, upwards) the body rides over the root with its root `depth` metres
  // under the still water's level and the swell `swell` metres high there: up with a crest
  // (a little down into a trough), and as much again as lifts the back `rideAbove` over
  // the still water; nothing when the root is well away from the surface (sinking, or held
  // up out of the water).
  static float ride(float depth, float swell, float backHeight, float rideAbove);

 private:
  void rideTheSwell(float dt);

  eng::Ref<eng::Animator> animator_;
  eng::Ref<eng::MeshRenderer> water_;      // the sea the shark swims in (none: no ride)
  glm::vec3 rideLocal_{0.f}, wrote_{0.f};  // the ride last added to the body, and where it left it
  float ride_ = 0.f, follow_ = 1.f;
  eng::Material* material_ = nullptr;  // the body's own copy
  glm::vec3 last_{0.f};
  bool placed_ = false;
  float speed_ = 0.f, phase_ = 0.f, swing_ = 0.f, jawOpen_ = 0.f, bite_ = 0.f;
  bool jawDriven_ = false;
  eng::PropertyId phaseId_ = -1, swingId_ = -1, waveId_ = -1, lengthId_ = -1;
  static inline const std::string attack_ = "Attack", eating_ = "Eating", dying_ = "Dying";
};
