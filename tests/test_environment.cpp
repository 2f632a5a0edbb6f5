// Every test process works inside a private temporary root of its own: HOME, the XDG data,
// cache and config homes and TMPDIR point inside it, so no test reads or writes the
// player's real data directory (or the GL driver's cache in the real home), and the whole
// root is removed when the process ends. Tests running in parallel, by one person or by
// several on one machine, never meet in a shared directory. A root is named after its
// process, so a run that was killed before it could clean up is cleaned up by the next.
#include <gtest/gtest.h>
#include <signal.h>
#include <stdlib.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>

#include "engine/platform.h"

namespace fs = std::filesystem;

namespace {

class PrivateRoot {
 public:
  PrivateRoot() {
    const char* tmp = std::getenv("TMPDIR");
    const fs::path base = tmp && *tmp ? tmp : "/tmp";
    removeRootsOfEndedRuns(base);
    std::string pattern = (base / (kPrefix + std::to_string(::getpid()) + "-XXXXXX")).string();
    if (!::mkdtemp(pattern.data())) return;  // the tests then report their own failures
    root_ = pattern;
    const fs::path home = root_ / "home";
    fs::create_directories(home);
    fs::create_directories(root_ / "tmp");
    ::setenv("HOME", home.c_str(), 1);
    ::setenv("XDG_DATA_HOME", (home / ".local" / "share").c_str(), 1);
    ::setenv("XDG_CACHE_HOME", (home / ".cache").c_str(), 1);
    ::setenv("XDG_CONFIG_HOME", (home / ".config").c_str(), 1);
    ::setenv("TMPDIR", (root_ / "tmp").c_str(), 1);
    ::unsetenv("SHARKHUNT_DATA_DIR");
  }
  ~PrivateRoot() {
    std::error_code ec;
    if (!root_.empty()) fs::remove_all(root_, ec);
  }
  const fs::path& root() const { return root_; }

 private:
  static inline const std::string kPrefix = "sharkhunt-tests-";

  // A run that was killed (a timeout, a crash) never got to remove its root: the next run
  // removes the roots whose process has ended.
  static void removeRootsOfEndedRuns(const fs::path& base) {
    std::error_code ec;
    for (const auto& e : fs::directory_iterator(base, ec)) {
      const std::string name = e.path().filename().string();
      if (name.rfind(kPrefix, 0) != 0) continue;
      // Only names this code makes: the prefix, the process id, '-' and mkdtemp's six letters.
      char* end = nullptr;
      const long pid = std::strtol(name.c_str() + kPrefix.size(), &end, 10);
      if (pid <= 0 || end == name.c_str() + kPrefix.size() || *end != '-' || std::strlen(end) != 7) continue;
      if (::kill(static_cast<pid_t>(pid), 0) != 0 && errno == ESRCH) fs::remove_all(e.path(), ec);
    }
  }

  fs::path root_;
};

const PrivateRoot& privateRoot() {
  static PrivateRoot r;
  return r;
}

// Made before main, so every later look at the environment sees the private root.
[[maybe_unused]] const PrivateRoot& madeEarly = privateRoot();

bool inside(const fs::path& p, const fs::path& root) {
  const std::string a = fs::weakly_canonical(p).string(), b = fs::weakly_canonical(root).string();
  return a.size() > b.size() && a.compare(0, b.size(), b) == 0 && a[b.size()] == '/';
}

TEST(TestEnvironment, TheDefaultDataDirectoryAndTheTemporaryDirectoryAreTheProcesssOwn) {
  const fs::path& root = privateRoot().root();
  ASSERT_FALSE(root.empty()) << "no private temporary root could be made";
  EXPECT_TRUE(inside(fs::temp_directory_path(), root)) << fs::temp_directory_path();
  const std::string saved = eng::Platform::persistentDataPath();
  eng::Platform::setPersistentDataPath("");
  EXPECT_TRUE(inside(eng::Platform::persistentDataPath(), root)) << eng::Platform::persistentDataPath();
  eng::Platform::setPersistentDataPath(saved);
}

}  // namespace
