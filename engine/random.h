#pragma once
// The game's random source. Integer ranges exclude the upper bound, float ranges include both
// ends; one seed makes a whole run repeatable.
#include <cstdint>
#include <glm/vec3.hpp>

namespace eng {

class Random {
 public:
  static void seed(uint64_t s);
  static uint64_t currentSeed();
  static int range(int minInclusive, int maxExclusive);
  static float range(float minInclusive, float maxInclusive);
  static float value();  // [0, 1]
  static glm::vec3 insideUnitSphere();
  static glm::vec3 onUnitSphere();
  static uint64_t next();
  // Bumped by every seed(), so streams that follow the seed know to start again.
  static uint64_t seedings() { return seedings_; }

 private:
  static inline uint64_t state_ = 0x853c49e6748fea9bULL;
  static inline uint64_t seed_ = 0;
  static inline uint64_t seedings_ = 0;
};

// A stream of its own for what must not disturb the game's draws (the ambient life and the
// weather: adding a bird must not change how the other creatures move). It follows the
// game's seed, mixed with its salt, so a seeded run stays repeatable.
class RandomStream {
 public:
  explicit RandomStream(uint64_t salt) : salt_(salt) {}
  int range(int minInclusive, int maxExclusive);
  float range(float minInclusive, float maxInclusive);
  glm::vec3 insideUnitSphere();

 private:
  uint64_t next();
  uint64_t salt_, state_ = 0, seeding_ = ~0ULL;
};

}  // namespace eng
