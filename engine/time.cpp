/*
 * Advances the game clocks once per frame and switches deltaTime between frame and fixed steps.
 */
#include "engine/time.h"

#include <algorithm>

namespace eng {

void Time::advance(double realDelta) {
  if (realDelta < 0) realDelta = 0;
  realtime_ += realDelta;
  // realtime_ already took the full value: at scale 1, a 0.5 s frame adds 0.5 there but about
  // 0.333 to time_.
  unscaledDelta_ = static_cast<float>(std::min(realDelta, static_cast<double>(maxDelta)));
  unscaledTime_ += unscaledDelta_;
  frameDelta_ = unscaledDelta_ * scale_;
  delta_ = frameDelta_;
  time_ += delta_;
  ++frames_;
}

void Time::enterFixedStep(bool on) { delta_ = on ? fixedDelta_ : frameDelta_; }

void Time::reset() {
  delta_ = unscaledDelta_ = frameDelta_ = 0.f;
  fixedDelta_ = 0.02f;
  scale_ = 1.f;
  time_ = unscaledTime_ = realtime_ = 0;
  frames_ = 0;
}

}  // namespace eng
