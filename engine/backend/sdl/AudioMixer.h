#pragma once
// Our small mixer: an SDL audio queue fed from the main thread each frame. It mixes every
// playing, unpaused, unmuted source (its volume times the listener's), resamples the clips
// to the device rate and moves the sources' positions on by what it consumed, so pause,
// stop and loop behave exactly as the audio model says. The mix then goes through the
// listener's muffle (a low-pass that closes as the ear goes under water) and a soft limiter
// that keeps a pile-up of loud sounds under full scale without the hard edge of a clip.
#include <SDL.h>

#include <string>
#include <vector>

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

  // What follows the sum of the sources, kept from one block to the next.
  struct Finish {
    float muffle = 0.f;  // eased towards the listener's
    float low[8] = {};   // the low-pass's state per channel
  };
  // Muffles `frames` interleaved frames by `muffle` (0 clear, 1 under water) and limits them
  // softly into -1..1: what is already under the knee passes unchanged.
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
