// A newcomer's first game from a fresh start, played by the script in tests/scripts with taps
// on the controls drawn and drags aimed by what the display draws: the introduction, PLAY,
// world 1, level 1, START, the tutorial card by card, the first kill within 30 seconds of game
// time after START, and the rest of level 1 hunted to its completed panel within the level's
// time, on seeds 1 to 5.
#include <nlohmann/json.hpp>

#include "tests/binary_run.h"

namespace {

class Newcomer : public bintest::BinaryRun {};

nlohmann::json snapshot(const bintest::fs::path& file) {
  std::ifstream in(file);
  return nlohmann::json::parse(in, nullptr, false);
}

double gameTime(const nlohmann::json& j) { return j.is_discarded() ? -1.0 : j.value("time", -1.0); }

TEST_F(Newcomer, FirstKillWithinThirtySecondsOfStartAndLevelOneCompletedOnFiveSeeds) {
  std::ifstream in(std::string(SH_SOURCE_DIR) + "/tests/scripts/newcomer.txt");
  std::string script((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  ASSERT_FALSE(script.empty());
  for (std::size_t at; (at = script.find("$OUT")) != std::string::npos;) script.replace(at, 4, dir_.string());
  // A player's script: taps, touches and drags only, nothing written into the game.
  for (const char* cheat : {"\ncall ", "\nset ", "\nsetting "})
    EXPECT_EQ(script.find(cheat), std::string::npos) << cheat;
  for (int seed = 1; seed <= 5; ++seed) {
    SCOPED_TRACE("seed " + std::to_string(seed));
    const bintest::fs::path data = dir_ / ("data" + std::to_string(seed));
    for (const char* f : {"start.json", "first-kill.json", "end.json"}) bintest::fs::remove(dir_ / f);
    ASSERT_EQ(runScript("--seed " + std::to_string(seed) + " --log-level error", script, data), 0) << output_;
    const nlohmann::json start = snapshot(dir_ / "start.json"), kill = snapshot(dir_ / "first-kill.json"),
                         end = snapshot(dir_ / "end.json");
    ASSERT_GE(gameTime(start), 0.0);
    ASSERT_GE(gameTime(kill), gameTime(start));
    EXPECT_LE(gameTime(kill) - gameTime(start), 30.0)
        << "the first kill came " << gameTime(kill) - gameTime(start) << " s after START";
    ASSERT_FALSE(end.is_discarded());
    const nlohmann::json& ui = end["components"]["GameUI"];
    const nlohmann::json& gm = end["components"]["GameManager"];
    EXPECT_TRUE(ui.value("gameOver", false)) << "the level has not ended";
    EXPECT_EQ(ui.value("totalGain", -1), ui.value("totalTarget", -2)) << "ended without its kills";
    EXPECT_GT(ui.value("totalLifes", 0), 0);
    // Within the level's time: its timer stopped short of the time-up offer (98 % used).
    EXPECT_LT(gm.value("initialTime", 1e9), 0.98 * gm.value("levelTime", 0.0));
  }
}

}  // namespace
