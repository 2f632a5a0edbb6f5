// Fuzz target: the icon bundle (a zip of PNG images). Any bytes are read within the bundle's
// limits or refused with a reason, never a crash; what is read holds only images within the
// size limits.
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "engine/log.h"
#include "engine/services/bundle.h"
#include "engine/ui.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  eng::Log::setLevel(eng::LogLevel::Error);
  const std::vector<uint8_t> bytes(data, data + size);
  std::string error;
  const auto bundle = eng::AssetBundle::fromBytes(bytes, error);
  if (!bundle) {
    if (error.empty()) std::abort();  // a refusal always says why
    return 0;
  }
  if (static_cast<int>(bundle->names().size()) > eng::AssetBundle::maxEntries) std::abort();
  for (const auto& name : bundle->names()) {
    const auto sprite = bundle->sprite(name);
    if (!sprite || sprite->width < 1 || sprite->height < 1 ||
        sprite->width > eng::AssetBundle::maxImageSide || sprite->height > eng::AssetBundle::maxImageSide ||
        sprite->pixels.size() != static_cast<std::size_t>(sprite->width) * sprite->height * 4)
      std::abort();
  }
  return 0;
}
