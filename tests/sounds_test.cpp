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
#include <string>
#include <vector>

#include "engine/audio.h"
#include "tests/binary_run.h"

namespace {

// One row of the table below. The name is both the expected clip name and the suffix of the test's
// name, so it may hold only letters, digits and underscores.
struct ClipCase {
  const char* name;
  const Sounds::Clip& (*get)();
  float minSeconds, maxSeconds;
  // Turns on the check that the end meets the start; one-shot clips skip it.
  bool loops;
};

class SoundClips : public ::testing::TestWithParam<ClipCase> {};

template <int Environment>
const Sounds::Clip& seaOf() {
  return Sounds::sea(Environment);
}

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
  EXPECT_GT(peak, 0.05f) << "too quiet";
  EXPECT_LE(peak, 1.f);
  if (c.loops) {
    // The last sample flows into the first without a click.
    EXPECT_LT(std::abs(clip->samples.front() - clip->samples.back()), 0.25f);
  }
  EXPECT_EQ(clip.get(), c.get().get()) << "clips are made once and shared";
}

INSTANTIATE_TEST_SUITE_P(Clips, SoundClips,
                         ::testing::Values(ClipCase{"Shot", &Sounds::shot, 1.f, 3.f, false},
                                           ClipCase{"Splash", &Sounds::splash, 0.3f, 2.f, false},
                                           ClipCase{"Engine", &Sounds::engine, 0.5f, 3.f, true},
                                           ClipCase{"Thunder", &Sounds::thunder, 1.5f, 6.f, false},
                                           ClipCase{"Rain", &Sounds::rain, 1.f, 4.f, true},
                                           ClipCase{"Roar", &Sounds::roar, 0.5f, 3.f, false},
                                           ClipCase{"Click", &Sounds::click, 0.01f, 0.2f, false},
                                           ClipCase{"Music", &Sounds::music, 8.f, 40.f, true},
                                           ClipCase{"Purchase", &Sounds::purchase, 0.3f, 1.f, false},
                                           ClipCase{"BowRelease", &Sounds::bowRelease, 0.3f, 1.f, false},
                                           ClipCase{"SpearThrow", &Sounds::spearThrow, 0.3f, 1.f, false},
                                           ClipCase{"Bite", &Sounds::bite, 0.6f, 2.f, false},
                                           ClipCase{"SeaMountain", &seaOf<1>, 3.f, 10.f, true},
                                           ClipCase{"SeaIsland", &seaOf<2>, 3.f, 10.f, true},
                                           ClipCase{"SeaSnow", &seaOf<3>, 3.f, 10.f, true},
                                           ClipCase{"ClickBack", &Sounds::clickBack, 0.03f, 0.2f, false},
                                           ClipCase{"ClickToggle", &Sounds::clickToggle, 0.01f, 0.2f, false}),
                         [](const auto& info) { return std::string(info.param.name); });

// --- the mix

// The peak of the clips mixed as the game's sources play them (volume 1 each, the sound on),
// each starting at its offset in seconds; loops run on over the whole window.
struct Voice {
  const Sounds::Clip* clip;
  float at;
};
float mixedPeak(const std::vector<Voice>& voices, float seconds) {
  const int rate = eng::Synth::sampleRate;
  std::vector<float> mix(static_cast<std::size_t>(seconds * rate), 0.f);
  for (const Voice& v : voices) {
    const auto& samples = (*v.clip)->samples;
    if (samples.empty()) continue;
    const bool loops =
        (*v.clip)->name.rfind("Sea", 0) == 0 || (*v.clip)->name == "Rain" || (*v.clip)->name == "Engine";
    const std::size_t start = static_cast<std::size_t>(v.at * rate);
    for (std::size_t i = start; i < mix.size(); ++i) {
      const std::size_t k = i - start;
      if (k >= samples.size() && !loops) break;
      mix[i] += samples[k % samples.size()];
    }
  }
  float peak = 0.f;
  for (float x : mix) peak = std::max(peak, std::abs(x));
  return peak;
}

TEST(SoundMix, TheLoudestMomentsOfPlayStayUnderFullScale) {
  // Under everything in a rainy level: the sea, the rain, the boat's engine.
  const std::vector<Voice> bed[3] = {
      {{&Sounds::sea(1), 0.f}, {&Sounds::rain(), 0.f}, {&Sounds::engine(), 0.f}},
      {{&Sounds::sea(2), 0.f}, {&Sounds::rain(), 0.f}, {&Sounds::engine(), 0.f}},
      {{&Sounds::sea(3), 0.f}, {&Sounds::rain(), 0.f}, {&Sounds::engine(), 0.f}}};
  for (int env = 0; env < 3; ++env) {
    for (float thunder : {0.f, 0.02f, 0.05f, 0.1f, 0.2f, 0.4f}) {
      SCOPED_TRACE("environment " + std::to_string(env + 1) + ", thunder at " + std::to_string(thunder));
      // FIRE clicks and the rifle cracks, the shark dies with a splash, a thunder clap.
      std::vector<Voice> shot = bed[env];
      shot.insert(shot.end(), {{&Sounds::click(), 0.f},
                               {&Sounds::shot(), 0.f},
                               {&Sounds::splash(), 0.08f},
                               {&Sounds::thunder(), thunder}});
      EXPECT_LT(mixedPeak(shot, 3.f), 1.f) << "the shot over the thunder clips";
      // The bow's twang instead, the shark's death splash, the thunder.
      std::vector<Voice> bow = bed[env];
      bow.insert(bow.end(), {{&Sounds::click(), 0.f},
                             {&Sounds::bowRelease(), 0.f},
                             {&Sounds::splash(), 0.3f},
                             {&Sounds::thunder(), thunder}});
      EXPECT_LT(mixedPeak(bow, 3.f), 1.f);
      // A shark takes the hero: the bite with its splash, the thunder.
      std::vector<Voice> bite = bed[env];
      bite.insert(bite.end(),
                  {{&Sounds::bite(), 0.f}, {&Sounds::splash(), 0.05f}, {&Sounds::thunder(), thunder}});
      EXPECT_LT(mixedPeak(bite, 3.f), 1.f) << "the bite over the thunder clips";
    }
  }
  // The bed and the single loudest sound on top of it, peaks lined up: still clear.
  float loudest = 0.f;
  for (const Sounds::Clip* c : {&Sounds::shot(), &Sounds::thunder(), &Sounds::bite(), &Sounds::splash(),
                                &Sounds::bowRelease(), &Sounds::spearThrow()}) {
    float p = 0.f;
    for (float x : (*c)->samples) p = std::max(p, std::abs(x));
    loudest = std::max(loudest, p);
  }
  float bedPeaks = 0.f;
  for (const Sounds::Clip* c : {&Sounds::sea(2), &Sounds::rain(), &Sounds::engine()}) {
    float p = 0.f;
    for (float x : (*c)->samples) p = std::max(p, std::abs(x));
    bedPeaks += p;
  }
  EXPECT_LT(bedPeaks + loudest, 0.9f);
  // The menu: its music under a click and the shark's roar in the bay.
  EXPECT_LT(mixedPeak({{&Sounds::music(), 0.f}, {&Sounds::roar(), 0.f}, {&Sounds::click(), 0.f}}, 2.f), 1.f);
}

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
