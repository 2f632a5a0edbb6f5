#pragma once
// The base of the game's bullet presets: the link to the scene's action camera, the passing
// watch (a bullet that flies past what its look-ahead found ends the slow motion unless it
// hit), and what a bullet that dies without a hit does to the camera. Every operation does
// nothing without an action camera.
#include <glm/vec3.hpp>

#include "engine/fpskit/ActionPreset.h"
#include "engine/sequence.h"

namespace eng {
class ActionCamera;
}

class AS_ActionPreset : public eng::ActionPreset {
 public:
  eng::Ref<eng::ActionCamera> ActionCam;
  bool check = false;
  eng::Ref<eng::GameObject> tempTarget;
  float tempDistance = 0.f;
  eng::Ref<eng::GameObject> bullet;

  void start() override { Initialize(); }
  void Initialize();

  void Shoot(eng::GameObject* bullet) override;
  void FirstDetected(eng::Bullet& bullet, eng::HitReceiver& target, const glm::vec3& point) override;
  void TargetDetected(eng::Bullet& bullet, eng::HitReceiver& target, const glm::vec3& point) override;
  void TargetHited(eng::Bullet& bullet, eng::HitReceiver& target, const glm::vec3& point) override;
  void OnBulletDestroy() override;

 protected:
  // The base operations, for presets that add to them.
  void baseFirstDetected(eng::Bullet& bullet, eng::HitReceiver& target);
  void baseTargetDetected(eng::HitReceiver& target);
  void baseTargetHited(const glm::vec3& point);
  void baseOnBulletDestroy();
  eng::ActionCamera* cam();

 private:
  eng::Sequence checkBulletPassing(eng::Ref<eng::GameObject> bullet, eng::Ref<eng::GameObject> target);
};
