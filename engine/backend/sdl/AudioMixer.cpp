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
  AudioMix::block(out, frames, channels_, rate_, finish_);
  SDL_QueueAudio(device_, out, static_cast<Uint32>(frames * frameBytes));
}

float AudioMixer::limit(float x) { return AudioMix::limit(x); }

void AudioMixer::finish(float* out, std::size_t frames, int channels, int rate, float muffle, Finish& state) {
  AudioMix::finish(out, frames, channels, rate, muffle, state);
}

}  // namespace eng
