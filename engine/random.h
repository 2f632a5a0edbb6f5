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

 private:
  static inline uint64_t state_ = 0x853c49e6748fea9bULL;
  static inline uint64_t seed_ = 0;
};

}  // namespace eng
