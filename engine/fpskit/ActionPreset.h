#pragma once
// What a bullet tells about its flight. The bullet action camera holds the preset in use; a
// fired bullet reports to it: fired, its look-ahead first found a target, found a target again
// (another one), hit a target, and was destroyed. A game derives its presets from this and
// steers the action camera from there.
#include <glm/vec3.hpp>

#include "engine/scene.h"

namespace eng {

class Bullet;
class HitReceiver;

class ActionPreset : public Component {
 public:
  virtual void Shoot(GameObject* bullet) = 0;
  virtual void FirstDetected(Bullet& bullet, HitReceiver& target, const glm::vec3& point) = 0;
  virtual void TargetDetected(Bullet& bullet, HitReceiver& target, const glm::vec3& point) = 0;
  virtual void TargetHited(Bullet& bullet, HitReceiver& target, const glm::vec3& point) = 0;
  virtual void OnBulletDestroy() = 0;
};

// The scene's conditions for bullets in flight: a game's environment component derives from
// it and sets the wind, in metres per second, that carries every bullet along.
class BulletEnvironment : public Component {
 public:
  glm::vec3 WindSpeed{0.f};
};

}  // namespace eng
