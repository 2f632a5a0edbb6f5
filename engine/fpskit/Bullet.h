#pragma once
// The first-person kit's bullet (also anything thrown or loosed): it flies from where
// it was made along its forward at `speed`, falls by gravity times `gravityScale` and drifts
// with the scene's wind (BulletEnvironment). Each frame it looks ahead along its flight, up to
// `lookAheadDistance`, for hit receivers, and tests the stretch it flew for a hit. It reports
// to the action camera's preset, in this order over its life: Shoot at creation,
// FirstDetected when the look-ahead first meets a receiver, TargetDetected when it meets
// another one, TargetHited at the hit, OnBulletDestroy when it is removed.
//
// After a hit the bullet's object is removed unless the preset has already removed the
// bullet component (a projectile that stays stuck in its target). Solid scenery ends the flight,
// and so does the water below `waterDepth` or the end of `lifetime` (scaled seconds).
#include <glm/vec3.hpp>
#include <string>
#include <vector>

#include "engine/physics.h"
#include "engine/scene.h"

namespace eng {

class ActionCamera;
class ActionPreset;
class AudioSource;
class HitReceiver;

class Bullet : public Component {
  ENG_COMPONENT(Bullet)

 public:
  float speed = 300.f;  // metres per second at the muzzle
  float gravityScale = 1.f;
  float lookAheadDistance = 200.f;
  float lifetime = 6.f;
  float waterDepth = -1.5f;  // height below which the bullet is lost in the water

  glm::vec3 velocity{0.f};
  // The scene's wind that drifts the flight (set at creation).
  glm::vec3 wind() const { return wind_; }
  bool detectedOnce() const { return detected_; }
  bool hasHit() const { return hit_; }
  ActionPreset* preset() const;

  void awake() override;
  void start() override;
  void update() override;
  void onDestroy() override;

 private:
  HitReceiver* receiverAlong(const glm::vec3& from, const glm::vec3& dir, float length, glm::vec3& point,
                             bool& blocked);
  Ref<ActionCamera> camera_;
  Ref<Component> preset_;
  glm::vec3 wind_{0.f};
  float age_ = 0.f;
  bool detected_ = false;
  bool hit_ = false;
  Ref<HitReceiver> lastDetected_;
  std::string hitName_;                         // what solid scenery stopped the flight, for the log
  static inline std::vector<RaycastHit> hits_;  // shared scratch: no allocation once grown
};

}  // namespace eng
