// The radar of a real gameplay scene: every shark kind that a level sends out shows on it.
#include <gtest/gtest.h>

#include <vector>

#include "sharks/Radar.h"
#include "tests/play_support.h"

using playtest::PlayScene;

namespace {

int dotsOwnedBy(const char* tag) {
  int n = 0;
  for (const RadarObject& e : Radar::radObjects())
    if (e.owner() && e.owner()->tag == tag && e.owner()->activeInHierarchy() && e.icon()) ++n;
  return n;
}

int activeWithTag(const char* tag) {
  std::vector<eng::GameObject*> found;
  eng::World::get().findAllWithTag(tag, found);
  int n = 0;
  for (eng::GameObject* o : found)
    if (o->activeInHierarchy()) ++n;
  return n;
}

}  // namespace

TEST_F(PlayScene, EverySharkOfTheLevelHasARadarDot) {
  // Level 1 sends blue sharks only; level 5 of the rifle world adds black ones.
  for (int level : {1, 5}) {
    SCOPED_TRACE(level);
    startPlaying("UPDATE CurrentTable SET Level = " + std::to_string(level) + ";");
    frames(3);
    const int blue = activeWithTag("Shark");
    ASSERT_GT(blue, 0);
    EXPECT_EQ(dotsOwnedBy("Shark"), blue);
    EXPECT_EQ(dotsOwnedBy("AttackShark"), activeWithTag("AttackShark"));
  }
}
