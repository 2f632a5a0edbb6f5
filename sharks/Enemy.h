#pragma once
// A wandering walker: a character that walks about on the ground on its own. Every 101 to
// 500 frames it picks a new point in [-200, 200) on x and z and either runs there or stands,
// turning towards the point either way, and falls under its own gravity when not grounded.
// It needs a character controller on its object; its clips play on `Myself`'s clip player.
#include <glm/vec3.hpp>
#include <string>

#include "engine/scene.h"

namespace eng {
class CharacterController;
class Transform;
}  // namespace eng

class Enemy : public eng::Component {
  ENG_COMPONENT(Enemy)

 public:
  float GravityMult = 1.f;
  float Slip = 10.f;
  eng::Ref<eng::GameObject> Myself;  // whose clips play; the walker itself when empty
  float Speed = 3.f;
  glm::vec3 targetPosition{0.f};
  int timethink = 0;
  std::string RunPose = "Run";
  std::string IdlePose = "Idle";
  float DistanceToGround = 0.1f;

  int state() const { return state_; }
  float fallVelocity() const { return fallvelocity_; }
  bool GroundChecking();

  void start() override;
  void update() override;

 private:
  float fallvelocity_ = 0.f;
  glm::vec3 moveDirection_{0.f};
  int state_ = 0;
  eng::Ref<eng::CharacterController> characterController_;
  bool isGrounded_ = false;
};
