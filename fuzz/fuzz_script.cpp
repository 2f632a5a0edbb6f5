// Fuzz target: the script parser, which checks every line before a script runs. Whatever
// the text, parsing ends with lines that fit their commands or with an error, never a crash.
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "app/Script.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string text(reinterpret_cast<const char*>(data), size);
  std::vector<ScriptLine> lines;
  std::string error;
  if (parseScript(text, lines, error)) {
    for (const ScriptLine& l : lines) {
      const ScriptCommand* c = findScriptCommand(l.words.at(0));
      if (!c || l.words.size() - 1 < c->minArgs || l.words.size() - 1 > c->maxArgs) std::abort();
    }
  } else if (error.empty()) {
    std::abort();  // a refused script always says why
  }
  return 0;
}
