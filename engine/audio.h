#pragma once
// The audio model: clips of float PCM, sources that play them, the listener's volume and a
// small synthesiser the content code makes the game's sounds with.
//
// Playback positions advance in unscaled time (pausing the game by time scale does not hold
// a sound; pausing the source does). Headless, systems::audioUpdate advances them; a window
// backend's mixer may drive them itself instead (AudioSource::setMixerDriven) by reading
// samples at position() and calling advanceFrames(). All calls are on the main thread.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/live_list.h"
#include "engine/scene.h"

namespace eng {

// Interleaved float samples in -1..1.
struct AudioClip {
  std::string name;
  int sampleRate = 22050;
  int channels = 1;
  std::vector<float> samples;

  std::size_t frames() const {
    return channels > 0 ? samples.size() / static_cast<std::size_t>(channels) : 0;
  }
  float length() const {
    return sampleRate > 0 ? static_cast<float>(frames()) / static_cast<float>(sampleRate) : 0.f;
  }
};

class AudioSource : public Component {
  ENG_COMPONENT(AudioSource)
 public:
  AudioSource();
  ~AudioSource() override;

  std::shared_ptr<AudioClip> clip;
  bool loop = false;
  bool mute = false;
  bool playOnAwake = false;  // plays each time the source becomes active and enabled

  float volume() const { return volume_; }
  void setVolume(float v);  // clamped to 0..1, NaN reads as 0

  // From the start of the clip. Without a clip, or on an inactive source, nothing plays (logged).
  void play();
  void stop();
  // Holds the position; unPause goes on from there. Pausing a stopped source does nothing.
  void pause();
  void unPause();
  bool isPlaying() const { return playing_ && !paused_; }
  bool isPaused() const { return playing_ && paused_; }

  // Position in seconds from the start of the clip.
  float time() const;
  void setTime(float seconds);
  // Position in sample frames, for a mixer.
  double position() const { return position_; }

  // Moves a playing, unpaused source on by n frames of its clip: a looping one wraps, any
  // other stops at the clip's end.
  void advanceFrames(double n);
  void advanceSeconds(float seconds);

  void onEnable() override;
  void onDisable() override;

  static const std::vector<AudioSource*>& all() { return all_.items(); }
  // True while a backend mixer advances the positions (audioUpdate then leaves them alone).
  static void setMixerDriven(bool on) { mixerDriven_ = on; }
  static bool mixerDriven() { return mixerDriven_; }

 private:
  float volume_ = 1.f;
  double position_ = 0.0;
  bool playing_ = false;
  bool paused_ = false;
  static inline LiveList<AudioSource> all_;
  static inline bool mixerDriven_ = false;
};

// The ear of the scene. The master volume applies to every source; the muffle (0 clear to
// 1 deep under water) darkens the whole mix, as a mixer that can filter hears it.
class AudioListener : public Component {
  ENG_COMPONENT(AudioListener)
 public:
  static float volume() { return volume_; }
  static void setVolume(float v);  // clamped to 0..1
  static float muffle() { return muffle_; }
  static void setMuffle(float amount);  // clamped to 0..1, NaN reads as 0
  static void reset() {
    volume_ = 1.f;
    muffle_ = 0.f;
  }

 private:
  static inline float volume_ = 1.f;
  static inline float muffle_ = 0.f;
};

// Makes sound buffers (mono, Synth::sampleRate) from tones, noise, sweeps and envelopes.
// Buffers are plain vectors; clip() wraps one into a shared clip.
class Synth {
 public:
  static constexpr int sampleRate = 22050;
  enum class Wave { Sine, Square, Saw, Triangle };

  // Equal temperament, A4 (note 69) = 440 Hz: handy for the music loop.
  static float midiToFrequency(int note);
  static std::vector<float> silence(float seconds);
  static std::vector<float> tone(float frequency, float seconds, Wave wave = Wave::Sine,
                                 float amplitude = 1.f);
  // White noise from a seed (the same seed gives the same burst).
  static std::vector<float> noise(float seconds, float amplitude = 1.f, uint32_t seed = 1);
  // A tone gliding from f0 to f1 (exponentially, as ears hear pitch).
  static std::vector<float> sweep(float f0, float f1, float seconds, Wave wave = Wave::Sine,
                                  float amplitude = 1.f);
  // Attack, decay to the sustain level, hold, release to 0 over the buffer's length
  // (attack + decay + release are shortened proportionally when longer than the buffer).
  static void envelope(std::vector<float>& buf, float attack, float decay, float sustain, float release);
  // Adds `add` x gain into `into` starting at offsetSeconds, growing `into` as needed.
  static void mix(std::vector<float>& into, const std::vector<float>& add, float gain = 1.f,
                  float offsetSeconds = 0.f);
  // One-pole low-pass filter (rumble from noise).
  static void lowPass(std::vector<float>& buf, float cutoffHz);
  // Scales so the loudest sample is `peak`.
  static void normalize(std::vector<float>& buf, float peak = 0.9f);
  // Clamps every sample into -1..1.
  static void limit(std::vector<float>& buf);

  static std::shared_ptr<AudioClip> clip(std::string name, std::vector<float> samples);
};

// The engine loop's hook: playback positions, when no mixer drives them.
namespace systems {
void audioUpdate(float dt);
}  // namespace systems

}  // namespace eng
