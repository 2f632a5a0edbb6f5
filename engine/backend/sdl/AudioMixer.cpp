#include "engine/backend/sdl/AudioMixer.h"

#include <algorithm>
#include <cmath>

#include "engine/audio.h"

namespace eng {

namespace {
constexpr double kLatencySeconds = 0.07;  // kept queued ahead of the device
}

AudioMixer::~AudioMixer() { close(); }

void AudioMixer::close() {
  if (!device_) return;
  SDL_CloseAudioDevice(device_);
  SDL_QuitSubSystem(SDL_INIT_AUDIO);
  device_ = 0;
  AudioSource::setMixerDriven(false);
}

bool AudioMixer::open(std::string& error) {
  if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
    error = SDL_GetError();
    return false;
  }
  SDL_AudioSpec want{}, have{};
  want.freq = 44100;
  want.format = AUDIO_F32SYS;
  want.channels = 2;
  want.samples = 1024;
  device_ = SDL_OpenAudioDevice(nullptr, 0, &want, &have, 0);
  if (!device_) {
    error = SDL_GetError();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    return false;
  }
  rate_ = have.freq;
  channels_ = have.channels;
  mix_.assign(static_cast<std::size_t>(rate_ * channels_), 0.f);  // one second at most per update
  AudioSource::setMixerDriven(true);
  SDL_PauseAudioDevice(device_, 0);
  return true;
}

void AudioMixer::update() {
  if (!device_) return;
  const std::size_t frameBytes = sizeof(float) * static_cast<std::size_t>(channels_);
  const std::size_t queued = SDL_GetQueuedAudioSize(device_) / frameBytes;
  const std::size_t target = static_cast<std::size_t>(kLatencySeconds * rate_);
  if (queued >= target) return;
  const std::size_t frames = std::min(target - queued, mix_.size() / static_cast<std::size_t>(channels_));
  float* out = mix_.data();
  std::fill(out, out + frames * static_cast<std::size_t>(channels_), 0.f);
  const float master = AudioListener::volume();

  for (AudioSource* s : AudioSource::all()) {
    if (!s->isPlaying() || !s->clip || s->clip->samples.empty() || s->clip->sampleRate <= 0) continue;
    const AudioClip& clip = *s->clip;
    const double step = static_cast<double>(clip.sampleRate) / rate_;
    const std::size_t clipFrames = clip.frames();
    const int ch = std::max(clip.channels, 1);
    const float gain = s->mute ? 0.f : s->volume() * master;
    double pos = s->position();
    std::size_t made = 0;
    for (; made < frames; ++made) {
      if (pos >= static_cast<double>(clipFrames)) {
        if (!s->loop) break;
        pos = std::fmod(pos, static_cast<double>(clipFrames));
      }
      const std::size_t i0 = static_cast<std::size_t>(pos);
      const std::size_t i1 = i0 + 1 < clipFrames ? i0 + 1 : (s->loop ? 0 : i0);
      const float t = static_cast<float>(pos - static_cast<double>(i0));
      for (int c = 0; c < channels_; ++c) {
        const int cc = std::min(c, ch - 1);
        const float a = clip.samples[i0 * ch + cc], b = clip.samples[i1 * ch + cc];
        out[made * channels_ + c] += (a + (b - a) * t) * gain;
      }
      pos += step;
    }
    // The model moves on by what was heard (a non-looping source stops at its end).
    s->advanceFrames(static_cast<double>(frames) * step);
  }
  for (std::size_t i = 0; i < frames * static_cast<std::size_t>(channels_); ++i)
    out[i] = std::clamp(out[i], -1.f, 1.f);
  SDL_QueueAudio(device_, out, static_cast<Uint32>(frames * frameBytes));
}

}  // namespace eng
