#pragma once
// Our small mixer: an SDL audio queue fed from the main thread each frame with the mix of
// AudioMix (every playing source resampled to the device rate and moved on by what was
// consumed, then the listener's muffle and a soft limiter).
#include <SDL.h>

#include <string>
#include <vector>

#include "engine/backend/sdl/AudioMix.h"

namespace eng {

class AudioMixer {
 public:
  AudioMixer() = default;
  ~AudioMixer();
  AudioMixer(const AudioMixer&) = delete;
  AudioMixer& operator=(const AudioMixer&) = delete;

  // Opens the default output device of the first driver that has one (SDL_AUDIODRIVER, when
  // set, names the only one tried); false (with the reason) when there is none.
  bool open(std::string& error);
  bool isOpen() const { return device_ != 0; }
  // Closes the device; the audio model then advances the positions itself again.
  void close();
  // Tops the device queue up to the target latency.
  void update();

  // The mix's finish (AudioMix, shared with the browser's output): the muffle, then the
  // soft limiter.
  using Finish = AudioMix::Finish;
  static void finish(float* out, std::size_t frames, int channels, int rate, float muffle, Finish& state);
  static float limit(float x);

 private:
  bool openDevice(std::string& error);

  SDL_AudioDeviceID device_ = 0;
  int rate_ = 44100;
  int channels_ = 2;
  std::vector<float> mix_;
  Finish finish_;
};

}  // namespace eng
