// The atomic file writer: a target is either the old file or the whole new one, and no
// temporary is left behind, whether the write succeeds or fails.
#include "engine/atomic_file.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>

using eng::AtomicFile;
namespace fs = std::filesystem;

namespace {

// Puts known files into a folder of the test's own, calls AtomicFile's write or commit on them,
// then reads the target back and looks for the temporary. The temporary's path comes from
// tempPathOf, so the tests can block that place or fill it beforehand. Both calls return false on
// failure and put the reason into the error string, which is matched by a fragment.
std::string slurp(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

void spit(const fs::path& p, const std::string& text) { std::ofstream(p, std::ios::binary) << text; }

class AtomicFileWrite : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = fs::temp_directory_path() / ("sharkhunt_atomic_" + std::to_string(::getpid()) + "_" +
                                        ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(dir_);
    fs::create_directories(dir_);
  }
  void TearDown() override {
    // With an error code, a failed removal is ignored instead of throwing out of the teardown.
    std::error_code ec;
    fs::remove_all(dir_, ec);
  }
  fs::path dir_;
};

TEST_F(AtomicFileWrite, WritesTheWholeFileIntoNewFoldersAndReplacesAnOldOne) {
  const fs::path target = dir_ / "a" / "b" / "file.bin";
  // The length is given because the text holds a zero byte: 3 + 1 + 3 + 1 + 5 = 13. Without it the
  // string would end after "one" and the test would miss a writer that stops at zero.
  const std::string bytes("one\0two\nthree", 13);
  std::string error;
  ASSERT_TRUE(AtomicFile::write(target.string(), bytes, error)) << error;
  EXPECT_EQ(slurp(target), bytes);
  ASSERT_TRUE(AtomicFile::write(target.string(), "new", error)) << error;
  EXPECT_EQ(slurp(target), "new");
  EXPECT_FALSE(fs::exists(AtomicFile::tempPathOf(target.string())));
  EXPECT_EQ(AtomicFile::tempPathOf(target.string()), target.string() + ".tmp");
}

TEST_F(AtomicFileWrite, AFailedWriteLeavesTheOldFileAndNoTemporary) {
  const fs::path target = dir_ / "file.txt";
  const std::string temp = AtomicFile::tempPathOf(target.string());
  struct Case {
    const char* what;
    std::function<void()> arrange;
    std::string path;
    const char* message;
    bool tempRemains;  // the obstacle itself sits where the temporary would go
  };
  // The lambdas only describe the obstacles; nothing is created until the loop calls them. The
  // paths differ too: only the second case writes to the target itself.
  const Case cases[] = {
      {"the parent is a file", [&] { spit(dir_ / "plain", "x"); }, (dir_ / "plain" / "f").string(), "cannot write",
       false},
      {"the temporary's place is taken by a folder", [&] { fs::create_directories(temp); }, target.string(),
       "cannot write", true},
      {"the target is a folder with files", [&] { fs::create_directories(dir_ / "full" / "inside"); },
       (dir_ / "full").string(), "cannot replace", false},
  };
  for (const Case& c : cases) {
    // Starting again from an empty folder removes the previous case's obstacle. It has to come
    // before arrange(), which would otherwise lose its own.
    fs::remove_all(dir_);
    fs::create_directories(dir_);
    spit(target, "old");
    c.arrange();
    std::string error;
    EXPECT_FALSE(AtomicFile::write(c.path, "new", error)) << c.what;
    EXPECT_NE(error.find(c.message), std::string::npos) << c.what << ": " << error;
    // In the first and third cases this file is a neighbour of the path written, so the check also
    // covers damage beside it.
    EXPECT_EQ(slurp(target), "old") << c.what;
    EXPECT_EQ(fs::exists(AtomicFile::tempPathOf(c.path)), c.tempRemains) << c.what;
  }
}

TEST_F(AtomicFileWrite, CommitMovesAFinishedTemporaryOverTheTarget) {
  const fs::path target = dir_ / "db";
  const std::string temp = AtomicFile::tempPathOf(target.string());
  spit(target, "old");
  std::string error;
  // Commit does not build a temporary itself, so without one it fails and the target keeps its
  // content.
  EXPECT_FALSE(AtomicFile::commit(temp, target.string(), error)) << "no temporary to move";
  EXPECT_NE(error.find("cannot open"), std::string::npos) << error;
  EXPECT_EQ(slurp(target), "old");
  spit(temp, "built");
  ASSERT_TRUE(AtomicFile::commit(temp, target.string(), error)) << error;
  EXPECT_EQ(slurp(target), "built");
  EXPECT_FALSE(fs::exists(temp));
}

}  // namespace
