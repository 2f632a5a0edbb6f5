#include "engine/random.h"

#include <cmath>

namespace eng {

namespace {
// splitmix64's output mix.
uint64_t mix(uint64_t z) {
  z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ULL;
  z = (z ^ (z >> 27)) * 0x94D049BB133111EBULL;
  return z ^ (z >> 31);
}
}  // namespace

// The seed is mixed into the state: splitmix64 walks its state in steps of the golden
// constant, so a state made from the seed by a multiple of that constant would make seed
// s + 1 the stream of seed s shifted by one draw.
void Random::seed(uint64_t s) {
  seed_ = s;
  ++seedings_;
  state_ = mix(mix(s ^ 0x2545F4914F6CDD1DULL) + 0x632BE59BD9B4E019ULL);
  next();
}
uint64_t Random::currentSeed() { return seed_; }

// splitmix64: small, fast, and the same sequence on every platform.
uint64_t Random::next() {
  uint64_t z = (state_ += 0x9E3779B97F4A7C15ULL);
  z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ULL;
  z = (z ^ (z >> 27)) * 0x94D049BB133111EBULL;
  return z ^ (z >> 31);
}

int Random::range(int lo, int hi) {
  // hi is exclusive; an empty or reversed range returns lo without using up a draw.
  if (hi <= lo) return lo;
  // Widened first because the full int range overflows int: its span is 4294967295.
  uint64_t span = static_cast<uint64_t>(static_cast<int64_t>(hi) - lo);
  return static_cast<int>(lo + static_cast<int64_t>(next() % span));
}

// 24 bits fit a float exactly, and dividing by 2^24 - 1 makes both 0 and 1 reachable.
float Random::value() { return static_cast<float>(next() >> 40) / static_cast<float>((1u << 24) - 1); }

float Random::range(float lo, float hi) { return lo + (hi - lo) * value(); }

glm::vec3 Random::insideUnitSphere() {
  for (;;) {
    glm::vec3 p(range(-1.f, 1.f), range(-1.f, 1.f), range(-1.f, 1.f));
    if (p.x * p.x + p.y * p.y + p.z * p.z <= 1.f) return p;
  }
}

uint64_t RandomStream::next() {
  if (seeding_ != Random::seedings()) {
    seeding_ = Random::seedings();
    // Mixed, so that neighbouring seeds give unrelated streams, not the same one shifted.
    state_ = mix(mix(Random::currentSeed() + 0x632BE59BD9B4E019ULL) ^ (salt_ * 0xD1B54A32D192ED03ULL));
  }
  return mix(state_ += 0x9E3779B97F4A7C15ULL);
}

int RandomStream::range(int lo, int hi) {
  if (hi <= lo) return lo;
  const uint64_t span = static_cast<uint64_t>(static_cast<int64_t>(hi) - lo);
  return static_cast<int>(lo + static_cast<int64_t>(next() % span));
}

float RandomStream::range(float lo, float hi) {
  return lo + (hi - lo) * (static_cast<float>(next() >> 40) / static_cast<float>((1u << 24) - 1));
}

glm::vec3 RandomStream::insideUnitSphere() {
  for (;;) {
    // Points outside the sphere are redrawn, so the number of draws varies.
    glm::vec3 p(range(-1.f, 1.f), range(-1.f, 1.f), range(-1.f, 1.f));
    if (p.x * p.x + p.y * p.y + p.z * p.z <= 1.f) return p;
  }
}

glm::vec3 Random::onUnitSphere() {
  for (;;) {
    glm::vec3 p = insideUnitSphere();
    float l = std::sqrt(p.x * p.x + p.y * p.y + p.z * p.z);
    // Redraws points too near the centre, where dividing by the length would be unreliable.
    if (l > 1e-4f) return p / l;
  }
}

}  // namespace eng
