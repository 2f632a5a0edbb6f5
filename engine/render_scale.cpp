#include "engine/render_scale.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace eng {

float quantizeRenderScale(float scale, float floor) {
  if (!(scale == scale)) return RenderScaleController::ceiling;  // NaN
  const float c = std::clamp(scale, floor, RenderScaleController::ceiling);
  return std::round(c / RenderScaleController::step) * RenderScaleController::step;
}

float defaultRenderScaleFloor(const char* glRenderer) {
  if (!glRenderer) return RenderScaleController::defaultFloor;
  for (const char* software : {"llvmpipe", "softpipe", "SwiftShader", "swiftshader", "Software Rasterizer"})
    if (std::strstr(glRenderer, software)) return RenderScaleController::softwareFloor;
  return RenderScaleController::defaultFloor;
}

float renderScaleFloorFor(int settingPercent, const char* glRenderer) {
  if (settingPercent <= 0) return defaultRenderScaleFloor(glRenderer);
  return quantizeRenderScale(static_cast<float>(settingPercent) / 100.f, RenderScaleController::lowestFloor);
}

bool upscalesNearest(float scale) { return scale <= 0.5f + 1e-4f; }

void RenderScaleController::setPinnedPercent(int percent) {
  const bool pin = percent > 0;
  const float s = pin ? quantizeRenderScale(static_cast<float>(percent) / 100.f, lowestFloor) : scale_;
  if (pin == pinned_ && (!pin || s == scale_)) return;
  pinned_ = pin;
  scale_ = pin ? s : ceiling;  // chosen by the game again: start from the full picture
  count_ = 0;
}

void RenderScaleController::setFloor(float floor) {
  floor_ = quantizeRenderScale(floor == floor ? floor : defaultFloor, lowestFloor);
  if (!pinned_ && scale_ < floor_) {
    scale_ = floor_;
    count_ = 0;
  }
}

bool RenderScaleController::drew(double drawSeconds, double budgetSeconds) {
  if (pinned_ || !(drawSeconds >= 0.0) || !(budgetSeconds > 0.0)) return false;
  samples_[count_++] = drawSeconds;
  if (count_ < window) return false;
  count_ = 0;
  // The draw time most draws stay under (the fifth slowest of thirty): a single stall from
  // elsewhere does not lower the scale, a steady miss does.
  std::nth_element(samples_, samples_ + window - 5, samples_ + window);
  const double t = samples_[window - 5];
  const double load = t / budgetSeconds;
  // Cost model: all of the draw time scales with the pixels (the area, scale squared). It
  // overstates what a step up costs (part of a draw is fixed), so raising stays cautious.
  float next = scale_;
  if (load > lowerAbove) {
    next = scale_ * static_cast<float>(std::sqrt(raiseBelow / load));
    next = std::min(quantizeRenderScale(next, floor_), scale_ - step);
  } else if (scale_ < ceiling) {
    const float up = scale_ + step;
    const double expected = load * (up * up) / (scale_ * scale_);
    if (expected < raiseBelow) next = up;
  }
  next = quantizeRenderScale(next, floor_);
  if (next == scale_) return false;
  scale_ = next;
  return true;
}

}  // namespace eng
