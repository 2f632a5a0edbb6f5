// What the build packages: the version, the data beside the program (the game database, the
// font with its licence, the icon in every menu size), the window's module that only a window
// run loads, and the clear word of an installation whose font or window module is missing.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "engine/platform.h"
#include "tests/binary_run.h"

namespace {

namespace fs = std::filesystem;

const fs::path kBuild = fs::path(SH_BIN_DIR).parent_path();

// Width and height from a PNG's header; false when the file is no PNG.
bool pngSize(const fs::path& file, uint32_t& w, uint32_t& h) {
  std::ifstream in(file, std::ios::binary);
  unsigned char head[24] = {};
  in.read(reinterpret_cast<char*>(head), sizeof head);
  if (in.gcount() != sizeof head || head[0] != 0x89 || head[1] != 'P' || head[2] != 'N' || head[3] != 'G')
    return false;
  const auto be = [&](int at) {
    return (uint32_t{head[at]} << 24) | (uint32_t{head[at + 1]} << 16) | (uint32_t{head[at + 2]} << 8) |
           uint32_t{head[at + 3]};
  };
  w = be(16), h = be(20);
  return true;
}

class Packaging : public bintest::BinaryRun {};

TEST_F(Packaging, VersionIsTheProjectsVersionAndHelpOffersIt) {
  EXPECT_EQ(runArgs("--version"), 0) << output_;
  EXPECT_EQ(output_, std::string("sharkhunt ") + SH_VERSION + "\n");
  EXPECT_EQ(runArgs("--help"), 0);
  EXPECT_NE(output_.find("--version"), std::string::npos) << output_;
}

TEST_F(Packaging, TheDataBesideTheProgramHoldsTheDatabaseTheFontAndTheIcons) {
  const fs::path data = kBuild / "share/sharkhunt";
  for (const char* name : {"Velmorra", "DejaVuSans.ttf", "DejaVuSans-Bold.ttf", "DejaVuSans-LICENSE"}) {
    SCOPED_TRACE(name);
    std::error_code ec;
    EXPECT_TRUE(fs::is_regular_file(data / name));
    EXPECT_GT(fs::file_size(data / name, ec), 0u);
  }
  std::ifstream licence(data / "DejaVuSans-LICENSE");
  const std::string text((std::istreambuf_iterator<char>(licence)), std::istreambuf_iterator<char>());
  EXPECT_NE(text.find("Bitstream"), std::string::npos);

  uint32_t w = 0, h = 0;
  ASSERT_TRUE(pngSize(data / "sharkhunt.png", w, h));  // the window's icon
  EXPECT_EQ(w, 128u);
  EXPECT_EQ(h, 128u);
  for (uint32_t size : {16u, 22u, 24u, 32u, 48u, 64u, 128u, 256u, 512u}) {
    SCOPED_TRACE(size);
    const std::string dir = std::to_string(size) + "x" + std::to_string(size);
    ASSERT_TRUE(pngSize(kBuild / "icons/hicolor" / dir / "apps/sharkhunt.png", w, h));
    EXPECT_EQ(w, size);
    EXPECT_EQ(h, size);
  }
}

#ifdef SH_HAVE_SDL
// An installation without its font opens no window and says what is missing, not that there
// is no display.
TEST_F(Packaging, AMissingFontIsSaidAsSuchNotAsNoDisplay) {
  std::string prefix;
  if (!std::getenv("DISPLAY")) {
    if (std::system("command -v xvfb-run >/dev/null 2>&1") != 0) GTEST_SKIP() << "no display and no xvfb-run";
    prefix = "xvfb-run -a -s '-screen 0 640x480x24' ";
  }
  const fs::path install = dir_ / "install";
  fs::create_directories(install);
  fs::copy_file(kBuild / "share/sharkhunt/Velmorra", install / "Velmorra");
  const std::string cmd = prefix + "env SHARKHUNT_INSTALL_DIR=" + install.string() + " " + SH_BIN_DIR +
                          "/sharkhunt --frames 2 --data-dir " + (dir_ / "data").string() + " >" +
                          (dir_ / "out.txt").string() + " 2>&1";
  const int raw = std::system(cmd.c_str());
  std::ifstream in(dir_ / "out.txt");
  const std::string out((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  ASSERT_TRUE(WIFEXITED(raw));
  if (out.find("no display available") != std::string::npos && out.find("font") == std::string::npos)
    GTEST_SKIP() << "no window could be opened here: " << out;
  EXPECT_EQ(WEXITSTATUS(raw), 1) << out;
  EXPECT_NE(out.find("the game's font is missing"), std::string::npos) << out;
  EXPECT_NE(out.find((install / "DejaVuSans.ttf").string()), std::string::npos) << out;
  EXPECT_EQ(out.find("no display available"), std::string::npos) << out;
}
#endif

#ifdef SH_WINDOW_MODULE
// The loader's own account of what it maps (glibc's LD_DEBUG=libs) for `sharkhunt ARGS`.
std::string loadedLibraries(const fs::path& dir, const std::string& args) {
  const fs::path out = dir / "libs.txt";
  const std::string cmd =
      "env LD_DEBUG=libs " + std::string(SH_BIN_DIR) + "/sharkhunt " + args + " >" + out.string() + " 2>&1";
  EXPECT_EQ(std::system(cmd.c_str()), 0);
  std::ifstream in(out);
  return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

// A headless run (a test's, a bot's, a soak's) maps none of SDL's, the display's or the GL
// driver's libraries; they come with the window's module, for a window run.
TEST_F(Packaging, AHeadlessRunLoadsNoWindowLibrary) {
  const std::string libs =
      loadedLibraries(dir_, "--headless --frames 2 --log-level error --data-dir " + (dir_ / "data").string());
  ASSERT_NE(libs.find("calling init: "), std::string::npos) << "the loader said nothing: " << libs;
  ASSERT_NE(libs.find("libsqlite3"), std::string::npos) << libs;
  for (const char* window : {"libSDL2", "libX11", "libGL", "libEGL", "sharkhunt-window"})
    EXPECT_EQ(libs.find(window), std::string::npos) << window << " was loaded by a headless run";
  EXPECT_TRUE(fs::is_regular_file(kBuild / "lib/sharkhunt/sharkhunt-window.so"));
}

// A program without its window module beside it says so (not that there is no display) and
// still runs headless.
TEST_F(Packaging, AMissingWindowModuleIsSaidAsSuchAndHeadlessStillRuns) {
  const fs::path alone = dir_ / "alone/bin";
  fs::create_directories(alone);
  fs::copy_file(kBuild / "bin/sharkhunt", alone / "sharkhunt");
  const std::string run = "env SHARKHUNT_INSTALL_DIR=" + (kBuild / "share/sharkhunt").string() + " " +
                          (alone / "sharkhunt").string() + " --frames 2 --log-level error --data-dir " +
                          (dir_ / "data").string();
  const fs::path out = dir_ / "out.txt";
  const int raw = std::system((run + " >" + out.string() + " 2>&1").c_str());
  std::ifstream in(out);
  const std::string said((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  ASSERT_TRUE(WIFEXITED(raw));
  EXPECT_EQ(WEXITSTATUS(raw), 1) << said;
  EXPECT_NE(said.find("the window's module cannot be loaded"), std::string::npos) << said;
  EXPECT_NE(said.find("lib/sharkhunt/sharkhunt-window.so"), std::string::npos) << said;
  EXPECT_EQ(said.find("no display available"), std::string::npos) << said;
  EXPECT_EQ(std::system((run + " --headless >" + out.string() + " 2>&1").c_str()), 0);
}
#endif

}  // namespace
