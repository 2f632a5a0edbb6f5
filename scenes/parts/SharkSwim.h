#pragma once
// A shark's swimming body: its body mesh bends along the spine in a travelling wave whose
// tail beat quickens and widens with the shark's speed (the renderer bends it by the body's
// "_Swim..." material values, on the body's own copy of the material), and its lower jaw
// opens while the root's animator attacks, eats or dies. Dying, the beat dies away; the
// leap, the roll and the rest of the animations are the animator's tracks, untouched.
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

  void start() override;
  void lateUpdate() override;

  // The tail beat at `speed` metres a second: beats a second and the tail's swing in metres.
  static float beatsPerSecond(float speed, float length);
  static float tailSwing(float speed, float length);

 private:
  eng::Ref<eng::Animator> animator_;
  eng::Material* material_ = nullptr;  // the body's own copy
  glm::vec3 last_{0.f};
  bool placed_ = false;
  float speed_ = 0.f, phase_ = 0.f, swing_ = 0.f, jawOpen_ = 0.f, bite_ = 0.f;
  bool jawDriven_ = false;
  eng::PropertyId phaseId_ = -1, swingId_ = -1, waveId_ = -1, lengthId_ = -1;
  static inline const std::string attack_ = "Attack", eating_ = "Eating", dying_ = "Dying";
};
