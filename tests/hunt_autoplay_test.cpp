// The --autoplay bot plays level 1 of scene 1 through input alone and completes it: the
// real binary, headless, on its own data directory.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <string>

#include "tests/data_support.h"

namespace {

namespace fs = std::filesystem;

// Runs the built game as a child process through the shell, lets its autoplay mode play, and
// judges the run from outside by its exit status and by what it leaves on disk. The first test
// reads the saved level from the database, once per seed; the second searches the captured output.
// Directory names carry the process id, so parallel runs do not share data.
TEST(Autoplay, CompletesLevelOneOfTheRifleSceneAndUnlocksLevelTwo) {
  const fs::path dir = fs::temp_directory_path() / ("sharkhunt_autoplay_" + std::to_string(::getpid()));
  fs::remove_all(dir);
  for (int seed : {1, 2}) {
    const fs::path data = dir / std::to_string(seed);
    const std::string cmd = std::string(SH_BIN_DIR) +
                            "/sharkhunt --headless --scene 1 --set PLS=1 --set Help=1 --autoplay --seed " +
                            std::to_string(seed) + " --data-dir " + data.string() + " >/dev/null 2>&1";
    const int raw = std::system(cmd.c_str());
    // The exit status means something only after a normal exit, so a run killed by a signal stops
    // the test here.
    ASSERT_TRUE(WIFEXITED(raw)) << seed;
    EXPECT_EQ(WEXITSTATUS(raw), 0) << seed;
    EXPECT_EQ(datatest::SqlFile(data / "Velmorra").integer("SELECT Level FROM MainTable WHERE Scene=1"), 2)
        << "seed " << seed;
  }
  fs::remove_all(dir);
}

TEST(Autoplay, CompletesLevelOneWithTheSpearAndTheBow) {
  const fs::path dir =
      fs::temp_directory_path() / ("sharkhunt_autoplay_weapons_" + std::to_string(::getpid()));
  fs::remove_all(dir);
  for (const char* args : {"--scene 4 --set PLS=2", "--scene 7 --set PLS=3"}) {
    // Character 8 of "--scene 4 ..." is the scene digit, so the two runs use the data directories
    // "4" and "7".
    const fs::path data = dir / (std::string(args).substr(8, 1)), log = dir / "out.txt";
    // The shell opens the log before it starts the game, so the directory must already exist.
    fs::create_directories(dir);
    const std::string cmd = std::string(SH_BIN_DIR) + "/sharkhunt --headless " + args +
                            " --set Help=1 --autoplay --seed 1 --data-dir " + data.string() + " >" +
                            log.string() + " 2>&1";
    const int raw = std::system(cmd.c_str());
    ASSERT_TRUE(WIFEXITED(raw)) << args;
    EXPECT_EQ(WEXITSTATUS(raw), 0) << args;
    EXPECT_NE(datatest::bytesOf(log).find("autoplay: completed"), std::string::npos) << args;
  }
  fs::remove_all(dir);
}

// The spear and the bow hit what the bot throws and looses at: blue sharks roaming, and black
// ones coming at the boat (met where shot and shark arrive together; the view kept still from
// the tap until the shot is away). Levels 3, 5 and 8 of both worlds on three seeds; each
// shot's outcome is the shot report's log line.
TEST(Autoplay, TheSpearAndTheBowHitNineShotsInTenAtRoamingAndAttackingSharks) {
  const fs::path dir = fs::temp_directory_path() / ("sharkhunt_autoplay_aim_" + std::to_string(::getpid()));
  fs::remove_all(dir);
  for (int world : {2, 3}) {
    int shots = 0, hits = 0;
    for (int level : {3, 5, 8})
      for (int seed = 1; seed <= 3; ++seed) {
        const int scene = 3 * (world - 1) + (level <= 6 ? 1 : 2);
        const fs::path data =
            dir / (std::to_string(world) + "_" + std::to_string(level) + "_" + std::to_string(seed));
        const fs::path log = data.string() + ".log";
        const std::string bin = std::string(SH_BIN_DIR) + "/sharkhunt --headless --scene " +
                                std::to_string(scene) + " --set PLS=" + std::to_string(world) +
                                " --set Help=1 --data-dir " + data.string();
        ASSERT_EQ(std::system((bin + " --frames 1 >/dev/null 2>&1").c_str()), 0);
        datatest::SqlFile(data / "Velmorra")
            .exec("UPDATE CurrentTable SET Scene=" + std::to_string(world) + ", Level=" +
                  std::to_string(level) + "; UPDATE MainTable SET Level=" + std::to_string(level) +
                  " WHERE Scene=" + std::to_string(world) + ";");
        const int raw = std::system(
            (bin + " --autoplay --seed " + std::to_string(seed) + " >" + log.string() + " 2>&1").c_str());
        ASSERT_TRUE(WIFEXITED(raw));
        ASSERT_EQ(WEXITSTATUS(raw), 0);
        const std::string text = datatest::bytesOf(log);
        for (std::size_t at = text.find("shot: "); at != std::string::npos;
             at = text.find("shot: ", at + 1)) {
          ++shots;
          if (text.compare(at, 9, "shot: Hit") == 0) ++hits;
        }
      }
    SCOPED_TRACE("world " + std::to_string(world));
    EXPECT_GE(shots, 20);  // enough shots for the rate to mean something
    EXPECT_GE(hits * 10, shots * 9) << hits << " hits of " << shots << " shots";
  }
  fs::remove_all(dir);
}

}  // namespace
