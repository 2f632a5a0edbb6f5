#pragma once
// The fixed-step clock of window and browser runs: the game steps a fixed 60 times a second
// of wall time whatever the display's refresh, and draws at most once per step. The frame
// budget, the game's random draws and every other per-frame count then mean the same on every
// display, and a run can be replayed step for step.
//
// Two ways to drive it, both with the same book-keeping:
//  - a loop that runs one step a call (the desktop window, scripts and the bot): step, then
//    drawNow() says whether to draw (the display is due, or too many steps went undrawn);
//    after the draw, elapse() the wall time and wait untilDue() before the next step;
//  - an animation-frame callback (the browser): stepsFor(elapsed) steps, then one draw.
namespace eng {

class StepPacer {
 public:
  static constexpr double defaultStep = 1.0 / 60.0;
  // A display slower than 60 / maxStepsPerDraw frames a second (or a stall) slows the game
  // down rather than running ever more steps to catch up.
  static constexpr int defaultMaxStepsPerDraw = 4;

  explicit StepPacer(double step = defaultStep, int maxStepsPerDraw = defaultMaxStepsPerDraw);

  double step() const { return step_; }
  int maxStepsPerDraw() const { return maxSteps_; }
  // Wall time that has passed since the last call.
  void elapse(double seconds);
  // A step is owed: the wall clock is a step or more ahead of the game.
  bool stepDue() const { return owed_ >= step_; }
  // Seconds of wall time until the next step is owed (0 when it already is).
  double untilDue() const { return stepDue() ? 0.0 : step_ - owed_; }
  // One step was run.
  void stepped();
  // After a step: draw now, unless another step is owed and the cap allows one more undrawn.
  bool drawNow() const { return !stepDue() || sinceDraw_ >= maxSteps_; }
  // A frame was drawn. What is still owed beyond one step is let go.
  void drew();
  // Animation-frame form: the wall time since the last frame, then the steps to run before
  // this frame's draw (0 when no step is due yet; at most the cap).
  int stepsFor(double elapsedSeconds);

  // Counts for the run's summary line.
  long long steps() const { return steps_; }
  long long draws() const { return draws_; }
  double wallSeconds() const { return wall_; }

 private:
  double step_;
  int maxSteps_;
  double owed_ = 0;  // wall time not yet stepped; negative right after a step ran early
  int sinceDraw_ = 0;
  long long steps_ = 0, draws_ = 0;
  double wall_ = 0;
};

}  // namespace eng
