#include "engine/backend/sdl/AudioMix.h"

#include <algorithm>
#include <cmath>

#include "engine/audio.h"

namespace eng {

void AudioMix::sources(float* out, std::size_t frames, int channels, int rate) {
  std::fill(out, out + frames * static_cast<std::size_t>(channels), 0.f);
  const float master = AudioListener::volume();
  for (AudioSource* s : AudioSource::all()) {
    if (!s->isPlaying() || !s->clip || s->clip->samples.empty() || s->clip->sampleRate <= 0) continue;
    const AudioClip& clip = *s->clip;
    const double step = static_cast<double>(clip.sampleRate) / rate;
    const std::size_t clipFrames = clip.frames();
    const int ch = std::max(clip.channels, 1);
    const float gain = s->mute ? 0.f : s->volume() * master;
    double pos = s->position();
    for (std::size_t made = 0; made < frames; ++made) {
      if (pos >= static_cast<double>(clipFrames)) {
        if (!s->loop) break;
        pos = std::fmod(pos, static_cast<double>(clipFrames));
      }
      const std::size_t i0 = static_cast<std::size_t>(pos);
      const std::size_t i1 = i0 + 1 < clipFrames ? i0 + 1 : (s->loop ? 0 : i0);
      const float t = static_cast<float>(pos - static_cast<double>(i0));
      for (int c = 0; c < channels; ++c) {
        const int cc = std::min(c, ch - 1);
        const float a = clip.samples[i0 * ch + cc], b = clip.samples[i1 * ch + cc];
        out[made * channels + c] += (a + (b - a) * t) * gain;
      }
      pos += step;
    }
    // The model moves on by what was heard (a non-looping source stops at its end).
    s->advanceFrames(static_cast<double>(frames) * step);
  }
}

void AudioMix::block(float* out, std::size_t frames, int channels, int rate, Finish& state) {
  sources(out, frames, channels, rate);
  finish(out, frames, channels, rate, AudioListener::muffle(), state);
}

float AudioMix::limit(float x) {
  // Linear up to the knee, then bending smoothly towards full scale, never reaching it.
  constexpr float knee = 0.8f, room = 1.f - knee;
  const float a = std::abs(x);
  if (!(a > knee)) return std::isnan(x) ? 0.f : x;
  const float bent = knee + room * std::tanh((a - knee) / room);
  return std::copysign(std::min(bent, 0.9999f), x);
}

void AudioMix::finish(float* out, std::size_t frames, int channels, int rate, float muffle, Finish& state) {
  channels = std::clamp(channels, 1, 8);
  const float target = std::clamp(muffle, 0.f, 1.f);
  // The muffle eases in over a few blocks rather than switching with a click.
  state.muffle += (target - state.muffle) * 0.35f;
  if (std::abs(target - state.muffle) < 1e-3f) state.muffle = target;
  if (state.muffle > 1e-3f) {
    // From the whole band down to a dull 450 Hz, the way water closes over the ears.
    const float cutoff = 16000.f * std::pow(450.f / 16000.f, state.muffle);
    const float alpha = 1.f - std::exp(-6.2831853f * cutoff / static_cast<float>(std::max(rate, 1)));
    for (std::size_t f = 0; f < frames; ++f)
      for (int c = 0; c < channels; ++c) {
        float& y = state.low[c];
        float& v = out[f * static_cast<std::size_t>(channels) + static_cast<std::size_t>(c)];
        y += alpha * (v - y);
        v = y;
      }
  } else if (frames > 0) {
    // Clear: the filter follows the signal, so it opens and closes without a jump.
    for (int c = 0; c < channels; ++c)
      state.low[c] = out[(frames - 1) * static_cast<std::size_t>(channels) + c];
  }
  for (std::size_t i = 0; i < frames * static_cast<std::size_t>(channels); ++i) out[i] = limit(out[i]);
}

}  // namespace eng
