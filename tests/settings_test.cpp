// The settings store: values survive a restart, saves are atomic, damaged files keep what can
// be read, and keys the file format cannot hold are refused; and the atomic file writer it
// saves through.
#include "engine/settings.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <climits>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <map>
#include <string>

#include "engine/atomic_file.h"
#include "engine/engine.h"
#include "engine/log.h"

using namespace eng;
namespace fs = std::filesystem;

namespace {

// A missing or unreadable file gives an empty string rather than an error, so a comparison with
// expected text also fails when the file is not there.
std::string slurp(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Replaces the whole file. The stream is a temporary that dies at the end of the statement, so the
// bytes are flushed and closed before the next line runs. It creates no folders and reports no
// failure, so the parent must already exist.
void spit(const fs::path& p, const std::string& text) { std::ofstream(p, std::ios::binary) << text; }

// Settings is reached through static calls, so its state outlives a test; the fixture resets it on
// both sides and gives each test a folder of its own.
class SettingsStore : public ::testing::Test {
 protected:
  void SetUp() override {
    // The process id and the test name together keep test processes that run side by side out of
    // each other's folders.
    dir_ = fs::temp_directory_path() / ("sharkhunt_settings_" + std::to_string(::getpid()) + "_" +
                                        ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(dir_);
    fs::create_directories(dir_);
    file_ = (dir_ / "settings.txt").string();
    // Drops whatever an earlier test in the same process left in the store, before this test opens
    // its own file.
    Settings::reset();
  }
  void TearDown() override {
    Settings::reset();
    fs::remove_all(dir_);
  }
  // Opens the file as a fresh start of the game would.
  void restart() {
    // Without the reset, values still in memory could hide that the file lacks them.
    Settings::reset();
    Settings::open(file_);
  }
  fs::path dir_;
  std::string file_;
};

TEST_F(SettingsStore, ValuesSurviveARestart) {
  Settings::open(file_);
  Settings::setInt("PLS", 1);
  Settings::setInt("com.velmorra.sharkhunt", 3);  // a package identifier is a valid key
  Settings::setInt("Low", INT_MIN);
  Settings::setInt("High", INT_MAX);
  Settings::setInt("PLS", 7);  // the last write wins
  ASSERT_TRUE(Settings::save());

  Settings::reset();
  // Shows that the reset emptied memory, so the values compared below can only have come from the
  // file.
  EXPECT_FALSE(Settings::hasKey("PLS"));
  Settings::open(file_);
  const std::map<std::string, int> expected = {
      {"PLS", 7}, {"com.velmorra.sharkhunt", 3}, {"Low", INT_MIN}, {"High", INT_MAX}};
  EXPECT_EQ(Settings::all(), expected);
  // A key that is absent yields the caller's default.
  EXPECT_EQ(Settings::getInt("Missing", 42), 42);
}

TEST_F(SettingsStore, DeletionsPersistAfterSave) {
  Settings::open(file_);
  Settings::setInt("a", 1);
  Settings::setInt("b", 2);
  ASSERT_TRUE(Settings::save());
  // The file still holds "a" from the first save, so the second save has to drop a line and not
  // merely add or update some.
  Settings::deleteKey("a");
  ASSERT_TRUE(Settings::save());
  restart();
  EXPECT_FALSE(Settings::hasKey("a"));
  EXPECT_EQ(Settings::getInt("b"), 2);

  Settings::deleteAll();
  ASSERT_TRUE(Settings::save());
  restart();
  EXPECT_TRUE(Settings::all().empty());
}

TEST_F(SettingsStore, SaveWritesOneLinePerKeyAndLeavesNoTemporaryFile) {
  Settings::open(file_);
  Settings::setInt("Help", 1);
  Settings::setInt("Coins", -250);
  ASSERT_TRUE(Settings::save());
  // Help was set first but Coins comes first in the file: lines are in key order, with a tab
  // between key and value and a newline after each, the last one included.
  EXPECT_EQ(slurp(file_), "Coins\t-250\nHelp\t1\n");
  EXPECT_FALSE(fs::exists(file_ + ".tmp"));
}

// A save writes through a new file renamed over the old one, so the file's inode tells a
// rewrite from a file left as it was.
TEST_F(SettingsStore, ASaveThatChangesNothingLeavesTheFileAndAnyChangeIsWritten) {
  // Returns 0 when the file cannot be examined; the check against 0 below keeps two failed lookups
  // from passing as an unchanged file.
  auto inodeOf = [](const std::string& f) {
    struct stat st {};
    return ::stat(f.c_str(), &st) == 0 ? static_cast<unsigned long long>(st.st_ino) : 0ULL;
  };
  Settings::open(file_);
  Settings::setInt("Story", 1);
  Settings::setInt("SC", 1);
  ASSERT_TRUE(Settings::save());
  const auto written = inodeOf(file_);
  ASSERT_NE(written, 0ULL);

  // After the restart the store knows the values only by reading them, so the comparison must also
  // hold for a file that this session has not written.
  restart();
  Settings::setInt("Story", 0);
  Settings::setInt("Story", 1);  // changed and changed back: the same values
  ASSERT_TRUE(Settings::save());
  EXPECT_EQ(inodeOf(file_), written) << "rewritten with the same values";

  Settings::setInt("SC", 0);
  ASSERT_TRUE(Settings::save());
  // The old file still exists while its replacement is being written, so the two cannot share an
  // inode number.
  EXPECT_NE(inodeOf(file_), written);
  EXPECT_EQ(slurp(file_), "SC\t0\nStory\t1\n");

  // A file changed behind the game's back gets the game's values again at the next save.
  spit(file_, "SC\t5\n");
  // Nothing was set since the last save, so a mere "changed" flag would skip this write; the save
  // has to notice that the file itself differs, and below that it is gone.
  ASSERT_TRUE(Settings::save());
  EXPECT_EQ(slurp(file_), "SC\t0\nStory\t1\n");
  fs::remove(file_);
  ASSERT_TRUE(Settings::save());
  EXPECT_EQ(slurp(file_), "SC\t0\nStory\t1\n");
}

TEST_F(SettingsStore, PauseAndQuitSaveTheStore) {
  Settings::open(file_);
  Settings::setInt("Paused", 1);
  Engine::applicationPause(true);
  // Looks for the one line instead of comparing the whole file, so other keys in the store would
  // not matter.
  EXPECT_NE(slurp(file_).find("Paused\t1\n"), std::string::npos);
  Settings::setInt("Quit", 1);
  Engine::applicationQuit();
  EXPECT_NE(slurp(file_).find("Quit\t1\n"), std::string::npos);
  // The fixture resets only Settings, so the engine's state after the quit is cleared here.
  Engine::reset();
}

TEST_F(SettingsStore, LeftoverTemporaryFileIsRemovedAndThePreviousFileWins) {
  spit(file_, "Coins\t100\nLevel\t2\n");
  // The temporary holds a different Coins value and a cut line; 100 must win over 999, because
  // only a finished save gets renamed into place.
  spit(file_ + ".tmp", "Coins\t999\nLev");  // a save that died half way
  LogCapture log;
  Settings::open(file_);
  EXPECT_EQ(Settings::getInt("Coins"), 100);
  EXPECT_EQ(Settings::getInt("Level"), 2);
  EXPECT_FALSE(fs::exists(file_ + ".tmp"));
  EXPECT_TRUE(log.contains("left over"));
}

TEST_F(SettingsStore, DamagedFileKeepsEveryReadableLineAndLogsTheRest) {
  struct Case {
    const char* what;
    std::string text;
    std::map<std::string, int> readable;
    // The number of log entries containing "skipped" that the text must cause, one for each
    // unreadable line.
    std::size_t skipped;
  };
  // A last line without its newline is dropped even if it parses: "Score 12" may be the start of
  // 120. Of the eight bad-value lines only D and H are read; A overflows an int, B has trailing
  // letters, C is empty, E has a plus sign, F a fraction and G a leading space, which makes six
  // skipped. A carriage return before the newline is accepted.
  const Case cases[] = {
      {"cut off in the middle of a line", "Coins\t100\nScore\t12", {{"Coins", 100}}, 1},
      {"garbage lines",
       "Coins\t100\ngarbage line\n\x01\x02\xff\nLevel\t3\n",
       {{"Coins", 100}, {"Level", 3}},
       2},
      {"bad values",
       "A\t99999999999\nB\t12abc\nC\t\nD\t-5\nE\t+5\nF\t1.5\nG\t 7\nH\t2147483647\n",
       {{"D", -5}, {"H", INT_MAX}},
       6},
      {"no key", "\t5\nK\t6\n", {{"K", 6}}, 1},
      {"keys that are no short ASCII words",
       "\xff\xfe\t1\nStory\t1\ntwo words\t2\n" + std::string(65, 'k') + "\t3\n\xd0\xba\xd0\xbb\t4\n",
       {{"Story", 1}},
       4},
      {"zeroed blocks", std::string(64, '\0'), {}, 1},
      {"windows line ends", "Coins\t5\r\nHelp\t1\r\n", {{"Coins", 5}, {"Help", 1}}, 0},
      {"empty file", "", {}, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // The cases share one folder, so a copy kept for an earlier case would otherwise fail the
    // check in a case that skips nothing.
    fs::remove(file_ + ".bad");
    spit(file_, c.text);
    LogCapture log;
    restart();
    EXPECT_EQ(Settings::all(), c.readable);
    EXPECT_EQ(log.count("skipped"), c.skipped);
    // The damaged original is kept beside the store for a look by hand.
    EXPECT_EQ(fs::exists(file_ + ".bad"), c.skipped > 0);
    if (c.skipped > 0) {
      // The copy holds the original bytes, including the lines that could not be read.
      EXPECT_EQ(slurp(file_ + ".bad"), c.text);
    }
    // What was readable comes back after the next save.
    ASSERT_TRUE(Settings::save());
    restart();
    EXPECT_EQ(Settings::all(), c.readable);
  }
}

TEST_F(SettingsStore, ManyBadLinesAreSummarised) {
  std::string text = "Coins\t1\n";
  for (int i = 0; i < 40; ++i) text += "junk\n";
  spit(file_, text);
  LogCapture log;
  Settings::open(file_);
  EXPECT_EQ(Settings::getInt("Coins"), 1);
  // Of the 40 junk lines, ten are accounted for before the summary speaks of 30 more, so the log
  // stays short however long the damage is.
  EXPECT_LT(log.lines().size(), 20u);
  EXPECT_TRUE(log.contains("30 more unreadable lines"));
}

TEST_F(SettingsStore, KeysTheFileCannotHoldAreRefused) {
  Settings::open(file_);
  LogCapture log;
  // The key with a zero byte needs its explicit length, or the string would end after "a". The
  // 65-letter key is one over the limit; 64 letters are accepted below.
  const std::string keys[] = {"a\tb",     "a\nb",     "a\rb", std::string("a\0b", 3), "",
                              "\xff\xfe", "\xd0\xba", "a b",  std::string(65, 'k'),   "a=b"};
  for (const std::string& key : keys) {
    Settings::setInt(key, 1);
    EXPECT_FALSE(Settings::hasKey(key));
    EXPECT_FALSE(Settings::validKey(key));
  }
  // Exactly one message per key, although each key also went through hasKey and validKey: only the
  // attempt to set it is logged.
  EXPECT_EQ(log.count("refusing a key"), std::size(keys));
  Settings::setInt("ok", 2);
  Settings::setInt(std::string(64, 'k'), 3);
  Settings::setInt("com.velmorra.sharkhunt-2_b", 4);
  ASSERT_TRUE(Settings::save());
  restart();
  EXPECT_EQ(Settings::all(), (std::map<std::string, int>{
                                 {"ok", 2}, {std::string(64, 'k'), 3}, {"com.velmorra.sharkhunt-2_b", 4}}));
}

TEST_F(SettingsStore, FileThatCannotBeReadIsNeverSavedOver) {
  // Unlike a missing file, which opens as an empty store and can be saved, something that exists
  // but cannot be read blocks saving, since its contents are unknown.
  fs::create_directories(file_);  // something that is not a readable file sits at the path
  LogCapture log;
  Settings::open(file_);
  EXPECT_TRUE(log.contains("cannot read"));
  Settings::setInt("Coins", 1);
  EXPECT_EQ(Settings::getInt("Coins"), 1);  // still usable in memory
  EXPECT_FALSE(Settings::save());
  EXPECT_TRUE(fs::is_directory(file_));
}

TEST_F(SettingsStore, SaveThatCannotWriteReturnsFalseAndLogs) {
  spit(dir_ / "blocker", "x");
  // The parent is a regular file, so neither the folder nor anything in it can be created.
  file_ = (dir_ / "blocker" / "settings.txt").string();  // its folder cannot exist
  Settings::open(file_);
  Settings::setInt("Coins", 1);
  // Starts after the open, so the message checked below must come from the save.
  LogCapture log;
  EXPECT_FALSE(Settings::save());
  EXPECT_TRUE(log.contains("cannot write"));
}

// --- the atomic writer under the store ---------------------------------------------------
// A target is either the old file or the whole new one, and no temporary is left behind.

class AtomicFileWrite : public SettingsStore {};

TEST_F(AtomicFileWrite, WritesTheWholeFileIntoNewFoldersAndReplacesAnOldOne) {
  const fs::path target = dir_ / "a" / "b" / "file.bin";
  // The length is given because of the zero byte inside: 3 + 1 + 3 + 1 + 5 = 13 bytes, all of
  // which must reach the disk.
  const std::string bytes("one\0two\nthree", 13);
  std::string error;
  ASSERT_TRUE(AtomicFile::write(target.string(), bytes, error)) << error;
  EXPECT_EQ(slurp(target), bytes);
  // The new text is shorter than the old, so any tail left from the old file would show.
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
    // Runs after the folder is rebuilt and the old target written, to put the case's obstacle in
    // place.
    std::function<void()> arrange;
    std::string path;
    const char* message;
    bool tempRemains;  // the obstacle itself sits where the temporary would go
  };
  // The first two cases fail before a temporary is written. In the third the temporary can be
  // written and only the rename fails, as a file cannot replace a folder; that is why its message
  // differs and why the writer must remove its own temporary.
  const Case cases[] = {
      {"the parent is a file", [&] { spit(dir_ / "plain", "x"); }, (dir_ / "plain" / "f").string(),
       "cannot write", false},
      {"the temporary's place is taken by a folder", [&] { fs::create_directories(temp); }, target.string(),
       "cannot write", true},
      {"the target is a folder with files", [&] { fs::create_directories(dir_ / "full" / "inside"); },
       (dir_ / "full").string(), "cannot replace", false},
  };
  for (const Case& c : cases) {
    // Clears the previous case's obstacle, such as the folder sitting in the temporary's place.
    fs::remove_all(dir_);
    fs::create_directories(dir_);
    spit(target, "old");
    c.arrange();
    std::string error;
    EXPECT_FALSE(AtomicFile::write(c.path, "new", error)) << c.what;
    EXPECT_NE(error.find(c.message), std::string::npos) << c.what << ": " << error;
    EXPECT_EQ(slurp(target), "old") << c.what;
    EXPECT_EQ(fs::exists(AtomicFile::tempPathOf(c.path)), c.tempRemains) << c.what;
  }
}

TEST_F(AtomicFileWrite, CommitMovesAFinishedTemporaryOverTheTarget) {
  const fs::path target = dir_ / "db";
  const std::string temp = AtomicFile::tempPathOf(target.string());
  spit(target, "old");
  std::string error;
  // Commit takes a temporary that the caller has built; when there is none it must fail before
  // touching the target.
  EXPECT_FALSE(AtomicFile::commit(temp, target.string(), error)) << "no temporary to move";
  EXPECT_NE(error.find("cannot open"), std::string::npos) << error;
  EXPECT_EQ(slurp(target), "old");
  spit(temp, "built");
  ASSERT_TRUE(AtomicFile::commit(temp, target.string(), error)) << error;
  EXPECT_EQ(slurp(target), "built");
  EXPECT_FALSE(fs::exists(temp));
}

}  // namespace
