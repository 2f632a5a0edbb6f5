/*
 * Tracks the playback state of sound sources and synthesises sample buffers. Each source enters a
 * shared list when constructed; audioUpdate walks that list and moves the positions on, unless a
 * mixer has taken over that job. Positions are held in frames, so seconds are converted through
 * the clip's sample rate on the way in and out. The Synth functions work on plain mono vectors,
 * which callers generate, shape and mix before clip wraps them for a source.
 */
#include "engine/audio.h"

#include <algorithm>
#include <cmath>

#include "engine/log.h"

namespace eng {

namespace {

std::string objectName(const Component* c) {
  return c->gameObject() ? c->gameObject()->name : std::string("?");
}

// NaN is tested first because std::clamp would hand it back unchanged.
float clamp01(float v) { return std::isnan(v) ? 0.f : std::clamp(v, 0.f, 1.f); }

}  // namespace

// ---------------------------------------------------------------------------------------
// Sources

ENG_DEFINE_COMPONENT(AudioSource) {
  b.field("loop", &AudioSource::loop);
  b.field("mute", &AudioSource::mute);
  b.field("playOnAwake", &AudioSource::playOnAwake);
}

// The list holds plain pointers, so the destructor must take this one out again or audioUpdate
// would reach a dead source.
AudioSource::AudioSource() { all_.add(this); }

AudioSource::~AudioSource() { all_.remove(this); }

void AudioSource::setVolume(float v) {
  if (std::isnan(v)) Log::warn("AudioSource '" + objectName(this) + "': volume NaN, using 0");
  volume_ = clamp01(v);
}

void AudioSource::play() {
  if (!clip) {
    Log::warn("AudioSource '" + objectName(this) + "': play without a clip");
    return;
  }
  if (!isActiveAndEnabled()) {
    Log::warn("AudioSource '" + objectName(this) + "': cannot play while inactive or disabled");
    return;
  }
  // Playing a source that already plays or is paused restarts it from frame 0.
  position_ = 0.0;
  playing_ = true;
  paused_ = false;
}

void AudioSource::stop() {
  playing_ = paused_ = false;
  position_ = 0.0;
}

void AudioSource::pause() {
  // Pausing only while playing, with stop clearing both flags, means a stopped source never
  // carries a pause into its next play.
  if (playing_) paused_ = true;
}

void AudioSource::unPause() { paused_ = false; }

float AudioSource::time() const {
  return clip && clip->sampleRate > 0 ? static_cast<float>(position_ / clip->sampleRate) : 0.f;
}

void AudioSource::setTime(float seconds) {
  if (!clip || clip->sampleRate <= 0) return;
  if (std::isnan(seconds) || seconds < 0.f || seconds > clip->length()) {
    Log::warn("AudioSource '" + objectName(this) + "': time out of the clip's range, clamped");
    seconds = std::isnan(seconds) ? 0.f : std::clamp(seconds, 0.f, clip->length());
  }
  // Seeking leaves the playing and paused flags alone. Half a second at 22050 Hz is frame 11025;
  // the clip's very end is allowed, and the next advance then stops or wraps the source.
  position_ = static_cast<double>(seconds) * clip->sampleRate;
}

void AudioSource::advanceFrames(double n) {
  if (!isPlaying() || n <= 0.0) return;
  const double frames = clip ? static_cast<double>(clip->frames()) : 0.0;
  // Also keeps fmod below from dividing by zero when a looping clip is empty.
  if (frames <= 0.0) {
    stop();
    return;
  }
  position_ += n;
  if (position_ < frames) return;
  // fmod keeps the overshoot and copes with a step longer than the clip: 900 + 250 in a clip of
  // 1000 frames goes on at 150.
  if (loop)
    position_ = std::fmod(position_, frames);
  else
    stop();
}

void AudioSource::advanceSeconds(float seconds) {
  // Without a clip nothing changes, not even the playing flag, whereas advanceFrames would stop
  // the source.
  if (clip && clip->sampleRate > 0) advanceFrames(static_cast<double>(seconds) * clip->sampleRate);
}

void AudioSource::onEnable() {
  // The clip is checked here so that enabling a source without one does not log play's warning.
  if (playOnAwake && clip) play();
}

// The position is lost: enabling the source again resumes nothing, and only playOnAwake starts it,
// from the beginning.
void AudioSource::onDisable() { stop(); }

ENG_DEFINE_COMPONENT(AudioListener) {}

void AudioListener::setVolume(float v) { volume_ = clamp01(v); }
void AudioListener::setMuffle(float amount) { muffle_ = clamp01(amount); }

namespace systems {
void audioUpdate(float dt) {
  // Advancing here as well as in the mixer would move each position twice.
  if (AudioSource::mixerDriven() || dt <= 0.f) return;
  for (AudioSource* s : AudioSource::all())
    if (!s->removalPending()) s->advanceSeconds(dt);
}
}  // namespace systems

// ---------------------------------------------------------------------------------------
// Synth

namespace {

constexpr float kTwoPi = 6.28318530718f;

std::size_t framesFor(float seconds) {
  // Written as a negated test so that NaN gives 0 frames too, like zero and negative lengths.
  if (!(seconds > 0.f)) return 0;
  return static_cast<std::size_t>(std::lround(static_cast<double>(seconds) * Synth::sampleRate));
}

// sin(2 pi phase) for a phase in 0..1: folded onto a quarter cycle and summed as a short
// series (within 1e-5 of the library's sine, far below anything audible, and several times
// quicker: the synthesised sounds are most of a scene's start-up).
float cycleSine(float phase) {
  float y = phase - 0.5f;  // -0.5..0.5, and sin(2 pi phase) = -sin(2 pi y)
  // Folding keeps y within a quarter cycle, where the short series is accurate: phase 0.9 gives y
  // = 0.4, folded to 0.1, which has the same sine.
  if (y > 0.25f) y = 0.5f - y;
  if (y < -0.25f) y = -0.5f - y;
  const float z = kTwoPi * y, z2 = z * z;
  return -(z * (1.f + z2 * (-1.f / 6.f + z2 * (1.f / 120.f + z2 * (-1.f / 5040.f + z2 * (1.f / 362880.f))))));
}

// One cycle of a wave at phase 0..1.
float wave(Synth::Wave w, float phase) {
  switch (w) {
    case Synth::Wave::Sine:
      return cycleSine(phase);
    case Synth::Wave::Square:
      return phase < 0.5f ? 1.f : -1.f;
    case Synth::Wave::Saw:
      return 2.f * phase - 1.f;
    case Synth::Wave::Triangle:
      return phase < 0.5f ? 4.f * phase - 1.f : 3.f - 4.f * phase;
  }
  return 0.f;
}

}  // namespace

// Twelve notes double the frequency: note 81 gives 440 * 2^(12/12) = 880 Hz.
float Synth::midiToFrequency(int note) { return 440.f * std::pow(2.f, static_cast<float>(note - 69) / 12.f); }

std::vector<float> Synth::silence(float seconds) { return std::vector<float>(framesFor(seconds), 0.f); }

std::vector<float> Synth::tone(float frequency, float seconds, Wave w, float amplitude) {
  return sweep(frequency, frequency, seconds, w, amplitude);
}

std::vector<float> Synth::noise(float seconds, float amplitude, uint32_t seed) {
  std::vector<float> out(framesFor(seconds));
  // A zero state would stay zero through every shift and xor, so seed 0 is replaced by 1.
  uint32_t s = seed ? seed : 1u;
  for (float& v : out) {
    s ^= s << 13;
    s ^= s >> 17;
    s ^= s << 5;
    // The top 24 bits divided by 2^23 span 0 up to just under 2; subtracting 1 centres them on
    // zero.
    v = amplitude * (static_cast<float>(s >> 8) / static_cast<float>(1u << 23) - 1.f);
  }
  return out;
}

std::vector<float> Synth::sweep(float f0, float f1, float seconds, Wave w, float amplitude) {
  std::vector<float> out(framesFor(seconds));
  if (out.empty()) return out;
  f0 = std::max(f0, 0.f);
  f1 = std::max(f1, 0.f);
  const double n = static_cast<double>(out.size());
  // Exponential glide when both ends are audible, else linear; stepped sample by sample.
  const bool glide = f0 > 0.f && f1 > 0.f;
  // The n-th root spreads the glide over n equal ratios: 100 to 400 Hz in 2 samples gives ratio 2,
  // so the samples run at 100 and 200 and f1 is reached just past the end. A zero end would break
  // this ratio, hence the linear case.
  const double ratio = glide ? std::pow(static_cast<double>(f1) / f0, 1.0 / n) : 1.0;
  const double step = glide ? 0.0 : (static_cast<double>(f1) - f0) / n;
  // One loop per wave shape, so the shape is chosen once and not per sample; the phase
  // wraps by dropping its whole part (a cast, not a call to floor).
  auto run = [&](auto shape) {
    double f = f0, phase = 0.0;
    for (float& v : out) {
      v = amplitude * shape(static_cast<float>(phase));
      // Adding up the phase, not computing it from time and the current frequency, keeps the wave
      // continuous while the pitch moves.
      phase += f / sampleRate;
      phase -= static_cast<double>(static_cast<long long>(phase));
      f = glide ? f * ratio : f + step;
    }
  };
  switch (w) {
    case Wave::Sine:
      run(cycleSine);
      break;
    case Wave::Square:
      run([](float p) { return wave(Wave::Square, p); });
      break;
    case Wave::Saw:
      run([](float p) { return wave(Wave::Saw, p); });
      break;
    case Wave::Triangle:
      run([](float p) { return wave(Wave::Triangle, p); });
      break;
  }
  return out;
}

void Synth::envelope(std::vector<float>& buf, float attack, float decay, float sustain, float release) {
  const double n = static_cast<double>(buf.size());
  if (n <= 0) return;
  double a = std::max(0.f, attack) * sampleRate, d = std::max(0.f, decay) * sampleRate;
  double r = std::max(0.f, release) * sampleRate;
  // For 100 frames with attack 100, decay 50 and release 50, k is 0.5 and the stages become 50, 25
  // and 25, leaving no hold.
  if (a + d + r > n) {
    const double k = n / (a + d + r);
    a *= k, d *= k, r *= k;
  }
  const double s = std::clamp(sustain, 0.f, 1.f);
  for (std::size_t i = 0; i < buf.size(); ++i) {
    const double t = static_cast<double>(i);
    double g;
    // The strict comparisons skip a stage of zero length, so its division is never reached; with
    // no release, t < n - r holds for every sample.
    if (t < a)
      g = t / a;
    else if (t < a + d)
      g = 1.0 - (1.0 - s) * (t - a) / d;
    else if (t < n - r)
      g = s;
    else
      g = s * (n - t) / r;
    buf[i] = static_cast<float>(buf[i] * g);
  }
}

void Synth::mix(std::vector<float>& into, const std::vector<float>& add, float gain, float offsetSeconds) {
  const std::size_t off = framesFor(offsetSeconds);
  // Only ever grows into. Overlapping sums may pass 1 and stay so until normalize or limit is
  // applied.
  if (into.size() < off + add.size()) into.resize(off + add.size(), 0.f);
  for (std::size_t i = 0; i < add.size(); ++i) into[off + i] += add[i] * gain;
}

void Synth::lowPass(std::vector<float>& buf, float cutoffHz) {
  if (buf.empty() || !(cutoffHz > 0.f)) return;
  const float dt = 1.f / sampleRate;
  const float rc = 1.f / (kTwoPi * cutoffHz);
  // alpha lies between 0 and 1 and is the share of the gap closed per sample. At 1000 Hz it is
  // about 0.22, so a jump from 0 to 1 comes out as 0.22, then 0.39.
  const float alpha = dt / (rc + dt);
  float y = 0.f;
  for (float& v : buf) {
    y += alpha * (v - y);
    v = y;
  }
}

void Synth::normalize(std::vector<float>& buf, float peak) {
  float m = 0.f;
  for (float v : buf) m = std::max(m, std::abs(v));
  // A silent buffer stays as it is; scaling it would divide by zero or blow up rounding noise.
  if (m <= 1e-9f) return;
  const float k = peak / m;
  for (float& v : buf) v *= k;
}

void Synth::limit(std::vector<float>& buf) {
  // Cuts only the samples that are over, where normalize rescales them all: 1.4 becomes 1 and 0.5
  // stays.
  for (float& v : buf) v = std::clamp(v, -1.f, 1.f);
}

// Both arguments are taken by value and moved on, so a caller that passes a temporary avoids
// copying the samples.
std::shared_ptr<AudioClip> Synth::clip(std::string name, std::vector<float> samples) {
  auto c = std::make_shared<AudioClip>();
  c->name = std::move(name);
  c->sampleRate = sampleRate;
  c->channels = 1;
  c->samples = std::move(samples);
  return c;
}

}  // namespace eng
