// The sharkhunt command line and script contract, run as a separate process.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/file.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "engine/json.h"

namespace fs = std::filesystem;

namespace {

// The status starts at -1, a value that no finished program can report, so an Outcome that run has
// not filled in cannot pass for exit 0.
struct Outcome {
  int status = -1;
  std::string output;  // stdout and stderr
};

// A file that is missing or cannot be opened reads as an empty string, with no error. Checks that
// a word is absent from a file therefore also hold when the run wrote no such file.
std::string slurp(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  std::stringstream ss;
  ss << in.rdbuf();
  return ss.str();
}

// Runs the built program through the shell, with a scratch directory for each test. The
// directory's name joins this process's id and the test's name, so tests running side by side in
// several processes do not share scripts, output or saved data.
class AppRun : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = fs::temp_directory_path() / ("sharkhunt_app_" + std::to_string(::getpid()) + "_" +
                                        ::testing::UnitTest::GetInstance()->current_test_info()->name());
    // Clears what an interrupted earlier run with the same process id may have left, since old
    // settings would change the results.
    fs::remove_all(dir_);
    fs::create_directories(dir_);
  }
  void TearDown() override { fs::remove_all(dir_); }

  // Blocks until the program ends, then returns its exit status and what it printed. The arguments
  // go into a shell command line as they are, so quoting in them is the shell's: '' passes an
  // empty argument. The output file is overwritten by the next run, hence the copy in the Outcome.
  Outcome run(const std::string& args) {
    fs::path out = dir_ / "out.txt";
    std::string cmd = std::string(SH_BIN_DIR) + "/sharkhunt " + args + " >" + out.string() + " 2>&1";
    int raw = std::system(cmd.c_str());
    Outcome r;
    // The value from std::system is a wait status, not an exit code. An end by a signal is mapped
    // the way shells do it: signal 11 gives 128 + 11 = 139, which cannot be confused with the
    // program's own codes 0 to 3.
    r.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : 128 + WTERMSIG(raw);
    r.output = slurp(out);
    return r;
  }
  // The unnamed stream is closed at the end of its statement, so the text is on disk before a run
  // reads it. A second script with the same name replaces the first.
  fs::path script(const std::string& name, const std::string& text) {
    fs::path p = dir_ / name;
    std::ofstream(p) << text;
    return p;
  }
  // Runs that use the same sub share saved settings and store; a test that needs a fresh start
  // passes another name.
  std::string data(const std::string& sub = "data") { return (dir_ / sub).string(); }
  fs::path dir_;
};

TEST_F(AppRun, HeadlessRunOf600FramesExitsZero) {
  Outcome r = run("--headless --frames 600 --seed 1 --data-dir " + data());
  EXPECT_EQ(r.status, 0) << r.output;
}

TEST_F(AppRun, SameSeedAndScriptWriteTheSameSnapshotApartFromRealTime) {
  // The script mixes frame counts, a setting, a timed wait and a snapshot in mid-run, so both
  // kinds of time and the settings take part in the comparison.
  fs::path s = script("s.txt",
                      "# two runs must agree\n"
                      "frames 30\n"
                      "setting Probe 7\n"
                      "wait 0.5\n"
                      "state " +
                          (dir_ / "mid.json").string() + "\n");
  eng::Json snaps[2];
  for (int i = 0; i < 2; ++i) {
    const std::string n = std::to_string(i);
    std::string file = (dir_ / "end").string();
    file += n;
    std::string args = "--headless --seed 42 --frames 10 --script ";
    args += s.string();
    args += " --data-dir ";
    // Two directories, d0 and d1, because in a shared one the second run would start from the
    // settings the first had saved.
    args += data("d" + n);
    args += " --state-json ";
    args += file;
    Outcome r = run(args);
    ASSERT_EQ(r.status, 0) << r.output;
    snaps[i] = eng::parseJson(slurp(file));
    // Without this check two unreadable snapshots could compare as equal.
    ASSERT_FALSE(snaps[i].is_discarded());
    snaps[i].erase("realtime");
  }
  EXPECT_EQ(snaps[0], snaps[1]);
  // 30 frames from the script, 0.5 s of waiting at 60 frames a second makes 30 more, and --frames
  // adds 10 after the script: 70.
  EXPECT_EQ(snaps[0]["frame"], 70);
  EXPECT_EQ(snaps[0]["settings"]["Probe"], 7);
  EXPECT_EQ(snaps[0]["scene"]["index"], 0);
}

TEST_F(AppRun, AFailingExpectationExitsThreeAndPrintsBothSides) {
  // The two numbers differ, so finding both in the output shows that the actual and the expected
  // value were printed.
  fs::path s = script("s.txt", "setting Coins 120\nexpect setting Coins == 125\n");
  Outcome r = run("--headless --script " + s.string() + " --data-dir " + data());
  EXPECT_EQ(r.status, 3);
  EXPECT_NE(r.output.find("120"), std::string::npos) << r.output;
  EXPECT_NE(r.output.find("125"), std::string::npos) << r.output;
}

TEST_F(AppRun, ExpectationsOnMissingNamesFailAndNumbersCompareAsNumbers) {
  // Status 3 stands for a line that was understood but did not hold, 2 for one that is no command.
  // With no --scene the run is in scene 0, so "scene >= 1" fails. Compared as text, 16200 and
  // 16200.0 would differ; as numbers they are equal.
  const std::pair<const char*, int> cases[] = {
      {"expect NoSuchComponent.field == 1\n", 3},
      {"call NoSuchComponent.op\n", 3},
      {"expect scene == 0.0\nexpect scene < 1\nsetting K 16200\nexpect setting K == 16200.0\n", 0},
      {"expect scene >= 1\n", 3},
      {"bogus command\n", 2},
  };
  for (auto& [text, code] : cases) {
    fs::path s = script("s.txt", text);
    Outcome r = run("--headless --script " + s.string() + " --data-dir " + data());
    EXPECT_EQ(r.status, code) << text << r.output;
  }
}

TEST_F(AppRun, UsageErrorsExitTwoWithTheUsage) {
  for (const char* args : {"--bogus", "--frames -3", "--set NOVALUE", "--log-level loud", "--scene 12"}) {
    Outcome r = run(std::string("--headless ") + args);
    EXPECT_EQ(r.status, 2) << args << r.output;
    // The full usage text is expected for an unknown option; a known option with a bad value gets
    // a short message instead, as the test of bad values below checks.
    if (std::string(args) == "--bogus") {
      EXPECT_NE(r.output.find("Usage"), std::string::npos) << r.output;
    }
  }
}

TEST_F(AppRun, HelpListsTheOptionsAndTheExitStatuses) {
  Outcome r = run("--help");
  EXPECT_EQ(r.status, 0) << r.output;
  EXPECT_NE(r.output.find("--window"), std::string::npos) << r.output;
  EXPECT_NE(r.output.find(
                "exit status: 0 done, 1 failure at run time, 2 usage error, 3 a script expectation failed"),
            std::string::npos)
      << r.output;
}

TEST_F(AppRun, SetWritesSettingsBeforeTheFirstSceneAndTheyPersist) {
  Outcome r = run("--headless --frames 2 --set PLS=1 --set Help=1 --data-dir " + data());
  ASSERT_EQ(r.status, 0) << r.output;
  // This second run passes no --set, so the values it expects can only come from what the first
  // run saved in the shared data directory.
  fs::path s = script("s.txt", "expect setting PLS == 1\nexpect setting Help == 1\n");
  r = run("--headless --frames 1 --script " + s.string() + " --data-dir " + data());
  EXPECT_EQ(r.status, 0) << r.output;
}

TEST_F(AppRun, BadValuesAndEmptyPathsAreUsageErrorsWithAShortMessage) {
  fs::create_directories(dir_ / "home");
  // A directory given as the script: the path exists, yet it cannot be read as a file.
  const std::string folder = dir_.string();
  const std::pair<std::string, const char*> cases[] = {
      {"--frames abc", "--frames: takes a whole number from 0 to 100000000, got 'abc'"},
      {"--frames -3", "got '-3'"},
      {"--frames 100000001", "got '100000001'"},
      {"--fps 0", "--fps: takes a number from 1 to 1000, got '0'"},
      {"--fps nan", "got 'nan'"},
      {"--fps 1e400", "got '1e400'"},
      {"--seed x", "--seed: takes a whole number"},
      {"--scene 12", "--scene: takes a whole number from 0 to 9, got '12'"},
      {"--data-dir ''", "--data-dir needs a directory"},
      {"--state-json ''", "--state-json needs a file"},
      {"--script ''", "--script needs a readable file"},
      {"--script " + folder, "--script needs a readable file"},
      {"--set 'two words=1'", "--set: a key is 1 to 64 letters"},
      {"--set $'\\xff\\xfe=1'", "--set: a key is 1 to 64 letters"},
      {"--window 10x10", "--window: takes WIDTHxHEIGHT in pixels, each 240 to 7680, got '10x10'"},
      {"--window 2400", "got '2400'"},
      {"--window 2400x1080", "--window needs the window; drop --headless"},
      {"--log-level warn --log-level info", "--log-level is given 2 times; give it once"},
      {"--seed", "--seed needs a value"},
  };
  // HOME points into the test's folder: an empty --data-dir must not fall back to it.
  const std::pair<const char*, const char*> env[] = {
      {"HOME", nullptr}, {"XDG_DATA_HOME", nullptr}, {"SHARKHUNT_DATA_DIR", nullptr}};
  // Holds copies, because the pointer from getenv may go stale once the environment changes. The
  // optional tells a variable that was unset from one set to an empty string, so each can be put
  // back as it was.
  std::vector<std::pair<std::string, std::optional<std::string>>> saved;
  for (auto [name, unused] : env) {
    const char* v = std::getenv(name);
    saved.emplace_back(name, v ? std::optional<std::string>(v) : std::nullopt);
    ::unsetenv(name);
  }
  ::setenv("HOME", (dir_ / "home").c_str(), 1);
  for (const auto& [args, said] : cases) {
    // The case's arguments come after --frames 1, so the cases with another --frames also repeat
    // the option; the message must still name the bad value.
    Outcome r = run("--headless --frames 1 " + args);
    EXPECT_EQ(r.status, 2) << args << r.output;
    EXPECT_NE(r.output.find(said), std::string::npos) << args << r.output;
    EXPECT_EQ(r.output.find("Usage:"), std::string::npos) << "one short line: " << r.output;
    EXPECT_LT(r.output.size(), 240u) << r.output;
  }
  // The environment belongs to the whole test process, so later tests would inherit the changes.
  // The checks in the loop above are EXPECT, which carry on after a failure, so this part is still
  // reached.
  for (auto& [name, value] : saved)
    if (value)
      ::setenv(name.c_str(), value->c_str(), 1);
    else
      ::unsetenv(name.c_str());
  EXPECT_FALSE(fs::exists(dir_ / "home" / ".local")) << "nothing was written into the home directory";
}

TEST_F(AppRun, AFailedSnapshotWriteIsAFailure) {
  // At the end of the run: exit 1. Inside a script: exit 3, and the script stops there.
  Outcome r = run("--headless --frames 1 --state-json /dev/full --data-dir " + data());
  // /dev/full can be opened, but writing to it fails as on a full disk, so the error appears at
  // the write or the flush and not at the opening.
  EXPECT_EQ(r.status, 1) << r.output;
  fs::path s = script("s.txt", "state /dev/full\nsetting After 1\n");
  r = run("--headless --script " + s.string() + " --data-dir " + data());
  EXPECT_EQ(r.status, 3) << r.output;
  // The setting on the line after the failed snapshot must not have been carried out.
  EXPECT_EQ(slurp(dir_ / "data" / "settings.txt").find("After"), std::string::npos);
}

TEST_F(AppRun, ASecondGameOnOneDataDirectoryRunsWithoutSaving) {
  // This run also creates the data directory, which the open below needs: O_CREAT makes the lock
  // file but not its folder.
  ASSERT_EQ(run("--headless --frames 1 --data-dir " + data()).status, 0);  // the first start
  // The first game holds the directory's lock for as long as it runs.
  const std::string lock = data() + "/sharkhunt.lock";
  // A flock belongs to the open file, so the game's own opening of the same path conflicts with
  // this one, just as with another running game. The descriptor must stay open until both runs
  // below are over.
  const int fd = ::open(lock.c_str(), O_RDWR | O_CREAT, 0644);
  ASSERT_GE(fd, 0);
  ASSERT_EQ(::flock(fd, LOCK_EX | LOCK_NB), 0);
  // The lock file's content supplies the process number in the message expected below.
  ASSERT_EQ(::write(fd, "4242\n", 5), 5);
  // The call asks for 500 coins, yet the query must still find the 100 from the first start, which
  // shows that the change did not reach the store.
  fs::path s = script("s.txt",
                      "call UIDatabase.setCoinsAndDiamonds 500 5\nsetting Probe 1\n"
                      "expect query \"SELECT TotalCoins FROM Store\" == 100\n");
  Outcome r = run("--headless --script " + s.string() + " --data-dir " + data());
  EXPECT_EQ(r.status, 0) << r.output;
  EXPECT_NE(r.output.find("another Shark Hunt (process 4242) is using " + data()), std::string::npos)
      << r.output;
  EXPECT_EQ(slurp(data() + "/settings.txt").find("Probe"), std::string::npos) << "settings not saved";
  // A window run says so and stops before it opens anything.
  r = run("--frames 1 --data-dir " + data());
  EXPECT_EQ(r.status, 1) << r.output;
  EXPECT_NE(r.output.find("close it first"), std::string::npos) << r.output;
  ::close(fd);

  // Once the first game is gone, the same run saves.
  s = script("s.txt",
             "call UIDatabase.setCoinsAndDiamonds 500 5\n"
             "expect query \"SELECT TotalCoins FROM Store\" == 500\n");
  r = run("--headless --script " + s.string() + " --data-dir " + data());
  EXPECT_EQ(r.status, 0) << r.output;
}

TEST_F(AppRun, AScriptWithABadLineChangesNothingBeforeItStops) {
  // The first two lines are valid and would leave traces if they ran. Finding none shows that the
  // script is checked to its end before its first line is carried out.
  fs::path s = script("s.txt", "setting Probe 1\ncall UIDatabase.setCoinsAndDiamonds 500 5\nframes abc\n");
  Outcome r = run("--headless --script " + s.string() + " --data-dir " + data());
  EXPECT_EQ(r.status, 2) << r.output;
  EXPECT_NE(r.output.find("line 3: usage: frames N"), std::string::npos) << r.output;
  EXPECT_FALSE(fs::exists(dir_ / "data" / "Velmorra")) << "no scene was loaded, nothing was stored";
  EXPECT_EQ(slurp(dir_ / "data" / "settings.txt").find("Probe"), std::string::npos);
}

// --list-controls prints each control that is up after the first frame, with a path that the
// script's tap takes; controls that are not up (the fire control before the sniper view,
// the pause panel's) are not listed.
TEST_F(AppRun, ListControlsPrintsTheActiveControlsWithPathsThatTapTakes) {
  // The log level matters here: run merges stdout and stderr, and a log line among the controls
  // would break the check of the columns below.
  Outcome r =
      run("--headless --scene 1 --set PLS=1 --set Help=1 --frames 1 --list-controls --log-level error "
          "--data-dir " +
          data());
  ASSERT_EQ(r.status, 0) << r.output;
  std::vector<std::string> lines;
  std::istringstream in(r.output);
  for (std::string l; std::getline(in, l);) lines.push_back(l);
  // Returns the first line that begins with the given text, or an empty string if there is none.
  // Ending the text with the tab makes the path match whole, not as the start of a longer name.
  auto listed = [&](const std::string& start) {
    for (const std::string& l : lines)
      if (l.rfind(start, 0) == 0) return l;
    return std::string();
  };
  const std::string startLine = listed("GameplayRoot/HudCanvas/TargetPopUp/StartButton\t");
  // Its click first, then what it does.
  EXPECT_EQ(startLine,
            "GameplayRoot/HudCanvas/TargetPopUp/StartButton\tSTART\tUiClick.play, Target.gameStart")
      << r.output;
  // The target popup's shade takes every tap until START: the HUD's controls under it are
  // not up (the pause control stands there dimmed, out of reach).
  for (const char* covered : {"PauseButton", "RadarFrameButton", "TargetSlideButton"})
    for (const std::string& l : lines) EXPECT_EQ(l.find(covered), std::string::npos) << l;
  for (const char* hidden : {"FireButton", "ResumeButton", "ContinueButton", "NextButton"})
    for (const std::string& l : lines) EXPECT_EQ(l.find(hidden), std::string::npos) << l;
  // Two tabs make three columns: path, label and the actions in the order they run.
  for (const std::string& l : lines) EXPECT_EQ(std::count(l.begin(), l.end(), '\t'), 2) << l;

  // The listed path is one the script taps.
  fs::path s =
      script("start.txt",
             "tap GameplayRoot/HudCanvas/TargetPopUp/StartButton\nexpect GameManager.gamePaused == false\n"
             "frames 30\ncontrols\n");
  // A separate directory, so that nothing the listing run saved can affect this one.
  Outcome tapped = run("--headless --scene 1 --set PLS=1 --set Help=1 --log-level error --script " +
                       s.string() + " --data-dir " + data("d2"));
  EXPECT_EQ(tapped.status, 0) << tapped.output;
  // After START the shade is gone and the HUD is up.
  EXPECT_NE(tapped.output.find(
                "GameplayRoot/HudCanvas/PauseButton\tII\tUiClick.play, GameManager.pauseButtonClicked\n"),
            std::string::npos)
      << tapped.output;
  EXPECT_EQ(tapped.output.find("TargetPopUp/StartButton"), std::string::npos) << tapped.output;
}

}  // namespace

// The exit panel's QUIT ends the run as the application's quit: the components hear it, so
// the next start plays the introduction again.
TEST_F(AppRun, QuitFromTheExitPanelTellsTheComponentsAndTheNextStartPlaysTheStory) {
  // Without the quit the script's frames alone come to 10 + 30 + 600 = 640, so the bound of 100
  // below separates the two endings clearly.
  fs::path s = script("quit.txt", "frames 10\ntap ExitButton\nframes 30\ntap YesButton\nframes 600\n");
  Outcome r = run("--headless --seed 1 --set Story=1 --script " + s.string() + " --data-dir " + data() +
                  " --state-json " + (dir_ / "end.json").string());
  ASSERT_EQ(r.status, 0) << r.output;
  // The end snapshot is expected after a quit as well, not just when the script runs out.
  const eng::Json end = eng::parseJson(slurp(dir_ / "end.json"));
  EXPECT_LT(end["frame"].get<int>(), 100);  // QUIT ended the run, not the script's last line
  // The run began with Story=1 from the command line, so a stored 0 must have been written during
  // the run. The file keeps a key, a tab and the value on one line.
  EXPECT_NE(slurp(dir_ / "data" / "settings.txt").find("Story\t0\n"), std::string::npos);
}
