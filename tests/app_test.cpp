// The sharkhunt command line and script contract, run as a separate process.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "engine/json.h"

namespace fs = std::filesystem;

namespace {

struct Outcome {
  int status = -1;
  std::string output;  // stdout and stderr
};

std::string slurp(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  std::stringstream ss;
  ss << in.rdbuf();
  return ss.str();
}

class AppRun : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = fs::temp_directory_path() / ("sharkhunt_app_" + std::to_string(::getpid()) + "_" +
                                        ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(dir_);
    fs::create_directories(dir_);
  }
  void TearDown() override { fs::remove_all(dir_); }

  Outcome run(const std::string& args) {
    fs::path out = dir_ / "out.txt";
    std::string cmd = std::string(SH_BIN_DIR) + "/sharkhunt " + args + " >" + out.string() + " 2>&1";
    int raw = std::system(cmd.c_str());
    Outcome r;
    r.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : 128 + WTERMSIG(raw);
    r.output = slurp(out);
    return r;
  }
  fs::path script(const std::string& name, const std::string& text) {
    fs::path p = dir_ / name;
    std::ofstream(p) << text;
    return p;
  }
  std::string data(const std::string& sub = "data") { return (dir_ / sub).string(); }
  fs::path dir_;
};

TEST_F(AppRun, HeadlessRunOf600FramesExitsZero) {
  Outcome r = run("--headless --frames 600 --seed 1 --data-dir " + data());
  EXPECT_EQ(r.status, 0) << r.output;
}

TEST_F(AppRun, SameSeedAndScriptWriteTheSameSnapshotApartFromRealTime) {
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
    args += data("d" + n);
    args += " --state-json ";
    args += file;
    Outcome r = run(args);
    ASSERT_EQ(r.status, 0) << r.output;
    snaps[i] = eng::parseJson(slurp(file));
    ASSERT_FALSE(snaps[i].is_discarded());
    snaps[i].erase("realtime");
  }
  EXPECT_EQ(snaps[0], snaps[1]);
  EXPECT_EQ(snaps[0]["frame"], 70);
  EXPECT_EQ(snaps[0]["settings"]["Probe"], 7);
  EXPECT_EQ(snaps[0]["scene"]["index"], 0);
}

TEST_F(AppRun, AFailingExpectationExitsThreeAndPrintsBothSides) {
  fs::path s = script("s.txt", "setting Coins 120\nexpect setting Coins == 125\n");
  Outcome r = run("--headless --script " + s.string() + " --data-dir " + data());
  EXPECT_EQ(r.status, 3);
  EXPECT_NE(r.output.find("120"), std::string::npos) << r.output;
  EXPECT_NE(r.output.find("125"), std::string::npos) << r.output;
}

TEST_F(AppRun, ExpectationsOnMissingNamesFailAndNumbersCompareAsNumbers) {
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
    if (std::string(args) == "--bogus") {
      EXPECT_NE(r.output.find("Usage"), std::string::npos) << r.output;
    }
  }
}

TEST_F(AppRun, SetWritesSettingsBeforeTheFirstSceneAndTheyPersist) {
  Outcome r = run("--headless --frames 2 --set PLS=1 --set Help=1 --data-dir " + data());
  ASSERT_EQ(r.status, 0) << r.output;
  fs::path s = script("s.txt", "expect setting PLS == 1\nexpect setting Help == 1\n");
  r = run("--headless --frames 1 --script " + s.string() + " --data-dir " + data());
  EXPECT_EQ(r.status, 0) << r.output;
}

}  // namespace
