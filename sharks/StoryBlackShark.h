#pragma once
// A black shark of the introduction: steers straight at its target point on the story boat,
// halts the boat when it comes within reach, leaps, takes the man at the stern and is gone
// two seconds after the meal. It is never shot.
#include <array>
#include <memory>

#include "engine/scene.h"
#include "engine/sequence.h"

namespace eng {
class Animator;
class AudioSource;
class ParticleSystem;
struct AudioClip;
}  // namespace eng
class StoryBoat;

class StoryBlackShark : public eng::Component {
  ENG_COMPONENT(StoryBlackShark)

 public:
  eng::Ref<eng::Animator> sharkAnimator;
  bool eat = false;       // the shark has reached the boat
  bool isMoving = true;   // forward motion is on
  bool rotating = false;  // a random turn is under way
  float rotateSpeed = 5.f;
  eng::Ref<eng::GameObject> target;
  float attackSpeed = 16.f;
  eng::Ref<eng::GameObject> eatingBlood;
  eng::Ref<eng::GameObject> eatHero;
  eng::Ref<eng::GameObject> blackSharkDummyHero;
  eng::Ref<StoryBoat> storyBoat;
  std::array<eng::Ref<eng::ParticleSystem>, 3> jumpWaterSplash;
  std::array<eng::Ref<eng::ParticleSystem>, 3> landWaterSplash;
  eng::Ref<eng::ParticleSystem> bodyWater;
  eng::Ref<eng::ParticleSystem> wingWater;
  eng::Ref<eng::AudioSource> ScreamAus;
  std::shared_ptr<eng::AudioClip> playerScreamClip;

  // lifecycle
  void start() override;

  // per-frame steps and events
  void Attack();
  void sharkMovingRandom();
  void rotateTowards(glm::vec3 to);
  void enableDummyHero();
  void enableEatingHero();
  void enableEatingBlood();
  void completeEating();
  void playScreamSound();

  // The attack animation's splash and sinking events start these.
  void startJumpWaterSplashs() { startSequence(jumpWaterSplashs()); }
  void startLandWaterSplashs() { startSequence(landWaterSplashs()); }
  void startSharkFalling() { startSequence(sharkFalling()); }

 private:
  // sequences
  eng::Sequence jumpWaterSplashs();
  eng::Sequence landWaterSplashs();
  eng::Sequence sharkFalling();
  eng::Sequence roam();
  eng::Sequence randomTurn();
};
