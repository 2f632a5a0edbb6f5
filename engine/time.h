#pragma once
// Game time. The frame delta is scaled by the global time scale and clamped at 1/3 s; a time
// scale of 0 holds scaled waits and physics steps.
#include <cstdint>

namespace eng {

class Time {
 public:
  static float deltaTime() { return delta_; }
  static float unscaledDeltaTime() { return unscaledDelta_; }
  static float fixedDeltaTime() { return fixedDelta_; }
  static double time() { return time_; }                      // scaled seconds since start-up
  static double unscaledTime() { return unscaledTime_; }      // unscaled seconds of frames
  static double realtimeSinceStartup() { return realtime_; }  // real clock (headless: steps)
  static uint64_t frameCount() { return frames_; }
  static float timeScale() { return scale_; }
  static void setTimeScale(float s) { scale_ = s < 0.f ? 0.f : s; }
  static constexpr float maxDelta = 1.f / 3.f;

  // Engine loop: begin a frame that lasted `realDelta` seconds.
  static void advance(double realDelta);
  static void setFixedDeltaTime(float f) { fixedDelta_ = f; }
  // Fixed step in progress: deltaTime reads the fixed step.
  static void enterFixedStep(bool on);
  static void reset();

 private:
  static inline float delta_ = 0.f, unscaledDelta_ = 0.f, fixedDelta_ = 0.02f, scale_ = 1.f;
  static inline float frameDelta_ = 0.f;
  static inline double time_ = 0, unscaledTime_ = 0, realtime_ = 0;
  static inline uint64_t frames_ = 0;
};

}  // namespace eng
