#pragma once
// Which levels of a world the player has completed, for the level grids' stars. The game
// database keeps only how far a world is open (its unlocked-level count), and a purchase can
// open every level without one being played, so the count alone cannot tell. The settings
// store keeps a world's completed levels as a set of bits ("Completed1" to "Completed3", bit
// L - 1 for level L), written when a level is completed and, before a purchase opens levels,
// from the count (every level below it was completed then: play opens only the level after
// the last one completed). Without a record nothing was bought since it was kept, so the
// levels below the count are the completed ones.
#include <cstdint>
#include <string>

namespace progress {

constexpr int levelCount = 20;

// The settings key of a world's record; empty for a world that is not 1 to 3.
std::string completedKey(int scene);
// The completed levels of a world whose unlocked-level count is `unlockedCount`.
uint32_t completedLevels(int scene, int unlockedCount);
bool completed(uint32_t levels, int level);
// Records a level of a world as completed (`unlockedCount`: the world's count before the
// completion raised it).
void markCompleted(int scene, int level, int unlockedCount);
// Keeps what is completed before a purchase opens a world's levels (a record kept already
// stays as it is).
void keepBeforeUnlock(int scene, int unlockedCount);

}  // namespace progress
