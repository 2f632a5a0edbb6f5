#pragma once
// The sharkhunt program: command line, backend choice, the first scene, the script and the
// state snapshot. Returns the exit status (0 done, 1 run-time failure, 2 usage error,
// 3 a script expectation failed).
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "app/Script.h"
#include "engine/log.h"

// What the command line asks for, checked whole (the script read and parsed too) before
// anything runs.
struct Options {
  // A run longer than this is a mistake, not a soak: about 19 days of play at 60 fps.
  static constexpr long long maxFrames = maxScriptFrames;

  bool headless = false;
  long long frames = -1;
  double fps = 60.0;
  bool fpsGiven = false;  // a window run then steps 1 / fps a frame too
  long long seed = -1;
  std::string dataDir;
  std::vector<std::string> sets;
  std::vector<std::pair<std::string, int>> settings;  // --set, checked
  int scene = 0;
  std::string script;
  std::vector<ScriptLine> lines;  // the script, parsed
  std::string stateJson;
  bool traceSql = false;
  std::string logLevel = "info";
  eng::LogLevel level = eng::LogLevel::Info;
  std::string screenshot;
  // --window WxH: the window's size in pixels (the phone's 2400x1080 fits a desktop).
  static constexpr int minWindowSide = 240, maxWindowSide = 7680;
  std::string window;
  int windowWidth = 1280, windowHeight = 720;
  bool autoplay = false;
  bool listControls = false;  // print the controls after the first frame
  std::string record;         // --record FILE: write the run's inputs step by step
  std::string replay;         // --replay FILE: play a recorded run back
};

// Parses and checks the command line. -1 when the run may go on; otherwise the exit status
// (0 after --help, 2 for a usage error) with what to print in `message`.
int parseCommandLine(int argc, const char* const* argv, Options& options, std::string& message);

namespace eng {
class Backend;
struct WindowOptions;
enum class WindowFailure;
}  // namespace eng

// How this program opens its window (its main says: the front-end linked in, or loaded as a
// module for window runs only). Without one a run that asks for the window says that this
// build has none.
using WindowOpener = std::unique_ptr<eng::Backend> (*)(const eng::WindowOptions& options, std::string& error,
                                                       eng::WindowFailure* failure);
void setWindowOpener(WindowOpener opener);

int runSharkHunt(int argc, char** argv);
