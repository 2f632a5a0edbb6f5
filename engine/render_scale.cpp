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

void FrameRateScaleController::setFloor(float floor) {
  floor_ = quantizeRenderScale(floor == floor ? floor : RenderScaleController::defaultFloor,
                               RenderScaleController::lowestFloor);
  if (scale_ < floor_) scale_ = floor_;
}

bool FrameRateScaleController::frame(double seconds, double periodSeconds) {
  if (!(seconds >= 0.0) || !(periodSeconds > 0.0)) return false;
  if (seconds > 0.5) return false;  // a load, a stall: says nothing of the drawing
  samples_[count_++] = seconds;
  if (seconds > periodSeconds * lateAbove) ++late_;
  // A step up that does not hold is taken back as soon as that shows, not a window later.
  const bool failedTrial = tried_ > 0.f && late_ > window / 10;
  if (count_ < window && !failedTrial) return false;
  const int late = late_;
  count_ = late_ = 0;
  float next = scale_;
  if (late > window / 10) {
    calm_ = 0;
    if (tried_ > 0.f) {
      // The last step up did not hold: back, and wait twice as long before the next try.
      next = tried_;
      patience_ = std::min(patience_ * 2, 60);
    } else {
      // The time most frames stay within, against the period: what the pixels must shrink by.
      std::nth_element(samples_, samples_ + window * 8 / 10, samples_ + window);
      const double load = samples_[window * 8 / 10] / periodSeconds;
      next = scale_ * static_cast<float>(std::sqrt(0.8 / std::max(load, 1.0)));
      next = std::min(quantizeRenderScale(next, floor_), scale_ - RenderScaleController::step);
    }
    tried_ = 0.f;
  } else if (late == 0) {
    tried_ = 0.f;
    if (++calm_ >= patience_ && scale_ < RenderScaleController::ceiling) {
      calm_ = 0;
      tried_ = scale_;
      next = scale_ + RenderScaleController::step;
    }
  } else {
    calm_ = 0;
    tried_ = 0.f;
  }
  next = quantizeRenderScale(next, floor_);
  if (next == scale_) return false;
  scale_ = next;
  return true;
}

}  // namespace eng
