/*
 * Plays each game sound by handing a source and its clip to playOn, and applies the volume setting
 * and the pause to the sources in gameAudioSources. The two sets are independent: a source used by
 * playOn follows manageSound, pauseSounds and resumeSounds only if the scene has listed it there
 * as well.
 */
#include "play/SoundManager.h"

#include "data/Names.h"
#include "engine/audio.h"
#include "engine/log.h"
#include "engine/settings.h"

ENG_DEFINE_COMPONENT(SoundManager) {
  b.op("manageSound", &SoundManager::manageSound);
  b.op("makeSharkDeadSound", &SoundManager::makeSharkDeadSound);
  b.op("makeSwardThrowSound", &SoundManager::makeSwardThrowSound);
  b.op("makePlayerDeadSound", &SoundManager::makePlayerDeadSound);
  b.op("makePlayerHappySound", &SoundManager::makePlayerHappySound);
  b.op("makeGameOverSound", &SoundManager::makeGameOverSound);
  b.op("makeBoatMovingSoud", &SoundManager::makeBoatMovingSoud);
  b.op("stopBoatMovingSound", &SoundManager::stopBoatMovingSound);
  b.op("pauseSounds", &SoundManager::pauseSounds);
  b.op("resumeSounds", &SoundManager::resumeSounds);
  b.instance(&SoundManager::instance);
}

void SoundManager::awake() { instance = this; }

// The menu writes "SC" and "MC" at its first start; a gameplay scene started directly (tests,
// --scene) finds them absent and plays with sound on.
void SoundManager::start() { manageSound(eng::Settings::getInt(keys::soundOn, 1)); }

void SoundManager::manageSound(int status) {
  // Only 1 means on; any other value mutes. Muting sets the volume and stops nothing, so a sound
  // under way can be heard again when the volume returns.
  const float volume = status == 1 ? 1.f : 0.f;
  for (auto& s : gameAudioSources)
    if (s) s->setVolume(volume);
}

void SoundManager::playOn(const eng::Ref<eng::AudioSource>& source,
                          const std::shared_ptr<eng::AudioClip>& clip, const char* what) {
  // A missing source costs a warning and the sound, not the caller's work; `what` serves only to
  // name the sound in that log line.
  eng::AudioSource* s = source.get();
  if (!s) {
    eng::Log::warn(std::string("SoundManager: no source for the ") + what + " sound");
    return;
  }
  s->clip = clip;
  s->play();
}

void SoundManager::makeSharkDeadSound() { playOn(sharkAudioSource, sharkDeadSound, "shark death"); }
void SoundManager::makeSwardThrowSound() { playOn(sharkAudioSource, swardThrowSound, "spear throw"); }
void SoundManager::makePlayerDeadSound() { playOn(playerSource, playerDeadSound, "hero death"); }
void SoundManager::makePlayerHappySound() { playOn(playerSource, playerHappySound, "happy hero"); }

void SoundManager::makeGameOverSound() {
  // Follows the music setting, unlike the other sounds here; an absent setting counts as on.
  if (eng::Settings::getInt(keys::musicOn, 1) == 1) playOn(bgSource, gameOverClip, "game-over");
}

void SoundManager::makeBoatMovingSoud() { playOn(boatAudioSource, boatMovingSound, "boat engine"); }

void SoundManager::stopBoatMovingSound() {
  if (boatAudioSource) boatAudioSource->stop();
}

void SoundManager::pauseSounds() {
  for (auto& s : gameAudioSources)
    if (s) s->pause();
}

void SoundManager::resumeSounds() {
  for (auto& s : gameAudioSources)
    if (s) s->unPause();
}
