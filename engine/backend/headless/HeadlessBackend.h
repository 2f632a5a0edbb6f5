#pragma once
// The backend without a window or a device, for tests, benchmarks and --headless runs:
// fixed frame steps at a chosen rate, nothing drawn or played. The engine's model already
// keeps everything as data, so every behaviour can be checked without a display.
#include "engine/engine.h"

namespace eng {

class HeadlessBackend final : public Backend {
 public:
  explicit HeadlessBackend(double fps = 60.0) : step_(fps > 0 ? 1.0 / fps : 1.0 / 60.0) {}
  double frameSeconds() override { return step_; }

 private:
  double step_;
};

}  // namespace eng
