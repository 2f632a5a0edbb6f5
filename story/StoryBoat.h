#pragma once
// The boat of the introduction: drives straight ahead at the speed the story sets, with its
// engine sounds, and runs its share of the black sharks' attack and of the escape.
#include <memory>

#include "engine/scene.h"
#include "engine/sequence.h"

namespace eng {
class Animator;
class AudioSource;
struct AudioClip;
}  // namespace eng
class FollowSharkMoving;

class StoryBoat : public eng::Component {
  ENG_COMPONENT(StoryBoat)

 public:
  float movingSpeed = 5.f;  // units per second
  bool stopMoving = false;
  bool stopRotating = false;
  eng::Ref<eng::Animator> storyCamera;   // the attack shot's animator: "Attack"
  eng::Ref<eng::Animator> boatAnimator;  // "BoatShaking"
  eng::Ref<eng::GameObject> followShark1, followShark2;
  eng::Ref<eng::GameObject> heroRunning;
  eng::Ref<eng::AudioSource> boatAudioSource;
  std::shared_ptr<eng::AudioClip> boatStartingClip, boatMovingSpeed;

  // lifecycle
  void start() override;
  void update() override;

  // controls and events
  void playStartingBoatClip();
  void playBoatSpeedClip();
  void blackShaksAttacked();
  void disableFollwSharkMethod();

  // sequences (started by the story and by the story's black shark)
  eng::Sequence blackSharksAttack();
  eng::Sequence disableFollowSharks();
  eng::Sequence speedUpBoat();

 private:
  void playClip(const std::shared_ptr<eng::AudioClip>& clip);
  static FollowSharkMoving* follower(eng::GameObject* shark);
};
