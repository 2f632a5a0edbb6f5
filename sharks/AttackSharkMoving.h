#pragma once
// The black shark: cruises slowly and turns now and then; once the hero's target point is
// within `sharkAI` it races at it. Within 22 units the attack cut-scene starts (once per
// shark) and play pauses, though this shark keeps closing in; within 16 it bites and its
// attack animation plays. The animation's events throw the hero from the boat, eat him and
// open the shark continue offer. Shot before that, it bleeds, splashes, sinks and is
// removed; shot while eating, a watchdog gives the hero back once the bullet camera is done.
//
// The detection step runs in update(), before the roaming loop's step of the same frame
// (timed sequences resume after the updates). A turn is counted down inside the roaming
// loop: 250 frames beginning with the frame of its draw.
#include <vector>

#include "engine/scene.h"
#include "engine/sequence.h"
#include "sharks/AttackingShark.h"

namespace eng {
class Animator;
class ParticleSystem;
}  // namespace eng

class AttackSharkMoving : public AttackingShark {
  ENG_COMPONENT(AttackSharkMoving)

 public:
  eng::Ref<eng::GameObject> eatHero;
  std::vector<eng::Ref<eng::GameObject>> jumpWaterSplash;  // three
  std::vector<eng::Ref<eng::GameObject>> landWaterSplash;  // three
  eng::Ref<eng::ParticleSystem> bodyWater;

  static constexpr float cutSceneDistance = 22.f;
  static constexpr float biteDistance = 16.f;

  // lifecycle
  void start() override;
  void update() override;

  // operations
  void sharkDie();
  void sharkMovingRandom();
  void rotateTowards(const glm::vec3& to);

  // animation events of the attack
  void enableDummyHero();
  void enableEatingBlood();
  void enableEatingHero();
  void completeEating();
  void jumpWaterSplashs();  // starts the leap's splashes

 private:
  void detect();
  void startCutScene();

  // sequences
  eng::Sequence sharkUpdating();
  eng::Sequence jumpWaterSplashSequence();
  eng::Sequence landWaterSplashs();
  eng::Sequence sharkFalling();
  eng::Sequence checkSharkFullyEatingOrNot();

  bool mealDone_ = false;  // completeEating ran: the offer, not this shark, ends the cut-scene
};
