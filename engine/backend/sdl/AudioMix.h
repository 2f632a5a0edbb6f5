#pragma once
// The mix both sound outputs play (the window's SDL queue and the browser's OpenAL buffers):
// every playing, unpaused, unmuted source at its volume times the listener's, resampled to
// the output rate, each source moved on by what was mixed (so pause, stop and loop behave as
// the audio model says); then the listener's muffle (a low-pass that closes as the ear goes
// under water) and a soft limiter that keeps a pile-up of loud sounds under full scale
// without the hard edge of a clip. No device here, nothing of SDL's.
#include <cstddef>

namespace eng {

struct AudioMix {
  // What follows the sum of the sources, kept from one block to the next.
  struct Finish {
    float muffle = 0.f;  // eased towards the listener's
    float low[8] = {};   // the low-pass's state per channel
  };
  // Mixes `frames` interleaved frames of `channels` at `rate` into `out` (overwritten) and
  // moves the sources on by them.
  static void sources(float* out, std::size_t frames, int channels, int rate);
  // Muffles `frames` interleaved frames by `muffle` (0 clear, 1 under water) and limits them
  // softly into -1..1: what is already under the knee passes unchanged.
  static void finish(float* out, std::size_t frames, int channels, int rate, float muffle, Finish& state);
  static float limit(float x);
  // sources, then finish by the listener's muffle.
  static void block(float* out, std::size_t frames, int channels, int rate, Finish& state);
};

}  // namespace eng
