#pragma once
// The hero of the introduction's last shots: runs with a footstep sound, turns about after
// six seconds and shows the spear, the bow and the gun, and three seconds later makes the
// last cut, which brings up the main menu.
#include <memory>

#include "engine/scene.h"
#include "engine/sequence.h"

namespace eng {
class AudioSource;
struct AudioClip;
}  // namespace eng

class HeroRunning : public eng::Component {
  ENG_COMPONENT(HeroRunning)

 public:
  float movingSpeed = 5.f;  // units per second
  bool stopMoving = false;
  bool stopRotating = false;
  eng::Ref<eng::GameObject> HeroStick, HeroBow, HeroGun;
  eng::Ref<eng::AudioSource> playerRunningAus;
  std::shared_ptr<eng::AudioClip> playerAudioClip;

  // lifecycle
  void start() override;
  void update() override;  // manageMoving

  // controls
  void playRunningSound();

 private:
  // sequences
  eng::Sequence run();
};
