// The writable data directory's own files through the real binary: a link or anything but a
// regular file where the game keeps its lock, its settings, their damaged copy, the service
// events or platform.cfg is refused with a log line and never written through; a lock that
// cannot be taken means the run saves nothing; a second game leaves the first one's save
// under way alone.
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "tests/binary_run.h"
#include "tests/data_support.h"

namespace {

namespace fs = std::filesystem;

class DataDirRun : public bintest::BinaryRun {
 protected:
  fs::path data() const { return dir_ / "data"; }
  // A first start, so the directory holds the database, the settings and the lock.
  void firstStart() { ASSERT_EQ(runScript("--seed 1", "frames 2\nsetting First 1\n", data()), 0) << output_; }
  // A file outside the data directory that a link points at.
  fs::path outside(const std::string& text) {
    const fs::path p = dir_ / "outside.txt";
    std::ofstream(p) << text;
    return p;
  }
  std::string slurp(const fs::path& p) { return datatest::bytesOf(p); }
  // Buys nothing, stores 500 coins and a setting: what a run that saves leaves behind.
  int saveSomething() {
    return runScript("--seed 1 --set Story=1",
                     "frames 2\ncall UIDatabase.setCoinsAndDiamonds 500 5\nsetting Probe 1\nframes 1\n",
                     data());
  }
  long long storedCoins() {
    return datatest::SqlFile(data() / "Velmorra").integer("SELECT TotalCoins FROM Store");
  }
};

TEST_F(DataDirRun, ALockThatCannotBeTakenMeansTheRunSavesNothing) {
  struct Case {
    const char* what;
    void (*make)(const fs::path& lock, const fs::path& target);
  };
  const Case cases[] = {
      {"a link to a file outside", [](const fs::path& l, const fs::path& t) { fs::create_symlink(t, l); }},
      {"a directory", [](const fs::path& l, const fs::path&) { fs::create_directory(l); }},
      {"a hard link to a file outside",
       [](const fs::path& l, const fs::path& t) { fs::create_hard_link(t, l); }},
      {"a FIFO", [](const fs::path& l, const fs::path&) { ::mkfifo(l.c_str(), 0644); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    fs::remove_all(data());
    firstStart();
    const fs::path lock = data() / "sharkhunt.lock";
    fs::remove(lock);
    const fs::path target = outside("precious\n");
    c.make(lock, target);
    EXPECT_EQ(saveSomething(), 0) << output_;
    EXPECT_NE(output_.find("cannot take the lock"), std::string::npos) << output_;
    EXPECT_EQ(slurp(target), "precious\n") << "the file outside is untouched";
    EXPECT_EQ(storedCoins(), 100) << "the database is not written";
    EXPECT_EQ(slurp(data() / "settings.txt").find("Probe"), std::string::npos)
        << "the settings are not saved";
    fs::remove_all(lock);
    fs::remove(target);
  }
  // With the lock back to a plain file, the same run saves.
  EXPECT_EQ(saveSomething(), 0) << output_;
  EXPECT_EQ(storedCoins(), 500);
}

TEST_F(DataDirRun, FilesTheGameWritesAreNeverWrittenThroughALink) {
  struct Case {
    const char* file;
    const char* logged;
  };
  const Case cases[] = {
      {"settings.txt.bad", "kept a copy of the damaged file"},
      {"service-events.jsonl", "service events are not recorded"},
      {"settings.txt.tmp", "left over from an unfinished save"},
      {"settings.txt", "left untouched"},
      {"Velmorra", "is a symbolic link; refused"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.file);
    fs::remove_all(data());
    firstStart();
    // A damaged line makes the start keep a copy in settings.txt.bad.
    std::ofstream(data() / "settings.txt", std::ios::app) << "broken line\n";
    // The database's link points at a database, which a run would write through.
    const fs::path target = outside("precious\n");
    if (std::string(c.file) == "Velmorra")
      fs::copy_file(data() / c.file, target, fs::copy_options::overwrite_existing);
    const std::string before = slurp(target);
    fs::remove(data() / c.file);
    fs::create_symlink(target, data() / c.file);
    EXPECT_EQ(saveSomething(), 0) << output_;
    EXPECT_NE(output_.find(c.logged), std::string::npos) << output_;
    EXPECT_EQ(slurp(target), before) << output_;
    fs::remove(target);
  }
}

// Reading is bounded too: a FIFO would hang the start, /dev/zero or a huge file take all
// the memory. Each is refused with a log line and the run goes on.
TEST_F(DataDirRun, PlatformCfgAndTheServiceEventsAreOnlyRegularFilesOfASensibleSize) {
  struct Case {
    const char* what;
    const char* file;
    void (*make)(const fs::path& p);
    const char* logged;
  };
  const Case cases[] = {
      {"platform.cfg a FIFO", "platform.cfg", [](const fs::path& p) { ::mkfifo(p.c_str(), 0644); },
       "not a regular file"},
      {"platform.cfg a link to /dev/zero", "platform.cfg",
       [](const fs::path& p) { fs::create_symlink("/dev/zero", p); }, "symbolic link"},
      {"platform.cfg of 300 MB", "platform.cfg",
       [](const fs::path& p) {
         std::ofstream(p) << "promo_host = http://127.0.0.1:1\n";
         fs::resize_file(p, 300u << 20);  // sparse: no disk is used
       },
       "larger than"},
      {"service-events.jsonl a FIFO", "service-events.jsonl",
       [](const fs::path& p) { ::mkfifo(p.c_str(), 0644); }, "not a regular file"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    fs::remove_all(data());
    firstStart();
    fs::remove(data() / c.file);
    c.make(data() / c.file);
    // A hang is stopped from outside, and counts as a failure.
    const fs::path script = dir_ / "run.script";
    std::ofstream(script) << "frames 30\n";
    const fs::path out = dir_ / "out.txt";
    const std::string cmd = "timeout -s KILL 20 " + std::string(SH_BIN_DIR) +
                            "/sharkhunt --headless --seed 1 --script " + script.string() + " --data-dir " +
                            data().string() + " >" + out.string() + " 2>&1";
    const int raw = std::system(cmd.c_str());
    const std::string said = slurp(out);
    EXPECT_TRUE(WIFEXITED(raw) && WEXITSTATUS(raw) == 0) << "status " << raw << ": " << said;
    EXPECT_NE(said.find(c.logged), std::string::npos) << said;
  }
}

// The start's clean-up of a leftover settings.txt.tmp is the lock holder's: a second game
// started while the first one saves leaves the first one's temporary alone.
TEST_F(DataDirRun, ASecondGameLeavesTheFirstGamesSaveUnderWayAlone) {
  firstStart();
  const fs::path lock = data() / "sharkhunt.lock";
  const int fd = ::open(lock.c_str(), O_RDWR);
  ASSERT_GE(fd, 0);
  ASSERT_EQ(::flock(fd, LOCK_EX | LOCK_NB), 0);
  const fs::path tmp = data() / "settings.txt.tmp";
  std::ofstream(tmp) << "First\t1\nSaving\t1\n";
  EXPECT_EQ(runScript("--seed 1", "frames 2\n", data()), 0) << output_;
  EXPECT_TRUE(fs::exists(tmp)) << output_;
  EXPECT_EQ(output_.find("left over from an unfinished save"), std::string::npos) << output_;
  ::close(fd);
  // The holder itself does clean up what an unfinished save of its own left.
  EXPECT_EQ(runScript("--seed 1", "frames 2\n", data()), 0) << output_;
  EXPECT_FALSE(fs::exists(tmp)) << output_;
}

}  // namespace
