#include "scenes/kit/Sounds.h"

#include <fcntl.h>
#include <malloc.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <future>
#include <iterator>
#include <string>
#include <vector>

#include "engine/atomic_file.h"
#include "engine/audio.h"
#include "engine/log.h"

using eng::Synth;
using Wave = eng::Synth::Wave;

struct Sounds::Set {
  Clip shot, splash, engine, thunder, rain, roar, click, music, purchase, bowRelease, spearThrow, bite,
      seaMountain, seaIsland, seaSnow, clickBack, clickToggle;
};

namespace {

// The mix: each clip's peak, so that the loudest moment of play (a shot with its tail over a
// thunder clap in the rain, the boat's engine and the sea, a shark's death splash and the
// FIRE button's click) stays under full scale. The loops under everything are the quietest.
namespace level {
constexpr float shot = 0.42f, splash = 0.2f, engine = 0.1f, thunder = 0.3f, rain = 0.08f, roar = 0.5f,
                click = 0.12f, music = 0.4f, purchase = 0.35f, bowRelease = 0.34f, spearThrow = 0.3f,
                bite = 0.4f, sea = 0.08f;
}  // namespace level

// A one-pole high-pass (the hiss of spray, the whistle of wind).
void highPass(std::vector<float>& buf, float cutoffHz) {
  std::vector<float> low = buf;
  Synth::lowPass(low, cutoffHz);
  for (std::size_t i = 0; i < buf.size(); ++i) buf[i] -= low[i];
}

// A slow swell for a loop of `seconds`: whole cycles only, so the loop joins.
float swell(float t, float seconds, int cycles, float phase = 0.f) {
  return 0.5f + 0.5f * std::sin(6.2831853f * (static_cast<float>(cycles) * t / seconds + phase));
}

// A plucked string (Karplus-Strong): a burst of noise circulating through a delay line of one
// period, each pass a little darker and quieter.
std::vector<float> pluck(float frequency, float seconds, float damping, uint32_t seed) {
  const std::size_t period = static_cast<std::size_t>(Synth::sampleRate / frequency);
  std::vector<float> line = Synth::noise(static_cast<float>(period) / Synth::sampleRate, 1.f, seed);
  std::vector<float> out(static_cast<std::size_t>(seconds * Synth::sampleRate));
  for (std::size_t i = 0; i < out.size(); ++i) {
    const std::size_t a = i % period, b = (i + 1) % period;
    out[i] = line[a];
    line[a] = damping * 0.5f * (line[a] + line[b]);
  }
  return out;
}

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

// The crack, the body and the thump of the shot, then its tail: the report rolling back off
// the water and the far shore, darker and quieter with each return.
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
  auto roll = Synth::noise(1.8f, 0.5f, 5);
  Synth::lowPass(roll, 420.f);
  Synth::lowPass(roll, 420.f);
  for (std::size_t i = 0; i < roll.size(); ++i)  // dies away over about a second
    roll[i] *= std::exp(-3.2f * static_cast<float>(i) / Synth::sampleRate);
  Synth::envelope(roll, 0.06f, 0.1f, 1.f, 0.4f);
  Synth::mix(out, roll, 0.9f, 0.05f);
  const float echoes[][2] = {{0.21f, 0.38f}, {0.47f, 0.22f}, {0.83f, 0.12f}};
  for (const auto& e : echoes) {
    auto echo = body;
    Synth::lowPass(echo, 600.f - 150.f * e[0]);
    Synth::mix(out, echo, e[1], e[0]);
  }
  Synth::normalize(out, level::shot);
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
  Synth::normalize(out, level::splash);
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
  Synth::normalize(out, level::engine);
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
  Synth::normalize(out, level::thunder);
  return out;
}

std::vector<float> makeRain() {
  auto hiss = Synth::noise(2.f, 1.f, 21);
  Synth::lowPass(hiss, 3500.f);
  crossfadeLoop(hiss, 0.1f);
  Synth::normalize(hiss, level::rain);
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
  Synth::normalize(out, level::roar);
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
  Synth::normalize(out, level::click);
  return out;
}

// Three rising bell notes (C, E, G two octaves up), each ringing on under the next.
std::vector<float> makePurchase() {
  const float notes[] = {1046.5f, 1318.5f, 1568.f};
  std::vector<float> out;
  for (int i = 0; i < 3; ++i) {
    auto bell = Synth::tone(notes[i], 0.32f, Wave::Sine, 0.6f);
    Synth::envelope(bell, 0.003f, 0.08f, 0.35f, 0.2f);
    auto shine = Synth::tone(notes[i] * 2.f, 0.12f, Wave::Triangle, 0.18f);
    Synth::envelope(shine, 0.002f, 0.04f, 0.2f, 0.06f);
    Synth::mix(bell, shine);
    Synth::mix(out, bell, 1.f, 0.07f * static_cast<float>(i));
  }
  Synth::normalize(out, level::purchase);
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
  Synth::normalize(out, level::music);
  return out;
}

// The bow: the string's twang, the limbs' knock and the arrow's hiss away.
std::vector<float> makeBowRelease() {
  auto twang = pluck(98.f, 0.6f, 0.996f, 41);
  Synth::lowPass(twang, 2400.f);
  Synth::envelope(twang, 0.001f, 0.05f, 0.6f, 0.4f);
  auto knock = Synth::sweep(220.f, 80.f, 0.07f, Wave::Sine, 1.f);
  Synth::envelope(knock, 0.001f, 0.02f, 0.3f, 0.04f);
  auto hiss = Synth::noise(0.3f, 0.5f, 42);
  highPass(hiss, 1500.f);
  Synth::envelope(hiss, 0.02f, 0.05f, 0.5f, 0.2f);
  std::vector<float> out;
  Synth::mix(out, twang);
  Synth::mix(out, knock, 0.7f);
  Synth::mix(out, hiss, 0.6f, 0.02f);
  Synth::normalize(out, level::bowRelease);
  return out;
}

// The spear leaving the hand: the thrower's breath and the shaft's rushing whoosh.
std::vector<float> makeSpearThrow() {
  auto air = Synth::noise(0.5f, 1.f, 21);
  Synth::lowPass(air, 1400.f);
  highPass(air, 250.f);
  for (std::size_t i = 0; i < air.size(); ++i) {  // rushing past: up and away
    const float t = static_cast<float>(i) / static_cast<float>(air.size());
    air[i] *= std::sin(3.14159265f * std::pow(t, 0.6f));
  }
  auto grunt = Synth::sweep(170.f, 115.f, 0.18f, Wave::Saw, 0.4f);
  Synth::lowPass(grunt, 700.f);
  Synth::envelope(grunt, 0.01f, 0.05f, 0.6f, 0.08f);
  std::vector<float> out;
  Synth::mix(out, air);
  Synth::mix(out, grunt, 0.5f);
  Synth::normalize(out, level::spearThrow);
  return out;
}

// The jaws closing on the hero: a snap, the crunch, the thrash in the water and a growl.
std::vector<float> makeBite() {
  auto snap = Synth::noise(0.025f, 1.f, 51);
  Synth::envelope(snap, 0.0005f, 0.01f, 0.3f, 0.012f);
  auto thud = Synth::sweep(110.f, 40.f, 0.18f, Wave::Sine, 1.f);
  Synth::envelope(thud, 0.001f, 0.05f, 0.4f, 0.1f);
  std::vector<float> out;
  Synth::mix(out, snap, 1.f);
  Synth::mix(out, thud, 0.9f);
  for (int i = 0; i < 6; ++i) {
    auto crunch = Synth::noise(0.04f, 1.f, 52 + i);
    Synth::lowPass(crunch, 1600.f);
    Synth::envelope(crunch, 0.001f, 0.015f, 0.4f, 0.02f);
    Synth::mix(out, crunch, 0.55f - 0.06f * i, 0.05f + 0.045f * i);
  }
  auto thrash = Synth::noise(0.8f, 1.f, 59);
  Synth::lowPass(thrash, 1800.f);
  Synth::envelope(thrash, 0.05f, 0.2f, 0.5f, 0.4f);
  Synth::mix(out, thrash, 0.45f, 0.2f);
  auto growl = Synth::sweep(85.f, 55.f, 0.9f, Wave::Saw, 0.6f);
  Synth::lowPass(growl, 500.f);
  Synth::envelope(growl, 0.1f, 0.2f, 0.7f, 0.4f);
  Synth::mix(out, growl, 0.5f, 0.15f);
  Synth::normalize(out, level::bite);
  return out;
}

// The sea around the boat, a loop per climate: each swell, gust and call repeats a whole
// number of times in the loop's length, so it joins.
constexpr float kSeaSeconds = 4.f;

std::vector<float> seaWash(uint32_t seed, float cutoff) {
  auto wash = Synth::noise(kSeaSeconds + 0.3f, 1.f, seed);
  Synth::lowPass(wash, cutoff);
  Synth::lowPass(wash, cutoff);
  return wash;
}

// The mountain lake-sea: small waves lapping at the hull, a light wind off the peaks.
std::vector<float> makeSeaMountain() {
  auto lap = seaWash(61, 380.f);
  auto wind = Synth::noise(kSeaSeconds + 0.3f, 0.4f, 62);
  Synth::lowPass(wind, 1100.f);
  highPass(wind, 300.f);
  for (std::size_t i = 0; i < lap.size(); ++i) {
    const float t = static_cast<float>(i) / Synth::sampleRate;
    lap[i] *= 0.35f + 0.65f * std::pow(swell(t, kSeaSeconds, 4), 2.f) * swell(t, kSeaSeconds, 3, 0.2f);
    wind[i] *= 0.3f + 0.7f * swell(t, kSeaSeconds, 1, 0.6f);
  }
  std::vector<float> out;
  Synth::mix(out, lap);
  Synth::mix(out, wind, 0.6f);
  crossfadeLoop(out, 0.3f);
  Synth::normalize(out, level::sea);
  return out;
}

// The island: surf rolling in and hissing up the sand, gulls calling.
std::vector<float> makeSeaIsland() {
  auto surf = seaWash(71, 700.f);
  auto spray = Synth::noise(kSeaSeconds + 0.3f, 0.6f, 72);
  highPass(spray, 2200.f);
  for (std::size_t i = 0; i < surf.size(); ++i) {
    const float t = static_cast<float>(i) / Synth::sampleRate;
    const float wave = std::pow(swell(t, kSeaSeconds, 2), 3.f);  // two breakers a loop
    surf[i] *= 0.25f + 0.75f * wave;
    spray[i] *= wave * wave;
  }
  std::vector<float> out;
  Synth::mix(out, surf);
  Synth::mix(out, spray, 0.5f);
  for (float at : {0.9f, 1.15f, 2.9f}) {  // kee-ow
    auto gull = Synth::sweep(1900.f, 1150.f, 0.22f, Wave::Triangle, 0.25f);
    for (std::size_t i = 0; i < gull.size(); ++i)
      gull[i] *= 1.f + 0.3f * std::sin(6.2831853f * 28.f * static_cast<float>(i) / Synth::sampleRate);
    Synth::envelope(gull, 0.02f, 0.05f, 0.7f, 0.1f);
    Synth::mix(out, gull, 0.45f, at);
  }
  crossfadeLoop(out, 0.3f);
  Synth::normalize(out, level::sea);
  return out;
}

// The snow: a cold wind whistling round the ice, a dull sea, an iceberg creaking.
std::vector<float> makeSeaSnow() {
  auto sea = seaWash(81, 300.f);
  auto wind = Synth::noise(kSeaSeconds + 0.3f, 1.f, 82);
  Synth::lowPass(wind, 900.f);
  highPass(wind, 350.f);
  std::vector<float> whistle(wind.size());
  float phase = 0.f;
  for (std::size_t i = 0; i < wind.size(); ++i) {
    const float t = static_cast<float>(i) / Synth::sampleRate;
    const float gust = swell(t, kSeaSeconds, 2, 0.1f);
    wind[i] *= 0.3f + 0.7f * gust;
    phase += 6.2831853f * (620.f + 140.f * gust) / Synth::sampleRate;
    whistle[i] = std::sin(phase) * 0.12f * gust * gust;
    sea[i] *= 0.5f + 0.5f * swell(t, kSeaSeconds, 3);
  }
  std::vector<float> out;
  Synth::mix(out, sea, 0.7f);
  Synth::mix(out, wind);
  Synth::mix(out, whistle);
  auto creak = Synth::sweep(95.f, 70.f, 0.5f, Wave::Saw, 0.3f);
  Synth::lowPass(creak, 400.f);
  Synth::envelope(creak, 0.08f, 0.1f, 0.7f, 0.25f);
  Synth::mix(out, creak, 0.6f, 2.4f);
  crossfadeLoop(out, 0.3f);
  Synth::normalize(out, level::sea);
  return out;
}

// The UI's other clicks: a falling pair for going back or closing, a soft knock for a switch.
std::vector<float> makeClickBack() {
  std::vector<float> out;
  const float notes[] = {1250.f, 830.f};
  for (int i = 0; i < 2; ++i) {
    auto tick = Synth::tone(notes[i], 0.035f, Wave::Triangle, 0.8f);
    Synth::envelope(tick, 0.001f, 0.012f, 0.2f, 0.018f);
    Synth::mix(out, tick, 1.f, 0.04f * static_cast<float>(i));
  }
  Synth::normalize(out, level::click);
  return out;
}

std::vector<float> makeClickToggle() {
  auto knock = Synth::tone(920.f, 0.03f, Wave::Sine, 0.9f);
  Synth::envelope(knock, 0.0005f, 0.01f, 0.2f, 0.015f);
  auto tap = Synth::noise(0.012f, 0.6f, 91);
  Synth::envelope(tap, 0.0005f, 0.004f, 0.2f, 0.006f);
  std::vector<float> out;
  Synth::mix(out, knock);
  Synth::mix(out, tap, 0.5f);
  Synth::normalize(out, level::click);
  return out;
}

// The clips are made side by side on worker threads: together they are most of a gameplay
// scene's start-up, and each is a pure function of nothing.
struct Job {
  const char* name;
  std::vector<float> (*make)();
};
const Job kJobs[] = {{"Shot", makeShot},
                     {"Splash", makeSplash},
                     {"Engine", makeEngine},
                     {"Thunder", makeThunder},
                     {"Rain", makeRain},
                     {"Roar", makeRoar},
                     {"Click", makeClick},
                     {"Music", makeMusic},
                     {"Purchase", makePurchase},
                     {"BowRelease", makeBowRelease},
                     {"SpearThrow", makeSpearThrow},
                     {"Bite", makeBite},
                     {"SeaMountain", makeSeaMountain},
                     {"SeaIsland", makeSeaIsland},
                     {"SeaSnow", makeSeaSnow},
                     {"ClickBack", makeClickBack},
                     {"ClickToggle", makeClickToggle}};
constexpr std::size_t kClips = std::size(kJobs);

using Samples = std::vector<std::vector<float>>;

// --- the cache: the clips as made, kept in the data directory for the next start ----------
// Layout: the header line "sharkhunt sounds 2 <key>\n" (the number goes up when the set of
// sounds changes), then per clip its sample count
// (uint64), then the samples (float), then a check word over the samples. The key names
// the program that made them (its size and time), so a rebuilt game makes them afresh.

std::string& cachePath() {
  static std::string path;
  return path;
}

std::string cacheKey() {
  struct stat st {};
  if (::stat("/proc/self/exe", &st) != 0) return {};
  return std::to_string(st.st_size) + "-" + std::to_string(st.st_mtim.tv_sec) + "." +
         std::to_string(st.st_mtim.tv_nsec);
}

std::string cacheHeader(const std::string& key) { return "sharkhunt sounds 2 " + key + "\n"; }

uint64_t checkWord(const std::vector<float>& v) {
  uint64_t h = 0x9e3779b97f4a7c15ULL ^ v.size();
  for (float f : v) {
    uint32_t u;
    std::memcpy(&u, &f, sizeof u);
    h = (h ^ u) * 0x100000001b3ULL;
  }
  return h;
}

// Reads exactly n bytes; false at the end of the file or on an error.
bool readAll(int fd, void* into, std::size_t n) {
  auto* p = static_cast<char*>(into);
  while (n > 0) {
    const ssize_t got = ::read(fd, p, n);
    if (got < 0 && errno == EINTR) continue;
    if (got <= 0) return false;
    p += got;
    n -= static_cast<std::size_t>(got);
  }
  return true;
}

// The clips from the cache, or none when it is missing, from another build or damaged. The
// samples are read straight into the clips' buffers. Only a regular file is read (a link
// could point anywhere, a FIFO would block the start).
Samples readCache(const std::string& path, const std::string& key) {
  const int fd = ::open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) {
    if (errno != ENOENT) eng::Log::warn("sounds: cache " + path + " not read; making them afresh");
    return {};
  }
  struct stat st {};
  Samples out;
  const std::string header = cacheHeader(key);
  std::string head(header.size(), '\0');
  bool ok = ::fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && readAll(fd, head.data(), head.size());
  if (ok && head != header) {  // another build's: made afresh and written over
    ::close(fd);
    return {};
  }
  std::size_t left = ok ? static_cast<std::size_t>(st.st_size) - header.size() : 0;
  for (std::size_t i = 0; ok && i < kClips; ++i) {
    uint64_t n = 0, check = 0;
    ok = left >= 2 * sizeof n && readAll(fd, &n, sizeof n) && n <= (left - 2 * sizeof n) / sizeof(float);
    if (!ok) break;
    std::vector<float> v(static_cast<std::size_t>(n));
    ok = readAll(fd, v.data(), v.size() * sizeof(float)) && readAll(fd, &check, sizeof check) &&
         check == checkWord(v);
    left -= 2 * sizeof n + v.size() * sizeof(float);
    out.push_back(std::move(v));
  }
  ::close(fd);
  if (!ok || left != 0) {
    eng::Log::warn("sounds: cache " + path + " is damaged; making them afresh");
    return {};
  }
  return out;
}

void writeCache(const std::string& path, const std::string& key, const Samples& clips) {
  std::string bytes = cacheHeader(key);
  for (const auto& v : clips) {
    const uint64_t n = v.size(), check = checkWord(v);
    bytes.append(reinterpret_cast<const char*>(&n), sizeof n);
    bytes.append(reinterpret_cast<const char*>(v.data()), v.size() * sizeof(float));
    bytes.append(reinterpret_cast<const char*>(&check), sizeof check);
  }
  // Through a temporary renamed over the cache, so a reader sees a whole file or none; not
  // flushed to disk (a file cut short by a power cut reads as damaged and is made again).
  const std::string temp = eng::AtomicFile::tempPathOf(path);
  std::error_code ec;
  std::filesystem::create_directories(std::filesystem::path(path).parent_path(), ec);
  std::string error;
  const int fd = eng::AtomicFile::openRegular(temp, O_WRONLY | O_CREAT | O_TRUNC, error);
  bool ok = fd >= 0;
  for (std::size_t at = 0; ok && at < bytes.size();) {
    const ssize_t put = ::write(fd, bytes.data() + at, bytes.size() - at);
    if (put < 0 && errno == EINTR) continue;
    ok = put > 0;
    if (ok) at += static_cast<std::size_t>(put);
  }
  if (fd >= 0 && ::close(fd) != 0) ok = false;
  ok = ok && ::rename(temp.c_str(), path.c_str()) == 0;
  if (!ok) {
    if (fd >= 0) ::unlink(temp.c_str());
    eng::Log::warn("sounds: cache " + path + " not written" + (error.empty() ? "" : " (" + error + ")"));
    return;
  }
  eng::Log::debug("sounds: made and kept in " + path);
}

Samples makeAll(const std::string& path) {
  const std::string key = path.empty() ? std::string() : cacheKey();
  if (!key.empty())
    if (Samples kept = readCache(path, key); !kept.empty()) {
      eng::Log::debug("sounds: read from " + path);
      return kept;
    }
  std::vector<std::future<std::vector<float>>> made;
  for (const Job& j : kJobs) made.push_back(std::async(std::launch::async, j.make));
  Samples out;
  for (auto& f : made) out.push_back(f.get());
  if (!key.empty()) writeCache(path, key, out);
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
    return Set{c[0], c[1],  c[2],  c[3],  c[4],  c[5],  c[6],  c[7], c[8],
               c[9], c[10], c[11], c[12], c[13], c[14], c[15], c[16]};
  }();
  if (pending().building == 0) finish();
  return set;
}

void Sounds::prepare() {
  Pending& p = pending();
  if (!p.filled && !p.samples.valid()) p.samples = std::async(std::launch::async, makeAll, cachePath());
}

void Sounds::keepIn(const std::string& path) {
  if (pending().filled || pending().samples.valid())
    eng::Log::warn("sounds: cache named after the sounds were made; not used");
  cachePath() = path;
}

void Sounds::finish() {
  Pending& p = pending();
  if (p.filled) return;
  prepare();
  Samples made = p.samples.get();
  p.filled = true;
  const Set& set = all();
  const Clip* clips[kClips] = {
      &set.shot,        &set.splash,    &set.engine,   &set.thunder,    &set.rain,       &set.roar,
      &set.click,       &set.music,     &set.purchase, &set.bowRelease, &set.spearThrow, &set.bite,
      &set.seaMountain, &set.seaIsland, &set.seaSnow,  &set.clickBack,  &set.clickToggle};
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
const Sounds::Clip& Sounds::purchase() { return all().purchase; }
const Sounds::Clip& Sounds::bowRelease() { return all().bowRelease; }
const Sounds::Clip& Sounds::spearThrow() { return all().spearThrow; }
const Sounds::Clip& Sounds::bite() { return all().bite; }
const Sounds::Clip& Sounds::sea(int environment) {
  return environment == 2 ? all().seaIsland : environment == 3 ? all().seaSnow : all().seaMountain;
}
const Sounds::Clip& Sounds::clickBack() { return all().clickBack; }
const Sounds::Clip& Sounds::clickToggle() { return all().clickToggle; }
