// Fuzz target: the command line, one argument a line. Parsing never crashes, and a command
// line that is accepted holds only values within their ranges.
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "app/App.h"
#include "engine/settings.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::vector<std::string> args{"sharkhunt"};
  std::string arg;
  for (size_t i = 0; i < size && args.size() < 40; ++i) {
    if (data[i] == '\n') {
      args.push_back(arg);
      arg.clear();
    } else {
      arg += static_cast<char>(data[i]);
    }
  }
  if (!arg.empty()) args.push_back(arg);
  std::vector<const char*> argv;
  for (const std::string& a : args) argv.push_back(a.c_str());
  Options o;
  std::string message;
  const int code = parseCommandLine(static_cast<int>(argv.size()), argv.data(), o, message);
  if (code == -1) {
    const bool sane = o.frames >= -1 && o.frames <= Options::maxFrames && std::isfinite(o.fps) &&
                      o.fps >= 1 && o.fps <= 1000 && o.scene >= 0 && o.scene <= 9 && o.seed >= -1;
    if (!sane) std::abort();
    for (const auto& [key, value] : o.settings)
      if (!eng::Settings::validKey(key)) std::abort();
  } else if (code != 0 && code != 2) {
    std::abort();
  } else if (message.empty()) {
    std::abort();  // help or a usage error always says something
  }
  return 0;
}
