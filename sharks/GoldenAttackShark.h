#pragma once
// The white shark: like the black shark it cruises, detects the hero's target point from
// `sharkAI` and races at it, but it strikes closer and harder. Within 15 units its attack
// starts (once per shark): play pauses, the attack cut-scene runs and a watchdog starts.
// Within 7 it rams the boat: the boat sinks, the hero falls into the water, and when the
// falling hero reaches the water (a hero animation event) the shark snatches him. Its
// eating animation's events draw blood and end the meal: the shark continue offer opens
// and the shark swims off for its last 2 seconds. Killed before that, the watchdog gives
// the hero back once the bullet camera is done.
//
// Speed and detection change only when the help marker switches. The roaming loop takes no
// notice of a game over.
#include <vector>

#include "engine/scene.h"
#include "engine/sequence.h"
#include "sharks/AttackingShark.h"

namespace eng {
class Animator;
class ParticleSystem;
}  // namespace eng

class GoldenAttackShark : public AttackingShark {
  ENG_COMPONENT(GoldenAttackShark)

 public:
  std::vector<eng::Ref<eng::GameObject>> waterSplashs;     // three
  std::vector<eng::Ref<eng::GameObject>> dieWaterSplashs;  // seven
  eng::Ref<eng::GameObject> eatingPerson;

  static constexpr float attackDistance = 15.f;
  static constexpr float biteDistance = 7.f;

  // lifecycle
  void start() override;
  void update() override;

  // operations
  void sharkDie();
  void sharkMovingRandom();
  void rotateTowards(const glm::vec3& to);
  void goldenSharkEatingPerson();

  // animation events of the eating
  void enableEatingBlood();
  void completeEating();

 private:
  void detect();
  void startAttack();
  void hitBoat();

  // sequences
  eng::Sequence sharkUpdating();
  eng::Sequence playAttackWatersplashes();
  eng::Sequence playDieWaterslashes();
  eng::Sequence sharkFalling();
  eng::Sequence moveShark();
  eng::Sequence checkSharkFullyEatingOrNot();
};
