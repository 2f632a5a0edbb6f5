#pragma once
// The canvas that the UI and the cameras share: reference pixels (1280 x 720) widened or
// heightened to the screen's aspect, so a 16:9 screen gives exactly 1280 x 720. Origin at the
// bottom left, y up, like touches. Sits below both ui and render; reads the platform's
// screen size.
#include <glm/vec2.hpp>

namespace eng {

class Screen {
 public:
  static constexpr glm::vec2 referenceResolution{1280.f, 720.f};
  // Screen pixels per canvas pixel (1 when the screen size is unknown).
  static float canvasScale();
  // Canvas size in canvas pixels for the current screen.
  static glm::vec2 canvasSize();
};

}  // namespace eng
