// The fixed-step clock of window and browser runs, against displays of several refresh
// rates simulated in wall time: 60 steps a second whatever the display, at most one draw a
// step, several steps a draw on a slow display (up to the cap), and a stall not caught up.
#include "engine/pacing.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

using eng::StepPacer;

struct Counts {
  long long steps = 0, draws = 0;
};

// The desktop loop of Engine::frame: a step a call; a draw waits for the display's next
// refresh (vsync), then the loop waits until the next step is due.
Counts stepDriven(double hz, double seconds, double stallAt = -1, double stall = 0) {
  StepPacer p;
  const double period = 1.0 / hz;
  double t = 0;
  Counts r;
  bool stalled = false;
  while (t < seconds) {
    p.stepped();
    ++r.steps;
    if (!p.drawNow()) continue;
    const double before = t;
    t = (std::floor(t / period + 1e-9) + 1) * period;  // the swap waits for the next refresh
    if (!stalled && stallAt >= 0 && t >= stallAt) t += stall, stalled = true;
    p.drew();
    ++r.draws;
    p.elapse(t - before);
    if (!p.stepDue()) {
      const double wait = p.untilDue();
      t += wait;
      p.elapse(wait);
    }
  }
  return r;
}

// The browser's: an animation frame a refresh, the steps due run before its draw.
Counts frameDriven(double hz, double seconds) {
  StepPacer p;
  Counts r;
  const double period = 1.0 / hz;
  for (double t = period; t <= seconds + 1e-9; t += period) {
    const int n = p.stepsFor(period);
    EXPECT_LE(n, p.maxStepsPerDraw());
    r.steps += n;
    if (n > 0) ++r.draws;
  }
  return r;
}

TEST(StepPacer, StepsSixtyTimesASecondOnEveryDisplayAndDrawsAtMostOncePerStep) {
  for (const double hz : {24.0, 30.0, 59.94, 60.0, 75.0, 120.0, 144.0, 240.0}) {
    SCOPED_TRACE(std::to_string(hz) + " Hz");
    for (const Counts r : {stepDriven(hz, 10), frameDriven(hz, 10)}) {
      EXPECT_NEAR(static_cast<double>(r.steps), 600.0, 3.0);
      EXPECT_LE(r.draws, r.steps);
      EXPECT_LE(static_cast<double>(r.draws), std::min(hz, 60.0) * 10 + 2) << "at most a draw a refresh";
      EXPECT_GE(static_cast<double>(r.draws), std::min(hz, 60.0) * 10 * 0.9)
          << "a draw every refresh that has a step";
    }
  }
}

TEST(StepPacer, ADisplayTooSlowForTheCapSlowsTheGameDownInsteadOfPilingUpSteps) {
  // 10 Hz: at most 4 steps a draw, so 40 steps a second, not 60.
  const Counts r = stepDriven(10, 10);
  EXPECT_NEAR(static_cast<double>(r.steps), 400.0, 5.0);
  EXPECT_NEAR(static_cast<double>(r.draws), 100.0, 2.0);
}

TEST(StepPacer, AStallIsNotCaughtUpStepByStep) {
  const Counts smooth = stepDriven(60, 4);
  const Counts stalled = stepDriven(60, 4, 1.0, 2.0);  // two seconds frozen in the middle
  // The stall costs its two seconds of steps (but for a cap's worth): no 120-step burst.
  EXPECT_NEAR(static_cast<double>(stalled.steps), static_cast<double>(smooth.steps) - 120, 6.0);
}

}  // namespace
