// The synthesised clips: each one exists, is audible and within range; the loops join. The
// data directory's sound cache: written by the first start, read by the next, made afresh
// when damaged or from another build, never written through a link.
#include "scenes/kit/Sounds.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "engine/audio.h"
#include "tests/binary_run.h"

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
                                           ClipCase{"Music", &Sounds::music, 8.f, 40.f, true},
                                           ClipCase{"Purchase", &Sounds::purchase, 0.3f, 1.f, false}),
                         [](const auto& info) { return std::string(info.param.name); });

// --- the cache, through the game binary

std::string fileBytes(const std::filesystem::path& p) {
  std::ifstream in(p, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

class SoundCache : public bintest::BinaryRun {
 protected:
  int start() {
    return runArgs("--headless --frames 1 --log-level debug --data-dir " + (dir_ / "data").string());
  }
  std::filesystem::path cache() const { return dir_ / "data" / "cache" / "sounds.bin"; }
};

TEST_F(SoundCache, TheFirstStartWritesItAndTheNextReadsIt) {
  ASSERT_EQ(start(), 0) << output_;
  EXPECT_NE(output_.find("sounds: made and kept in"), std::string::npos) << output_;
  const std::string made = fileBytes(cache());
  ASSERT_GT(made.size(), 100000u);
  ASSERT_EQ(start(), 0) << output_;
  EXPECT_NE(output_.find("sounds: read from"), std::string::npos) << output_;
  EXPECT_EQ(output_.find("sounds: made"), std::string::npos) << output_;
  EXPECT_EQ(fileBytes(cache()), made);
}

TEST_F(SoundCache, ADamagedOrForeignCacheIsMadeAfreshAndALinkIsNotFollowed) {
  ASSERT_EQ(start(), 0) << output_;
  const std::string made = fileBytes(cache());
  ASSERT_GT(made.size(), 100000u);
  struct Case {
    const char* name;
    std::string bytes;  // written over the cache (empty: a link to a file outside instead)
    bool warned;
  };
  std::string flipped = made, foreign = made;
  flipped[made.size() / 2] = static_cast<char>(flipped[made.size() / 2] ^ 0x40);
  foreign[19] = foreign[19] == '9' ? '8' : '9';  // the key's first digit: another build's
  const Case cases[] = {{"cut short", made.substr(0, made.size() / 3), true},
                        {"a sample changed", flipped, true},
                        {"longer", made + "more", true},
                        {"another build's", foreign, false},
                        {"a link", "", true}};
  const auto outside = dir_ / "outside.bin";
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::filesystem::remove(cache());
    if (c.bytes.empty()) {
      std::ofstream(outside, std::ios::binary) << "not the game's";
      std::filesystem::create_symlink(outside, cache());
    } else {
      std::ofstream(cache(), std::ios::binary) << c.bytes;
    }
    ASSERT_EQ(start(), 0) << output_;
    EXPECT_EQ(output_.find("[warn] sounds:") != std::string::npos, c.warned) << output_;
    EXPECT_NE(output_.find("sounds: made and kept in"), std::string::npos) << output_;
    EXPECT_FALSE(std::filesystem::is_symlink(cache()));
    EXPECT_EQ(fileBytes(cache()), made);
  }
  EXPECT_EQ(fileBytes(outside), "not the game's");
}

}  // namespace
