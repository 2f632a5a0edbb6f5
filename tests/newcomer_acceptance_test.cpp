// A newcomer's first game from a fresh start, played by the script in tests/scripts with taps
// on the controls drawn and drags in open water: the introduction, PLAY, world 1, level 1,
// START, the tutorial card by card, and the first kill within 30 seconds of game time after
// START, on seeds 1 to 5.
#include <nlohmann/json.hpp>

#include "tests/binary_run.h"

namespace {

class Newcomer : public bintest::BinaryRun {};

double gameTime(const bintest::fs::path& snapshot) {
  std::ifstream in(snapshot);
  const nlohmann::json j = nlohmann::json::parse(in, nullptr, false);
  return j.is_discarded() ? -1.0 : j.value("time", -1.0);
}

TEST_F(Newcomer, FirstKillWithinThirtySecondsOfStartOnFiveSeeds) {
  std::ifstream in(std::string(SH_SOURCE_DIR) + "/tests/scripts/newcomer.txt");
  std::string script((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  ASSERT_FALSE(script.empty());
  for (std::size_t at; (at = script.find("$OUT")) != std::string::npos;) script.replace(at, 4, dir_.string());
  for (int seed = 1; seed <= 5; ++seed) {
    SCOPED_TRACE("seed " + std::to_string(seed));
    const bintest::fs::path data = dir_ / ("data" + std::to_string(seed));
    ASSERT_EQ(runScript("--seed " + std::to_string(seed) + " --log-level error", script, data), 0) << output_;
    const double start = gameTime(dir_ / "start.json"), kill = gameTime(dir_ / "first-kill.json");
    ASSERT_GE(start, 0.0);
    ASSERT_GE(kill, start);
    EXPECT_LE(kill - start, 30.0) << "the first kill came " << kill - start << " s after START";
  }
}

}  // namespace
