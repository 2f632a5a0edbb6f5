// The --autoplay bot against attackers: the real binary, headless, on the first level of the
// shipped database whose target holds a black shark (level 3, the rifle), on the level after it
// (level 4) with each of the three weapons, and on level 8 (a target of three black sharks and a
// white one, among the islands) with the rifle and the bow, on five independent seeds each. The
// bot watches the radar and the finder, stops the boat, faces a closing attacker and shoots it:
// it is never eaten, kills every attacker the level's target asks for, and completes the level
// (the next one is unlocked). (The spear's level 8 and the later levels are not won on every
// seed yet; make levels shows how often they are.)
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <string>

#include "tests/data_support.h"

namespace {

namespace fs = std::filesystem;

TEST(AutoplayAttackers, CompletesTheFirstBlackSharkLevelsWithEveryWeaponWithoutBeingEaten) {
  const fs::path dir =
      fs::temp_directory_path() / ("sharkhunt_autoplay_attack_" + std::to_string(::getpid()));
  fs::remove_all(dir);
  struct Case {
    int world, level;
  };
  for (const Case c : {Case{1, 3}, Case{1, 4}, Case{2, 4}, Case{3, 4}, Case{1, 8}, Case{3, 8}}) {
    // Levels 1 to 6 are played in the first environment of the world's scenes, 7 to 12 in the
    // second.
    const int environment = c.level <= 6 ? 1 : 2;
    const std::string bin = std::string(SH_BIN_DIR) + "/sharkhunt --headless --scene " +
                            std::to_string(3 * (c.world - 1) + environment) +
                            " --set PLS=" + std::to_string(c.world) + " --set Help=1";
    for (int seed = 1; seed <= 5; ++seed) {
      SCOPED_TRACE("world " + std::to_string(c.world) + " level " + std::to_string(c.level) + " seed " +
                   std::to_string(seed));
      const fs::path data =
          dir / (std::to_string(c.world) + "_" + std::to_string(c.level) + "_" + std::to_string(seed));
      // The first run makes the player's copy of the database; the level is then chosen in it.
      ASSERT_EQ(std::system((bin + " --frames 1 --data-dir " + data.string() + " >/dev/null 2>&1").c_str()),
                0);
      {
        datatest::SqlFile db(data / "Velmorra");
        db.exec("UPDATE CurrentTable SET Scene=" + std::to_string(c.world) + ", Level=" +
                std::to_string(c.level) + "; UPDATE MainTable SET Level=" + std::to_string(c.level) +
                " WHERE Scene=" + std::to_string(c.world) + ";");
      }
      const fs::path state = data / "state.json";
      const int raw = std::system((bin + " --autoplay --seed " + std::to_string(seed) + " --data-dir " +
                                   data.string() + " --state-json " + state.string() + " >/dev/null 2>&1")
                                      .c_str());
      ASSERT_TRUE(WIFEXITED(raw));
      ASSERT_EQ(WEXITSTATUS(raw), 0);
      std::ifstream in(state);
      const nlohmann::json snapshot = nlohmann::json::parse(in, nullptr, false);
      ASSERT_FALSE(snapshot.is_discarded());
      const auto& ui = snapshot["components"]["GameUI"];
      EXPECT_EQ(ui["playerDead"], false);
      EXPECT_EQ(ui["targetBlackSharks"], 0);
      EXPECT_EQ(ui["targetWhiteSharks"], 0);
      EXPECT_EQ(datatest::SqlFile(data / "Velmorra")
                    .integer("SELECT Level FROM MainTable WHERE Scene=" + std::to_string(c.world)),
                c.level + 1);
    }
  }
  fs::remove_all(dir);
}

}  // namespace
