// The synthesised clips: each one exists, is audible and within range; the loops join.
#include "scenes/kit/Sounds.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "engine/audio.h"

namespace {

struct ClipCase {
  const char* name;
  const Sounds::Clip& (*get)();
  float minSeconds, maxSeconds;
  bool loops;
};

class SoundClips : public ::testing::TestWithParam<ClipCase> {};

TEST_P(SoundClips, IsAudibleWithinRangeAndLoopsJoin) {
  const ClipCase c = GetParam();
  const Sounds::Clip& clip = c.get();
  ASSERT_TRUE(clip);
  EXPECT_EQ(clip->name, c.name);
  EXPECT_GE(clip->length(), c.minSeconds);
  EXPECT_LE(clip->length(), c.maxSeconds);
  float peak = 0.f;
  for (float s : clip->samples) {
    ASSERT_TRUE(std::isfinite(s));
    peak = std::max(peak, std::abs(s));
  }
  EXPECT_GT(peak, 0.2f) << "too quiet";
  EXPECT_LE(peak, 1.f);
  if (c.loops) {
    // The last sample flows into the first without a click.
    EXPECT_LT(std::abs(clip->samples.front() - clip->samples.back()), 0.25f);
  }
  EXPECT_EQ(clip.get(), c.get().get()) << "clips are made once and shared";
}

INSTANTIATE_TEST_SUITE_P(Clips, SoundClips,
                         ::testing::Values(ClipCase{"Shot", &Sounds::shot, 0.2f, 1.5f, false},
                                           ClipCase{"Splash", &Sounds::splash, 0.3f, 2.f, false},
                                           ClipCase{"Engine", &Sounds::engine, 0.5f, 3.f, true},
                                           ClipCase{"Thunder", &Sounds::thunder, 1.5f, 6.f, false},
                                           ClipCase{"Rain", &Sounds::rain, 1.f, 4.f, true},
                                           ClipCase{"Roar", &Sounds::roar, 0.5f, 3.f, false},
                                           ClipCase{"Click", &Sounds::click, 0.01f, 0.2f, false},
                                           ClipCase{"Music", &Sounds::music, 8.f, 40.f, true}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
