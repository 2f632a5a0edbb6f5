#include "engine/pacing.h"

#include <algorithm>

namespace eng {

StepPacer::StepPacer(double step, int maxStepsPerDraw)
    : step_(step > 0 ? step : defaultStep), maxSteps_(std::max(1, maxStepsPerDraw)) {}

void StepPacer::elapse(double seconds) {
  if (seconds <= 0) return;
  owed_ += seconds;
  wall_ += seconds;
  // A long stall (a debugger, a dragged window) is not caught up step by step.
  owed_ = std::min(owed_, step_ * (maxSteps_ + 1));
}

void StepPacer::stepped() {
  owed_ -= step_;
  ++sinceDraw_;
  ++steps_;
}

void StepPacer::drew() {
  if (sinceDraw_ >= maxSteps_) owed_ = std::min(owed_, step_);
  sinceDraw_ = 0;
  ++draws_;
}

int StepPacer::stepsFor(double elapsedSeconds) {
  elapse(elapsedSeconds);
  int n = 0;
  while (stepDue() && n < maxSteps_) {
    owed_ -= step_;
    ++n;
  }
  if (stepDue()) owed_ = std::min(owed_, step_);
  steps_ += n;
  if (n > 0) ++draws_;
  return n;
}

}  // namespace eng
