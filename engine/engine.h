#pragma once
// The engine loop. One frame: input -> physics steps (fixed 0.02 s scaled by the time scale;
// contacts) -> pending starts -> updates -> resumed timed sequences -> animators (events fire)
// -> UI pass -> render -> deferred removals and scene load.
#include <memory>
#include <span>
#include <string>

namespace eng {

class StepPacer;

// What draws, plays and reads the engine's model. The backends live in engine/backend/: the
// headless one keeps everything as data, the window one opens a window, a GL context and an
// audio device. Until one is set, the engine steps 1/60 s a frame and draws nothing.
class Backend {
 public:
  virtual ~Backend() = default;
  // Reads window and device events into Input and the application events; false on quit.
  virtual bool pollEvents() { return true; }
  // Seconds of game time one frame steps: headless, 1 / --fps; a window, a fixed 1/60
  // whatever the display's refresh.
  virtual double frameSeconds() { return 1.0 / 60.0; }
  // Whether frames keep to the wall clock (a window): Engine::frame then draws only when the
  // display is due and waits until the next step is (see engine/pacing.h).
  virtual bool pacedToDisplay() const { return false; }
  // Paced backends: wall seconds since the last call, and a wait of so many seconds.
  virtual double elapsedSeconds() { return frameSeconds(); }
  virtual void waitSeconds(double /*seconds*/) {}
  virtual void render() {}
  virtual void present() {}
  virtual bool headless() const { return true; }
  // The desktop's full-screen key (F11): the window goes full screen or back; false when
  // there is no window to do it with.
  virtual bool toggleFullScreen() { return false; }
  // Writes the last rendered frame as a PNG; false (with a log line) when it cannot.
  virtual bool writeScreenshot(const std::string& /*file*/) { return false; }
};

// Where in the frame a subsystem runs: at the start (after the clock), in each fixed
// physics step (after the fixed updates), after the updates, after the late updates, or at
// the end (after render and the deferred removals).
enum class FramePhase { Start, FixedStep, AfterUpdates, AfterLateUpdates, End };

// Which clock's delta a subsystem's update receives.
enum class FrameClock { Scaled, Unscaled, Fixed };

// One subsystem of the loop: the frame walks the table in order, phase by phase, and a
// fresh engine resets every entry that has a reset.
// What a recorder or a replay sees of the loop: the moment before each step applies its
// input (the step's number is Time::frameCount()), and each application event before it is
// sent. An event that `applicationEvent` declines is not sent (a replay plays the recorded
// ones instead of the window's).
enum class AppEvent { Pause, Resume, FocusLost, FocusGained, Quit };
class StepTap {
 public:
  virtual ~StepTap() = default;
  virtual void beforeStep() = 0;
  virtual bool applicationEvent(AppEvent e) = 0;
};

struct Subsystem {
  const char* name;
  FramePhase phase;
  FrameClock clock;
  void (*update)(float dt);
  void (*reset)();
};

class Engine {
 public:
  static void setBackend(std::unique_ptr<Backend> b);
  static Backend* backend();
  // Runs one frame: the backend's events, one game step, and the drawing (a paced backend
  // draws when the display is due and then waits for the next step's time). Returns false
  // once quit was requested.
  static bool frame();
  // The recorder or replay of this run (null: none). Not owned.
  static void setStepTap(StepTap* tap);
  static StepTap* stepTap();
  // The wall clock against the steps of a paced backend's run (steps, draws, wall time).
  static const StepPacer& pacing();
  static void frames(int n);
  static void requestQuit();
  static bool quitRequested();

  // Application events, from the backend or a script (offered to the step tap first).
  static void applicationPause(bool paused);
  static void applicationFocus(bool focused);
  static void applicationQuit();
  // True once applicationQuit has told the components in this engine's life, so a run that
  // ends after a quit the game asked for itself still sends the event exactly once.
  static bool applicationQuitSent();

  // Clears the world, time and every subsystem: a fresh engine.
  static void reset();

  // The subsystems in frame order.
  static std::span<const Subsystem> subsystems();
};

}  // namespace eng
