#pragma once
// A shark of the introduction that swims straight on behind the story boat with a swimming
// sound, and slows down when the boat leaves it behind.
#include <memory>

#include "engine/scene.h"
#include "engine/sequence.h"

namespace eng {
class AudioSource;
struct AudioClip;
}  // namespace eng

class FollowSharkMoving : public eng::Component {
  ENG_COMPONENT(FollowSharkMoving)

 public:
  float moveSpeed = 10.f;  // units per second
  eng::Ref<eng::AudioSource> aus;
  std::shared_ptr<eng::AudioClip> walkClip;

  // lifecycle
  void start() override;
  void update() override;

  // controls
  void decreaseSpeed();
  void playWalkingClip();

 private:
  eng::Sequence speedDownBoat();
};
