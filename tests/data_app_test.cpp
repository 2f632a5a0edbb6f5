// The game database through the sharkhunt program, run as a separate process.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>

#include "data_support.h"
#include "tests/binary_run.h"

namespace fs = std::filesystem;
using datatest::bytesOf;

namespace {

// Gives each run a data directory of its own, empty at the start, inside the test's scratch
// folder. A test that wants an existing working file writes it there before calling run.
class DataRun : public bintest::BinaryRun {
 protected:
  void SetUp() override {
    // The base step has to come first: it wipes and recreates the scratch folder, which would
    // delete a data directory made earlier.
    BinaryRun::SetUp();
    fs::create_directories(data());
  }

  // Runs the program; returns its exit status (128 + signal when a signal ended it).
  int run(const std::string& args) { return runArgs(args + " --data-dir " + data().string()); }
  fs::path data() const { return dir_ / "data"; }
};

// The first start copies the shipped file, and a menu left alone must write nothing to it.
// Comparing bytes catches even a write that stores the same values.
TEST_F(DataRun, AFirstMenuRunLeavesTheShippedFileByteForByte) {
  ASSERT_EQ(run("--headless --frames 3"), 0) << output_;
  ASSERT_TRUE(fs::exists(data() / "Velmorra")) << output_;
  EXPECT_EQ(bytesOf(data() / "Velmorra"), bytesOf(datatest::shippedFile()));
}

TEST_F(DataRun, TraceSqlLogsTheLevelReadsInOrder) {
  ASSERT_EQ(run("--headless --scene 1 --frames 3 --trace-sql"), 0) << output_;
  std::size_t at = 0;
  for (const char* text :
       {"SELECT * FROM'CurrentTable'", "SELECT BlueShark,BlackShark,WhiteShark FROM'SharkTable'WHERE Level=1",
        "SELECT Target,Time,Effects,BlueShark,BlackShark,WhiteShark,GainCoins,GainDiamonds "
        "FROM'LevelTable'WHERE "
        "Level=1"}) {
    // Each search starts where the text before was found, so a statement that appears only earlier
    // in the output counts as missing.
    at = output_.find(text, at);
    ASSERT_NE(at, std::string::npos) << text << " missing or out of order in:\n" << output_;
  }
}

TEST_F(DataRun, RandomBytesForTheWorkingFileEndTheRunWithAClearLine) {
  // The fixed seed gives the same junk in every run, so a failure can be repeated.
  std::mt19937 random(11);
  std::string junk(16384, '\0');
  for (char& b : junk) b = static_cast<char>(random());
  std::ofstream(data() / "Velmorra", std::ios::binary) << junk;
  const int status = run("--headless --scene 1 --frames 3 --trace-sql");
  // Both ordinary exit statuses are accepted. A crash shows up as 128 plus the signal number and
  // fails here.
  EXPECT_TRUE(status == 0 || status == 1) << "status " << status << "\n" << output_;
  EXPECT_NE(output_.find("cannot be read; game database query failed: file is not a database"),
            std::string::npos)
      << output_;
  EXPECT_EQ(bytesOf(data() / "Velmorra"), junk) << "the player's file is left for them";
}

TEST_F(DataRun, AScriptWritesTheTotalsThroughTheMenuFacade) {
  const fs::path script = dir_ / "totals.txt";
  // The script checks the facade's own field as well as the stored rows, so a total that changed
  // only in memory, or only in the file, is noticed.
  std::ofstream(script) << "frames 1\n"
                           "call UIDatabase.setCoinsAndDiamonds 500 3\n"
                           "expect UIDatabase.totalCoins == 500\n"
                           "expect query \"SELECT TotalDiamonds FROM Store\" == 3\n"
                           "call UIDatabase.updateCurrentPlayLevel 7\n"
                           "expect query \"SELECT Level FROM CurrentTable\" == 7\n";
  EXPECT_EQ(run("--headless --script " + script.string()), 0) << output_;
}

}  // namespace
