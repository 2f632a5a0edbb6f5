// The platform layer: data directory rules, installed data, the phone stand-ins, opening
// addresses without a shell, the package identifier and device facts.
#include "engine/platform.h"

#include <gtest/gtest.h>
#include <sys/utsname.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>
#include <thread>

#include "engine/engine.h"
#include "engine/log.h"
#include "engine/settings.h"

using namespace eng;
namespace fs = std::filesystem;

namespace {

std::string slurp(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Sets an environment variable for one test and puts the old value back afterwards.
class EnvVar {
 public:
  explicit EnvVar(const char* name) : name_(name) {
    if (const char* v = std::getenv(name)) old_ = v;
  }
  ~EnvVar() {
    if (old_)
      ::setenv(name_, old_->c_str(), 1);
    else
      ::unsetenv(name_);
  }
  void set(const std::string& v) { ::setenv(name_, v.c_str(), 1); }
  void unset() { ::unsetenv(name_); }

 private:
  const char* name_;
  std::optional<std::string> old_;
};

class PlatformLayer : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = fs::temp_directory_path() / ("sharkhunt_platform_" + std::to_string(::getpid()) + "_" +
                                        ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(dir_);
    fs::create_directories(dir_);
    Platform::setOpenUrlEnabled(false);
    Platform::reset();
  }
  void TearDown() override {
    Platform::setOpenUrlEnabled(false);
    Platform::reset();
    fs::remove_all(dir_);
  }
  std::string sub(const std::string& s) const { return (dir_ / s).string(); }

  EnvVar dataDir_{"SHARKHUNT_DATA_DIR"};
  EnvVar xdg_{"XDG_DATA_HOME"};
  EnvVar home_{"HOME"};
  EnvVar install_{"SHARKHUNT_INSTALL_DIR"};
  fs::path dir_;
};

TEST_F(PlatformLayer, PersistentDataPathFollowsItsOrderOfSourcesAndIsCreatedOnFirstUse) {
  struct Case {
    const char* what;
    const char* override_;  // --data-dir; nullptr when not given
    const char* dataDir;    // $SHARKHUNT_DATA_DIR; nullptr when unset
    const char* xdg;        // $XDG_DATA_HOME, relative to the test folder unless it starts with '!'
    const char* expected;
  };
  const Case cases[] = {
      {"--data-dir wins", "cli/a", "env", "xdg", "cli/a"},
      {"then SHARKHUNT_DATA_DIR", nullptr, "env/deep/er", "xdg", "env/deep/er"},
      {"an empty SHARKHUNT_DATA_DIR counts as unset", nullptr, "", "xdg", "xdg/sharkhunt"},
      {"then XDG_DATA_HOME", nullptr, nullptr, "xdg", "xdg/sharkhunt"},
      {"a relative XDG_DATA_HOME is ignored", nullptr, nullptr, "!relative/xdg",
       "home/.local/share/sharkhunt"},
      {"then the home folder", nullptr, nullptr, nullptr, "home/.local/share/sharkhunt"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    fs::remove_all(dir_);
    fs::create_directories(dir_);
    Platform::reset();
    home_.set(sub("home"));
    if (c.dataDir)
      dataDir_.set(*c.dataDir ? sub(c.dataDir) : std::string());
    else
      dataDir_.unset();
    if (!c.xdg)
      xdg_.unset();
    else if (c.xdg[0] == '!')
      xdg_.set(c.xdg + 1);
    else
      xdg_.set(sub(c.xdg));
    if (c.override_) Platform::setPersistentDataPath(sub(c.override_));

    EXPECT_FALSE(fs::exists(sub(c.expected)));
    EXPECT_EQ(Platform::persistentDataPath(), sub(c.expected));
    EXPECT_TRUE(fs::is_directory(sub(c.expected)));
  }
}

TEST_F(PlatformLayer, DataDirectoryThatCannotBeCreatedIsLogged) {
  std::ofstream(dir_ / "blocker") << "x";
  Platform::setPersistentDataPath(sub("blocker/data"));
  LogCapture log;
  EXPECT_EQ(Platform::persistentDataPath(), sub("blocker/data"));
  EXPECT_TRUE(log.contains("cannot create the data directory"));
}

TEST_F(PlatformLayer, InstalledDataSitsBesideTheExecutableUnlessOverridden) {
  install_.unset();
  const fs::path exe = fs::read_symlink("/proc/self/exe");
  EXPECT_EQ(Platform::dataPath(), (exe.parent_path() / "../share/sharkhunt").lexically_normal().string());

  install_.set(sub("installed"));
  Platform::reset();
  EXPECT_EQ(Platform::dataPath(), sub("installed"));

  Platform::setDataPath(sub("chosen"));
  EXPECT_EQ(Platform::dataPath(), sub("chosen"));
  EXPECT_EQ(Platform::streamingAssetAddress("Velmorra"), "jar:file://" + sub("chosen") + "!/assets/Velmorra");
}

TEST_F(PlatformLayer, KindStandInSwitchesThePhoneBranchesAndResetGoesBackToDesktop) {
  struct Case {
    PlatformKind kind;
    bool android, ios;
  };
  for (const Case& c : {Case{PlatformKind::Android, true, false}, Case{PlatformKind::IOS, false, true},
                        Case{PlatformKind::Desktop, false, false}}) {
    Platform::setKind(c.kind);
    EXPECT_EQ(Platform::kind(), c.kind);
    EXPECT_EQ(Platform::isAndroid(), c.android);
    EXPECT_EQ(Platform::isIOS(), c.ios);
  }
  Platform::setKind(PlatformKind::Android);
  Platform::reset();
  EXPECT_EQ(Platform::kind(), PlatformKind::Desktop);
}

TEST_F(PlatformLayer, ReachabilityDefaultsToLocalAreaAndCanBeSet) {
  EXPECT_EQ(Platform::reachability(), Reachability::ViaLocalArea);
  Platform::setReachability(Reachability::NotReachable);
  EXPECT_EQ(Platform::reachability(), Reachability::NotReachable);
  Platform::reset();
  EXPECT_EQ(Platform::reachability(), Reachability::ViaLocalArea);
}

TEST_F(PlatformLayer, OpenUrlRecordsEveryAddressAndRefusesOtherSchemes) {
  struct Case {
    const char* url;
    bool allowed;
  };
  const Case cases[] = {
      {"https://play.example.com/store/apps/details?id=com.velmorra.sharkhunt", true},
      {"http://example.com/", true},
      {"mailto:help@example.com", true},
      {"market://details?id=com.velmorra.sharkhunt", true},
      {"HTTPS://EXAMPLE.COM/", true},
      {"file:///etc/passwd", false},
      {"javascript:alert(1)", false},
      {"ftp://example.com/", false},
      {"--help", false},
      {"example.com", false},
      {"", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.url);
    LogCapture log;
    Platform::openUrl(c.url);
    EXPECT_EQ(Platform::lastOpenedUrl(), c.url);
    EXPECT_EQ(log.contains("not opening"), !c.allowed);
    EXPECT_EQ(log.contains("recorded"), c.allowed);
  }
}

TEST_F(PlatformLayer, OpenUrlLogsTheAddressWithoutItsQuery) {
  LogCapture log;
  Platform::openUrl("https://example.com/promo?key=SECRET123");
  Platform::openUrl("ftp://user:hunter2@example.com/x?key=SECRET123");
  EXPECT_TRUE(log.contains("https://example.com/promo"));
  EXPECT_FALSE(log.contains("SECRET123"));
  EXPECT_FALSE(log.contains("hunter2"));
}

TEST_F(PlatformLayer, OpenUrlHandsTheAddressToXdgOpenAsOneArgument) {
  // A stand-in xdg-open first on PATH writes out the arguments it was given.
  const fs::path bin = dir_ / "bin";
  fs::create_directories(bin);
  const fs::path out = dir_ / "args.txt";
  {
    std::ofstream script(bin / "xdg-open");
    script << "#!/bin/sh\nprintf '%s\\n' \"$#\" \"$1\" > \"" << out.string() << ".part\"\nmv \""
           << out.string() << ".part\" \"" << out.string() << "\"\n";
  }
  fs::permissions(bin / "xdg-open", fs::perms::owner_all);
  EnvVar path("PATH");
  path.set(bin.string() + ":/usr/bin:/bin");

  const std::string url = "https://example.com/a b;touch " + (dir_ / "pwned").string() + "&x=$(id)";
  Platform::setOpenUrlEnabled(true);
  Platform::openUrl(url);
  Platform::setOpenUrlEnabled(false);
  for (int i = 0; i < 1000 && !fs::exists(out); ++i)
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  ASSERT_TRUE(fs::exists(out));
  EXPECT_EQ(slurp(out), "1\n" + url + "\n");
  EXPECT_FALSE(fs::exists(dir_ / "pwned"));
}

TEST_F(PlatformLayer, PackageIdentifierComesFromPlatformConfigWhenItIsValid) {
  struct Case {
    const char* what;
    const char* cfg;  // nullptr: no file
    const char* expected;
    bool logged;
  };
  const Case cases[] = {
      {"no file", nullptr, "com.velmorra.sharkhunt", false},
      {"set", "package_id = com.example.game\n", "com.example.game", false},
      {"after comments", "# our store build\nother = 1\npackage_id=org.shark_hunt.free2\n",
       "org.shark_hunt.free2", false},
      {"no such line", "other = 1\n", "com.velmorra.sharkhunt", false},
      {"one part only", "package_id = sharkhunt\n", "com.velmorra.sharkhunt", true},
      {"unsafe characters", "package_id = com.example;rm -rf\n", "com.velmorra.sharkhunt", true},
      {"empty part", "package_id = com..game\n", "com.velmorra.sharkhunt", true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const std::string data = sub(std::string("data_") + std::to_string(&c - cases));
    fs::create_directories(data);
    if (c.cfg) std::ofstream(data + "/platform.cfg") << c.cfg;
    Platform::setPersistentDataPath(data);
    LogCapture log;
    EXPECT_EQ(Platform::packageIdentifier(), c.expected);
    EXPECT_EQ(log.contains("package_id"), c.logged);
  }
}

TEST_F(PlatformLayer, TextSettingsComeFromPlatformConfigAndRefuseControlCharacters) {
  const std::string data = sub("data");
  fs::create_directories(data);
  std::ofstream(data + "/platform.cfg") << "# services\npromo_host = http://127.0.0.1:8080\n"
                                        << "promo_host = http://second\nbad = a\x01b\n";
  Platform::setPersistentDataPath(data);
  LogCapture log;
  EXPECT_EQ(Platform::configText("promo_host", "x"), "http://127.0.0.1:8080");  // the first line wins
  EXPECT_EQ(Platform::configText("bad", "fallback"), "fallback");
  EXPECT_TRUE(log.contains("line 4"));
  EXPECT_EQ(Platform::configText("absent", "fallback"), "fallback");
  Platform::setConfigText("promo_host", "http://override");
  Platform::setConfigText("promo_host", "http://x\ny");  // refused
  EXPECT_EQ(Platform::configText("promo_host", "x"), "http://override");
  Platform::clearConfigOverrides();
  EXPECT_EQ(Platform::configText("promo_host", "x"), "http://127.0.0.1:8080");
}

TEST_F(PlatformLayer, TheNetworkOffSettingForcesNoReachability) {
  Settings::reset();
  Platform::setReachability(Reachability::ViaCarrier);
  EXPECT_EQ(Platform::reachability(), Reachability::ViaCarrier);
  Settings::setInt("NetworkOff", 1);
  EXPECT_EQ(Platform::reachability(), Reachability::NotReachable);
  Settings::setInt("NetworkOff", 0);
  EXPECT_EQ(Platform::reachability(), Reachability::ViaCarrier);
  Settings::reset();
}

TEST_F(PlatformLayer, DeviceFactsDescribeThisMachineAndTheGame) {
  utsname u{};
  ASSERT_EQ(::uname(&u), 0);
  EXPECT_EQ(Platform::operatingSystem().rfind(std::string(u.sysname) + " " + u.release, 0), 0u);
  EXPECT_FALSE(Platform::deviceModel().empty());
  EXPECT_EQ(Platform::productName(), "Shark Hunt");
  EXPECT_EQ(Platform::version(), SH_VERSION);
  EXPECT_EQ(std::string(SH_VERSION).find_first_not_of("0123456789."), std::string::npos);
}

TEST_F(PlatformLayer, ScreenSizeIsSettableAndRefusesEmptySizes) {
  EXPECT_EQ(Platform::screenWidth(), 1280);
  EXPECT_EQ(Platform::screenHeight(), 720);
  Platform::setScreenSize(2400, 1080);
  LogCapture log;
  Platform::setScreenSize(0, 1080);
  EXPECT_TRUE(log.contains("ignoring screen size"));
  EXPECT_EQ(Platform::screenWidth(), 2400);
  EXPECT_EQ(Platform::screenHeight(), 1080);
}

TEST_F(PlatformLayer, QuitAsksTheEngineLoopToStop) {
  Engine::reset();
  ASSERT_FALSE(Engine::quitRequested());
  Platform::quit();
  EXPECT_TRUE(Engine::quitRequested());
  EXPECT_FALSE(Engine::frame());
  Engine::reset();
}

}  // namespace

// --- packaged files, the preference path and the address opener -------------------------------

TEST_F(PlatformLayer, PackagedFilesAreReadUnderTheInstalledDataAndBadNamesAreRefused) {
  Platform::setDataPath(sub("installed"));
  fs::create_directories(dir_ / "installed/Raw");
  fs::create_directories(dir_ / "installed/folder");
  std::ofstream(dir_ / "installed/Velmorra", std::ios::binary) << std::string("SQLite format 3\0db", 18);
  std::ofstream(dir_ / "installed/Raw/Velmorra") << "ios copy";
  std::ofstream(dir_ / "secret.txt") << "not packaged";
  struct Case {
    const char* name;
    bool ok;
    const char* bytesOrError;  // the bytes read, or a part of the error
  };
  const Case cases[] = {
      {"Velmorra", true, nullptr},
      {"Raw/Velmorra", true, "ios copy"},
      {"Nope", false, "no such file"},
      {"folder", false, "not a regular file"},
      {"../secret.txt", false, "not a packaged file name"},
      {"Raw/../../secret.txt", false, "not a packaged file name"},
      {"/etc/hostname", false, "not a packaged file name"},
      {"Raw//Velmorra", false, "not a packaged file name"},
      {"./Velmorra", false, "not a packaged file name"},
      {"Raw\\Velmorra", false, "not a packaged file name"},
      {"", false, "not a packaged file name"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<uint8_t> bytes{1, 2, 3};
    std::string error;
    EXPECT_EQ(Platform::readPackagedFile(c.name, bytes, error), c.ok) << error;
    const std::string got(bytes.begin(), bytes.end());
    if (c.ok) {
      EXPECT_EQ(got, c.bytesOrError ? std::string(c.bytesOrError) : std::string("SQLite format 3\0db", 18));
    } else {
      EXPECT_TRUE(bytes.empty());
      EXPECT_NE(error.find(c.bytesOrError), std::string::npos) << error;
    }
  }
  std::vector<uint8_t> bytes;
  std::string error;
  EXPECT_FALSE(Platform::readPackagedFile("Velmorra", bytes, error, 10));
  EXPECT_NE(error.find("larger than 10 bytes"), std::string::npos) << error;
  EXPECT_EQ(Platform::packagedFilePath("Raw/Velmorra"), sub("installed") + "/Raw/Velmorra");
}

TEST_F(PlatformLayer, ABackendReaderServesPackagedFilesAndOutlivesAReset) {
  Platform::setDataPath(sub("installed"));
  std::vector<std::string> asked;
  Platform::setPackagedFileReader(
      [&](const std::string& path, std::size_t, std::vector<uint8_t>& bytes, std::string& error) {
        asked.push_back(path);
        if (path.ends_with("/Missing")) {
          error = "no such asset";
          bytes = {9};  // a reader's half-read bytes are not handed out
          return false;
        }
        bytes.assign({'o', 'k'});
        return true;
      });
  std::vector<uint8_t> bytes;
  std::string error;
  EXPECT_TRUE(Platform::readPackagedFile("DejaVuSans.ttf", bytes, error));
  EXPECT_EQ(std::string(bytes.begin(), bytes.end()), "ok");
  EXPECT_FALSE(Platform::readPackagedFile("Missing", bytes, error));
  EXPECT_TRUE(bytes.empty());
  EXPECT_EQ(error, "no such asset");
  EXPECT_FALSE(Platform::readPackagedFile("../x", bytes, error));  // refused before the reader
  Platform::reset();
  Platform::setDataPath(sub("installed"));
  EXPECT_TRUE(Platform::readPackagedFile("Velmorra", bytes, error));
  EXPECT_EQ(asked, (std::vector<std::string>{sub("installed") + "/DejaVuSans.ttf",
                                             sub("installed") + "/Missing", sub("installed") + "/Velmorra"}));
  Platform::setPackagedFileReader({});
  EXPECT_FALSE(Platform::readPackagedFile("Velmorra", bytes, error));  // plain files again: none there
}

TEST_F(PlatformLayer, CopyingAPackagedFileWritesItWhollyOrLeavesTheTargetAlone) {
  Platform::setDataPath(sub("installed"));
  fs::create_directories(dir_ / "installed");
  std::ofstream(dir_ / "installed/Velmorra") << "shipped";
  std::ofstream(dir_ / "old.db") << "players progress";
  std::string error;
  EXPECT_FALSE(Platform::copyPackagedFile("Gone", sub("old.db"), error));
  EXPECT_EQ(slurp(dir_ / "old.db"), "players progress");
  EXPECT_TRUE(Platform::copyPackagedFile("Velmorra", sub("data/Velmorra"), error)) << error;
  EXPECT_EQ(slurp(dir_ / "data/Velmorra"), "shipped");
  EXPECT_FALSE(fs::exists(dir_ / "data/Velmorra.tmp"));
}

TEST_F(PlatformLayer, ThePreferencePathServesWhereTheXdgRulesDoNotApply) {
  home_.set(sub("home"));
  xdg_.set(sub("xdg"));
  dataDir_.unset();
  Platform::setPreferencePath(sub("pref"));
  // This desktop keeps its rules.
  EXPECT_EQ(Platform::persistentDataPath(), sub("xdg/sharkhunt"));
  // A phone takes the preference path, unless the data directory is given.
  Platform::setKind(PlatformKind::Android);
  Platform::setPreferencePath(sub("pref"));
  EXPECT_EQ(Platform::persistentDataPath(), sub("pref"));
  dataDir_.set(sub("env"));
  Platform::setPreferencePath(sub("pref"));
  EXPECT_EQ(Platform::persistentDataPath(), sub("env"));
  Platform::setPersistentDataPath(sub("cli"));
  Platform::setPreferencePath(sub("pref"));
  EXPECT_EQ(Platform::persistentDataPath(), sub("cli"));
  // No preference path known: the home folder's rules as before.
  Platform::reset();
  dataDir_.unset();
  Platform::setKind(PlatformKind::Android);
  EXPECT_EQ(Platform::persistentDataPath(), sub("xdg/sharkhunt"));
}

TEST_F(PlatformLayer, ABackendOpenerGetsOnlyCheckedAddressesAndItsFailureIsReported) {
  std::vector<std::string> opened;
  bool works = true;
  Platform::setUrlOpener([&](const std::string& url, std::string& error) {
    opened.push_back(url);
    if (!works) error = "no handler";
    return works;
  });
  Platform::setOpenUrlEnabled(true);
  LogCapture log;
  EXPECT_TRUE(Platform::openUrl("https://example.com/a b;x"));
  EXPECT_FALSE(Platform::openUrl("file:///etc/passwd"));
  EXPECT_FALSE(Platform::openUrl("https://example.com/\n"));
  works = false;
  EXPECT_FALSE(Platform::openUrl("mailto:help@example.com"));
  Platform::setOpenUrlEnabled(false);
  EXPECT_TRUE(Platform::openUrl("market://details?id=a.b"));  // off: recorded only
  Platform::setUrlOpener({});
  EXPECT_EQ(opened, (std::vector<std::string>{"https://example.com/a b;x", "mailto:help@example.com"}));
  EXPECT_TRUE(log.contains("cannot open mailto:help@example.com: no handler"));
}
