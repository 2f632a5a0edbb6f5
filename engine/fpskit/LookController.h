#pragma once
// The first-person kit's look controller: an aim direction in, the view's rotation out. It
// turns its own object (the rig) about the vertical axis (yaw) and the rig's right axis
// (pitch), clamped to a pitch range. With a view camera set, the turn per unit of aim shrinks
// with that camera's field of view, so a zoomed scope aims finer. reset() goes back to the aim
// the rig had when it started.
#include <glm/vec2.hpp>

#include "engine/scene.h"

namespace eng {

class Camera;

class LookController : public Component {
  ENG_COMPONENT(LookController)

 public:
  float sensitivityX = 1.f;  // degrees of yaw per unit of aim
  float sensitivityY = 1.f;  // degrees of pitch per unit of aim
  float minPitch = -35.f;    // degrees; negative looks up
  float maxPitch = 35.f;
  float referenceFov = 60.f;  // the field of view at which the sensitivities hold as they are
  Ref<Camera> viewCamera;

  // controls
  // Turns the view by this frame's aim (x right, y down); ignored while disabled.
  void setAimDirection(glm::vec2 aim);
  // Back to the initial aim.
  void reset();
  float yaw() const { return yaw_; }
  float pitch() const { return pitch_; }

  // lifecycle
  void awake() override;

 private:
  void apply();
  float yaw_ = 0.f, pitch_ = 0.f;
  float initialYaw_ = 0.f, initialPitch_ = 0.f;
};

}  // namespace eng
