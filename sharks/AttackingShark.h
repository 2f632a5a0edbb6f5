#pragma once
// What the two attacking kinds, the black shark (AttackSharkMoving) and the white shark
// (GoldenAttackShark), have in common: their tuning and their state flags, by the same names
// and with the same defaults. Each kind binds these fields under its own class name and
// keeps its own way of closing in, striking and dying.
#include "engine/random.h"
#include "engine/scene.h"

namespace eng {
class Animator;
class ParticleSystem;
}  // namespace eng

class AttackingShark : public eng::Component {
 public:
  float moveSpeed = 0.f;  // current forward speed
  float maxMoveSpeed = 3.f;
  float minMoveSpeed = 2.f;
  float rotateSpeed = 10.f;
  float attackSpeed = 16.f;  // speed once the hero's target point is within sharkAI
  float tempSpeed = 0.f;     // the cruising speed it goes back to
  float sharkAI = 200.f;
  eng::Ref<eng::Animator> sharkAnimator;
  bool sharkDead = false;
  bool eat = false;
  bool isMoving = true;
  bool rotating = false;
  bool hideHelp = false;
  bool attackCameraEnabled = false;
  bool boatDetected = false;
  bool playerEating = false;
  bool SharkFullEating = false;
  eng::Ref<eng::GameObject> target;
  eng::Ref<eng::GameObject> help;
  eng::Ref<eng::ParticleSystem> sharkBlood;
  eng::Ref<eng::GameObject> eatingBlood;
  eng::Ref<eng::ParticleSystem> wingWater;

  float getMoveSpeed() { return eng::Random::range(minMoveSpeed, maxMoveSpeed); }

 protected:
  int turnFramesLeft_ = 0;
};
