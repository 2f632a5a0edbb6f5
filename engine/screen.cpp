/*
 * Derives the canvas from the platform's screen size, read afresh on each call, so nothing is
 * cached across a resize.
 */
#include "engine/screen.h"

#include <algorithm>

#include "engine/platform.h"

namespace eng {

float Screen::canvasScale() {
  const float w = static_cast<float>(Platform::screenWidth()),
              h = static_cast<float>(Platform::screenHeight());
  if (w <= 0.f || h <= 0.f) return 1.f;
  // The smaller ratio wins: 1920 x 1440 gives min(1.5, 2) = 1.5 and a canvas of 1280 x 960.
  return std::min(w / referenceResolution.x, h / referenceResolution.y);
}

glm::vec2 Screen::canvasSize() {
  const float w = static_cast<float>(Platform::screenWidth()),
              h = static_cast<float>(Platform::screenHeight());
  if (w <= 0.f || h <= 0.f) return referenceResolution;
  const float s = canvasScale();
  return glm::vec2(w / s, h / s);
}

}  // namespace eng
