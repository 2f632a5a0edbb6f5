#pragma once
// The bullet-follow preset the levels use. When a bullet's look-ahead first finds a target
// and the action camera is free, the camera takes the bullet beside and behind it and the
// game drops into slow motion (0.1, for 6 seconds of real time); a further target slows it to
// 0.05. A hit after such a detection goes to the shot handler (shotHandler): it sets the
// HUD's hit flag, turns the camera onto the target at normal speed for 5 seconds, and when the
// target's root is a shark ("Shark", "AttackShark", "WhiteShark") kills it, plays the death
// sound, pays 5 coins, counts it and re-tags it "Untagged". A spear or arrow ("Stick") stays
// stuck in the shark; a rifle bullet disappears. A hit without a detection is a "Missed" shot
// for the camera, which ends the action at once.
#include "hero/AS_ActionPreset.h"

class AP_BulletFollowPreset : public AS_ActionPreset {
  ENG_COMPONENT(AP_BulletFollowPreset)

 public:
  float ZoomMulti = 1.5f;
  bool detected = false;

  void Shoot(eng::GameObject* bullet) override;
  void FirstDetected(eng::Bullet& bullet, eng::HitReceiver& target, const glm::vec3& point) override;
  void TargetDetected(eng::Bullet& bullet, eng::HitReceiver& target, const glm::vec3& point) override;
  void TargetHited(eng::Bullet& bullet, eng::HitReceiver& target, const glm::vec3& point) override;

  // Kills and counts what the bullet hit (the hit after a detection).
  void shotHandler(eng::Bullet& bullet, eng::HitReceiver& target);

 private:
  void followBullet(eng::Bullet& bullet, float timeScale, float slowSeconds, const glm::vec3& offset);
};
