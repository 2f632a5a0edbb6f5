#include "engine/backend/sdl/AudioMixer.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <string_view>
#include <vector>

#include "engine/audio.h"

namespace eng {

namespace {
constexpr double kLatencySeconds = 0.07;  // kept queued ahead of the device

// An ALSA sound card with a playback device. Without one, ALSA's probe only fills the
// terminal with errors.
bool haveAlsaPlayback() {
  std::error_code ec;
  for (const auto& e : std::filesystem::directory_iterator("/dev/snd", ec)) {
    const std::string n = e.path().filename().string();
    if (n.rfind("pcmC", 0) == 0 && !n.empty() && n.back() == 'p') return true;
  }
  return false;
}

// The drivers worth trying, in SDL's order: sound servers always (they fail quietly when
// none runs), ALSA, sndio and OSS only with a device, never the file writer, the silent one or
// JACK (which complains aloud when no server runs).
std::vector<std::string> outputDrivers() {
  std::vector<std::string> out;
  std::error_code ec;
  for (int i = 0; i < SDL_GetNumAudioDrivers(); ++i) {
    const std::string_view d = SDL_GetAudioDriver(i);
    if (d == "disk" || d == "dummy" || d == "jack") continue;
    if ((d == "alsa" || d == "sndio") && !haveAlsaPlayback()) continue;  // sndio falls back to ALSA
    if (d == "dsp" && !std::filesystem::exists("/dev/dsp", ec)) continue;
    out.emplace_back(d);
  }
  return out;
}
}  // namespace

AudioMixer::~AudioMixer() { close(); }

void AudioMixer::close() {
  if (!device_) return;
  SDL_CloseAudioDevice(device_);
  SDL_QuitSubSystem(SDL_INIT_AUDIO);
  device_ = 0;
  AudioSource::setMixerDriven(false);
}

bool AudioMixer::open(std::string& error) {
  // A driver named in SDL_AUDIODRIVER is the player's choice; otherwise we pick among those
  // that have something to play on.
  std::vector<std::string> drivers;
  if (const char* chosen = SDL_getenv("SDL_AUDIODRIVER"); chosen && *chosen)
    drivers.emplace_back(chosen);
  else
    drivers = outputDrivers();
  std::string tried;
  for (const std::string& d : drivers) {
    tried += (tried.empty() ? "" : ", ") + d;
    SDL_SetHint(SDL_HINT_AUDIODRIVER, d.c_str());
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) continue;
    if (openDevice(error)) return true;
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
  }
  error = drivers.size() == 1 ? drivers[0] + ": " + SDL_GetError()
                              : "no sound server or card" + (tried.empty() ? "" : " (tried " + tried + ")");
  return false;
}

bool AudioMixer::openDevice(std::string& error) {
  SDL_AudioSpec want{}, have{};
  want.freq = 44100;
  want.format = AUDIO_F32SYS;
  want.channels = 2;
  want.samples = 1024;
  device_ = SDL_OpenAudioDevice(nullptr, 0, &want, &have, 0);
  if (!device_) {
    error = SDL_GetError();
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
  finish(out, frames, channels_, rate_, AudioListener::muffle(), finish_);
  SDL_QueueAudio(device_, out, static_cast<Uint32>(frames * frameBytes));
}

float AudioMixer::limit(float x) {
  // Linear up to the knee, then bending smoothly towards full scale, never reaching it.
  constexpr float knee = 0.8f, room = 1.f - knee;
  const float a = std::abs(x);
  if (!(a > knee)) return std::isnan(x) ? 0.f : x;
  const float bent = knee + room * std::tanh((a - knee) / room);
  return std::copysign(std::min(bent, 0.9999f), x);
}

void AudioMixer::finish(float* out, std::size_t frames, int channels, int rate, float muffle, Finish& state) {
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
