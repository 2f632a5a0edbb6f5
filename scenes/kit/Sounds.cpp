#include "scenes/kit/Sounds.h"

#include <malloc.h>

#include <algorithm>
#include <cmath>
#include <future>
#include <iterator>
#include <vector>

#include "engine/audio.h"

using eng::Synth;
using Wave = eng::Synth::Wave;

struct Sounds::Set {
  Clip shot, splash, engine, thunder, rain, roar, click, music;
};

namespace {

// Makes a buffer loop without a click: its tail is cross-faded into its head and cut off.
void crossfadeLoop(std::vector<float>& buf, float seconds) {
  const std::size_t fade = std::min(buf.size() / 2, static_cast<std::size_t>(seconds * Synth::sampleRate));
  if (fade == 0) return;
  const std::size_t tail = buf.size() - fade;
  for (std::size_t i = 0; i < fade; ++i) {
    const float t = static_cast<float>(i) / static_cast<float>(fade);
    buf[i] = buf[i] * t + buf[tail + i] * (1.f - t);
  }
  buf.resize(tail);
}

std::vector<float> makeShot() {
  auto crack = Synth::noise(0.05f, 1.f, 3);
  Synth::envelope(crack, 0.001f, 0.03f, 0.2f, 0.02f);
  auto body = Synth::noise(0.45f, 0.8f, 4);
  Synth::lowPass(body, 900.f);
  Synth::envelope(body, 0.002f, 0.1f, 0.3f, 0.3f);
  auto thump = Synth::sweep(140.f, 45.f, 0.25f, Wave::Sine, 0.9f);
  Synth::envelope(thump, 0.001f, 0.08f, 0.3f, 0.15f);
  std::vector<float> out;
  Synth::mix(out, body, 1.f);
  Synth::mix(out, crack, 0.8f);
  Synth::mix(out, thump, 0.7f);
  Synth::normalize(out, 0.95f);
  return out;
}

std::vector<float> makeSplash() {
  auto hiss = Synth::noise(0.9f, 1.f, 7);
  Synth::lowPass(hiss, 2500.f);
  Synth::envelope(hiss, 0.01f, 0.2f, 0.35f, 0.6f);
  auto plop = Synth::sweep(420.f, 110.f, 0.18f, Wave::Sine, 0.8f);
  Synth::envelope(plop, 0.002f, 0.06f, 0.4f, 0.1f);
  std::vector<float> out;
  Synth::mix(out, hiss);
  Synth::mix(out, plop, 0.6f);
  Synth::normalize(out, 0.85f);
  return out;
}

std::vector<float> makeEngine() {
  const float seconds = 1.1f;
  auto hum = Synth::tone(55.f, seconds, Wave::Saw, 0.6f);
  auto beat = Synth::tone(110.f, seconds, Wave::Square, 0.2f);
  auto rumble = Synth::noise(seconds, 0.5f, 9);
  Synth::lowPass(rumble, 300.f);
  std::vector<float> out;
  Synth::mix(out, hum);
  Synth::mix(out, beat);
  Synth::mix(out, rumble);
  // A putter: amplitude pulsing 10 times a second.
  for (std::size_t i = 0; i < out.size(); ++i) {
    float t = static_cast<float>(i) / Synth::sampleRate;
    out[i] *= 0.7f + 0.3f * std::sin(2.f * 3.14159265f * 10.f * t);
  }
  Synth::lowPass(out, 1200.f);
  crossfadeLoop(out, 0.1f);
  Synth::normalize(out, 0.6f);
  return out;
}

std::vector<float> makeThunder() {
  auto crack = Synth::noise(0.4f, 1.f, 13);
  Synth::lowPass(crack, 1800.f);
  Synth::envelope(crack, 0.005f, 0.15f, 0.3f, 0.2f);
  auto roll = Synth::noise(3.2f, 1.f, 14);
  Synth::lowPass(roll, 160.f);
  Synth::lowPass(roll, 160.f);
  Synth::envelope(roll, 0.08f, 0.6f, 0.6f, 2.2f);
  std::vector<float> out;
  Synth::mix(out, roll, 1.f);
  Synth::mix(out, crack, 0.5f, 0.05f);
  Synth::normalize(out, 0.95f);
  return out;
}

std::vector<float> makeRain() {
  auto hiss = Synth::noise(2.f, 1.f, 21);
  Synth::lowPass(hiss, 3500.f);
  crossfadeLoop(hiss, 0.1f);
  Synth::normalize(hiss, 0.4f);
  return hiss;
}

std::vector<float> makeRoar() {
  auto growl = Synth::sweep(90.f, 60.f, 1.3f, Wave::Saw, 0.8f);
  auto grit = Synth::noise(1.3f, 0.6f, 31);
  Synth::lowPass(grit, 600.f);
  std::vector<float> out;
  Synth::mix(out, growl);
  Synth::mix(out, grit);
  for (std::size_t i = 0; i < out.size(); ++i) {  // a rough tremolo
    float t = static_cast<float>(i) / Synth::sampleRate;
    out[i] *= 0.75f + 0.25f * std::sin(2.f * 3.14159265f * 23.f * t);
  }
  Synth::lowPass(out, 1500.f);
  Synth::envelope(out, 0.1f, 0.3f, 0.8f, 0.6f);
  Synth::normalize(out, 0.9f);
  return out;
}

std::vector<float> makeClick() {
  auto tick = Synth::tone(1800.f, 0.04f, Wave::Triangle, 0.8f);
  Synth::envelope(tick, 0.001f, 0.015f, 0.2f, 0.02f);
  auto low = Synth::tone(600.f, 0.04f, Wave::Sine, 0.5f);
  Synth::envelope(low, 0.001f, 0.02f, 0.1f, 0.015f);
  std::vector<float> out;
  Synth::mix(out, tick);
  Synth::mix(out, low);
  Synth::normalize(out, 0.7f);
  return out;
}

// Eight bars of a calm sea shanty in A minor: bass, chords and a plucked melody.
std::vector<float> makeMusic() {
  const float beat = 0.5f;  // 120 beats a minute
  const int bars = 8;
  const float length = bars * 4 * beat;
  std::vector<float> out = Synth::silence(length);
  auto note = [](int semitonesFromA4) { return 440.f * std::pow(2.f, semitonesFromA4 / 12.f); };
  const int roots[bars] = {0, -4, -7, -5, 0, -4, -2, -5};  // Am F D(m) E, Am F G E
  const int melody[bars][4] = {{12, 15, 19, 15}, {12, 8, 12, 15},  {5, 8, 12, 8},    {7, 11, 14, 11},
                               {12, 15, 19, 24}, {20, 19, 15, 12}, {10, 14, 17, 14}, {11, 7, 4, -1}};
  // Each bar is made on its own worker thread (the music is the longest of the sounds to
  // make), then the bars are laid end to end.
  auto makeBar = [&](int bar) {
    std::vector<float> out;
    const int r = roots[bar];
    for (int b = 0; b < 4; ++b) {
      auto bass = Synth::tone(note(r - 24), beat * 0.9f, Wave::Triangle, 0.5f);
      Synth::envelope(bass, 0.01f, 0.1f, 0.6f, 0.15f);
      Synth::mix(out, bass, 1.f, b * beat);
      auto lead = Synth::tone(note(melody[bar][b]), beat * 0.8f, Wave::Triangle, 0.35f);
      Synth::envelope(lead, 0.005f, 0.12f, 0.35f, 0.3f);
      Synth::mix(out, lead, 1.f, b * beat);
    }
    const bool minor = (r == 0 || r == -7);
    for (int i : {0, minor ? 3 : 4, 7}) {
      auto pad = Synth::tone(note(r + i - 12), 4 * beat, Wave::Sine, 0.12f);
      Synth::envelope(pad, 0.3f, 0.5f, 0.8f, 0.6f);
      Synth::mix(out, pad, 1.f);
    }
    return out;
  };
  std::vector<std::future<std::vector<float>>> made;
  for (int bar = 0; bar < bars; ++bar) made.push_back(std::async(std::launch::async, makeBar, bar));
  for (int bar = 0; bar < bars; ++bar)
    Synth::mix(out, made[static_cast<std::size_t>(bar)].get(), 1.f, bar * 4 * beat);
  // The last notes ring on past the loop point; fold them back over the start.
  out.resize(static_cast<std::size_t>((length + 0.3f) * Synth::sampleRate));
  crossfadeLoop(out, 0.3f);
  Synth::normalize(out, 0.5f);
  return out;
}

// The clips are made side by side on worker threads: together they are most of a gameplay
// scene's start-up, and each is a pure function of nothing.
struct Job {
  const char* name;
  std::vector<float> (*make)();
};
const Job kJobs[] = {{"Shot", makeShot},       {"Splash", makeSplash}, {"Engine", makeEngine},
                     {"Thunder", makeThunder}, {"Rain", makeRain},     {"Roar", makeRoar},
                     {"Click", makeClick},     {"Music", makeMusic}};
constexpr std::size_t kClips = std::size(kJobs);

using Samples = std::vector<std::vector<float>>;

Samples makeAll() {
  std::vector<std::future<std::vector<float>>> made;
  for (const Job& j : kJobs) made.push_back(std::async(std::launch::async, j.make));
  Samples out;
  for (auto& f : made) out.push_back(f.get());
  return out;
}

// The workers fill only their own buffers; the main thread moves them into the clips.
struct Pending {
  std::future<Samples> samples;
  bool filled = false;
  int building = 0;  // scene builds under way, which take the clips before they are filled
};

Pending& pending() {
  static Pending p;
  return p;
}

}  // namespace

// The clip objects exist from the first call on (named, empty until filled), so a scene
// builder can hand them out while the samples are still being made.
const Sounds::Set& Sounds::all() {
  static const Set set = [] {
    Clip c[kClips];
    for (std::size_t i = 0; i < kClips; ++i) c[i] = Synth::clip(kJobs[i].name, {});
    return Set{c[0], c[1], c[2], c[3], c[4], c[5], c[6], c[7]};
  }();
  if (pending().building == 0) finish();
  return set;
}

void Sounds::prepare() {
  Pending& p = pending();
  if (!p.filled && !p.samples.valid()) p.samples = std::async(std::launch::async, makeAll);
}

void Sounds::finish() {
  Pending& p = pending();
  if (p.filled) return;
  prepare();
  Samples made = p.samples.get();
  p.filled = true;
  const Set& set = all();
  const Clip* clips[kClips] = {&set.shot, &set.splash, &set.engine, &set.thunder,
                               &set.rain, &set.roar,   &set.click,  &set.music};
  for (std::size_t i = 0; i < kClips; ++i) (*clips[i])->samples = std::move(made[i]);
#ifdef __GLIBC__
  // The workers' scratch buffers go back to the system rather than waiting in their arenas.
  ::malloc_trim(0);
#endif
}

Sounds::Building::Building() {
  prepare();
  ++pending().building;
}

Sounds::Building::~Building() {
  if (--pending().building == 0) finish();
}

const Sounds::Clip& Sounds::shot() { return all().shot; }
const Sounds::Clip& Sounds::splash() { return all().splash; }
const Sounds::Clip& Sounds::engine() { return all().engine; }
const Sounds::Clip& Sounds::thunder() { return all().thunder; }
const Sounds::Clip& Sounds::rain() { return all().rain; }
const Sounds::Clip& Sounds::roar() { return all().roar; }
const Sounds::Clip& Sounds::click() { return all().click; }
const Sounds::Clip& Sounds::music() { return all().music; }
