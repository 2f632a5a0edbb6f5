/*
 * Reads and writes each world's set of completed levels as bits of one integer setting. While a
 * world has no record, the set is derived from its unlocked count; once one is written, the count
 * no longer matters.
 */
#include "data/CompletedLevels.h"

#include <algorithm>

#include "engine/log.h"
#include "engine/settings.h"

namespace progress {

namespace {
constexpr uint32_t allLevels = (1u << levelCount) - 1u;

uint32_t belowCount(int unlockedCount) {
  // A count of 21 says level 20 was completed too.
  const int below = std::clamp(unlockedCount - 1, 0, levelCount);
  // A count of 5 gives below 4 and the bits 1111, levels 1 to 4; counts of 0 and 1 give none.
  return below == 0 ? 0u : (1u << below) - 1u;
}
}  // namespace

std::string completedKey(int scene) {
  return scene >= 1 && scene <= 3 ? "Completed" + std::to_string(scene) : std::string();
}

uint32_t completedLevels(int scene, int unlockedCount) {
  const std::string key = completedKey(scene);
  if (key.empty()) return 0u;
  if (!eng::Settings::hasKey(key)) return belowCount(unlockedCount);
  // A record edited by hand keeps only the bits of real levels.
  return static_cast<uint32_t>(eng::Settings::getInt(key)) & allLevels;
}

bool completed(uint32_t levels, int level) {
  return level >= 1 && level <= levelCount && (levels & (1u << (level - 1))) != 0u;
}

void markCompleted(int scene, int level, int unlockedCount) {
  const std::string key = completedKey(scene);
  if (key.empty() || level < 1 || level > levelCount) {
    eng::Log::warn("progress: world " + std::to_string(scene) + " level " + std::to_string(level) +
                   " is no level; no completion kept");
    return;
  }
  // Starting from completedLevels carries the levels below the count into a first record, which
  // would otherwise hide them.
  const uint32_t levels = completedLevels(scene, unlockedCount) | (1u << (level - 1));
  eng::Settings::setInt(key, static_cast<int>(levels));
}

void keepBeforeUnlock(int scene, int unlockedCount) {
  const std::string key = completedKey(scene);
  if (key.empty() || eng::Settings::hasKey(key)) return;
  // This has to happen before the count is raised, or the newly opened levels would be recorded as
  // completed.
  eng::Settings::setInt(key, static_cast<int>(belowCount(unlockedCount)));
}

}  // namespace progress
