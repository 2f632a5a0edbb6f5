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
  Clip shot, splash, engine, thunder, rain, roar, click, music, purchase;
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
  Synth::normalize(out, 0.6f);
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
                     {"Click", makeClick},     {"Music", makeMusic},   {"Purchase", makePurchase}};
constexpr std::size_t kClips = std::size(kJobs);

using Samples = std::vector<std::vector<float>>;

// --- the cache: the clips as made, kept in the data directory for the next start ----------
// Layout: the header line "sharkhunt sounds 1 <key>\n", then per clip its sample count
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

std::string cacheHeader(const std::string& key) { return "sharkhunt sounds 1 " + key + "\n"; }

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
    return Set{c[0], c[1], c[2], c[3], c[4], c[5], c[6], c[7], c[8]};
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
  const Clip* clips[kClips] = {&set.shot, &set.splash, &set.engine, &set.thunder, &set.rain,
                               &set.roar, &set.click,  &set.music,  &set.purchase};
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
