// Fuzz target: the settings file. Any bytes on disk open without a crash; every value read
// has a key the store accepts; what is read survives a save and a fresh open unchanged.
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>

#include "engine/log.h"
#include "engine/settings.h"

namespace {
std::string file() {
  static const std::string f = (std::filesystem::temp_directory_path() /
                                ("sharkhunt-fuzz-settings-" + std::to_string(::getpid()) + ".txt"))
                                   .string();
  return f;
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  eng::Log::setLevel(eng::LogLevel::Error);
  const std::string path = file();
  std::ofstream(path, std::ios::binary | std::ios::trunc)
      .write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
  eng::Settings::reset();
  eng::Settings::open(path);
  const std::map<std::string, int> read = eng::Settings::all();
  for (const auto& [key, value] : read)
    if (!eng::Settings::validKey(key)) std::abort();
  if (!eng::Settings::save()) std::abort();
  eng::Settings::reset();
  eng::Settings::open(path);
  if (eng::Settings::all() != read) std::abort();
  eng::Settings::reset();
  std::error_code ec;
  std::filesystem::remove(path, ec);
  std::filesystem::remove(path + ".bad", ec);
  return 0;
}
