#pragma once
// Runs the real game binary from a test, in a scratch folder of the test's own: the command
// line, the exit status (128 + signal when a signal ended it) and everything it printed.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

namespace bintest {

namespace fs = std::filesystem;

class BinaryRun : public ::testing::Test {
 protected:
  void SetUp() override {
    const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
    dir_ = fs::temp_directory_path() / ("sharkhunt_run_" + std::to_string(::getpid()) + "_" +
                                        info->test_suite_name() + "_" + info->name());
    fs::remove_all(dir_);
    fs::create_directories(dir_);
  }
  void TearDown() override { fs::remove_all(dir_); }

  // `sharkhunt ARGS`, output kept in output_.
  int runArgs(const std::string& args) {
    const fs::path out = dir_ / "out.txt";
    const std::string cmd = std::string(SH_BIN_DIR) + "/sharkhunt " + args + " >" + out.string() + " 2>&1";
    const int raw = std::system(cmd.c_str());
    std::ifstream in(out);
    output_.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    return WIFEXITED(raw) ? WEXITSTATUS(raw) : 128 + WTERMSIG(raw);
  }
  // `sharkhunt --headless OPTIONS --script <the text> --data-dir DATA`.
  int runScript(const std::string& options, const std::string& scriptText, const fs::path& data) {
    const fs::path script = dir_ / "run.script";
    std::ofstream(script) << scriptText;
    return runArgs("--headless " + options + " --script " + script.string() + " --data-dir " + data.string());
  }

  fs::path dir_;
  std::string output_;
};

}  // namespace bintest
