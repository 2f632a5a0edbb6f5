#pragma once
// The gameplay scene's sound switchboard: applies the sound setting ("SC") to the scene's
// sources at the start, plays the one-shot game sounds others ask for (each cuts off what its
// source was playing), and pauses and resumes every governed source with the game.
#include <memory>
#include <vector>

#include "engine/scene.h"

namespace eng {
class AudioSource;
struct AudioClip;
}  // namespace eng

class SoundManager : public eng::Component {
  ENG_COMPONENT(SoundManager)

 public:
  eng::Ref<eng::AudioSource> sharkAudioSource;  // shark death, spear throw
  eng::Ref<eng::AudioSource> bgSource;          // game over
  eng::Ref<eng::AudioSource> playerSource;      // the hero
  std::shared_ptr<eng::AudioClip> sharkDeadSound;
  eng::Ref<eng::AudioSource> boatAudioSource;  // the boat's engine
  std::shared_ptr<eng::AudioClip> swardThrowSound;
  std::shared_ptr<eng::AudioClip> gameOverClip;
  std::shared_ptr<eng::AudioClip> playerDeadSound;
  std::shared_ptr<eng::AudioClip> playerHappySound;
  std::shared_ptr<eng::AudioClip> boatMovingSound;
  static inline eng::Ref<SoundManager> instance;
  std::vector<eng::Ref<eng::AudioSource>> gameAudioSources;

  // lifecycle
  void awake() override;
  void start() override;

  // sounds
  void manageSound(int status);
  void makeSharkDeadSound();
  void makeSwardThrowSound();
  void makePlayerDeadSound();
  void makePlayerHappySound();
  void makeGameOverSound();
  void makeBoatMovingSoud();
  void stopBoatMovingSound();
  void pauseSounds();
  void resumeSounds();

 private:
  static void playOn(const eng::Ref<eng::AudioSource>& source, const std::shared_ptr<eng::AudioClip>& clip,
                     const char* what);
};
