#pragma once
// The engine loop. One frame: input -> physics steps (fixed 0.02 s scaled by the time scale;
// contacts) -> pending starts -> updates -> resumed timed sequences -> animators (events fire)
// -> UI pass -> render -> deferred removals and scene load.
#include <memory>
#include <string>

namespace eng {

// What draws, plays and reads the engine's model. The headless backend keeps everything as
// data; the window backend opens a window, a GL context and an audio device.
class Backend {
 public:
  virtual ~Backend() = default;
  // Reads window and device events into Input and the application events; false on quit.
  virtual bool pollEvents() { return true; }
  // Seconds the last frame took (headless: the fixed step).
  virtual double frameSeconds() = 0;
  virtual void render() {}
  virtual void present() {}
  virtual bool headless() const { return true; }
  // Writes the last rendered frame as a PNG; false (with a log line) when it cannot.
  virtual bool writeScreenshot(const std::string& /*file*/) { return false; }
};

class HeadlessBackend final : public Backend {
 public:
  explicit HeadlessBackend(double fps = 60.0) : step_(fps > 0 ? 1.0 / fps : 1.0 / 60.0) {}
  double frameSeconds() override { return step_; }

 private:
  double step_;
};

class Engine {
 public:
  static void setBackend(std::unique_ptr<Backend> b);
  static Backend* backend();
  // Runs one frame. Returns false once quit was requested.
  static bool frame();
  static void frames(int n);
  static void requestQuit() { quit_ = true; }
  static bool quitRequested() { return quit_; }

  // Application events, from the backend or a script.
  static void applicationPause(bool paused);
  static void applicationFocus(bool focused);
  static void applicationQuit();

  // Clears the world, the scheduler, time, input and every subsystem: a fresh engine.
  static void reset();

 private:
  static inline bool quit_ = false;
  static inline double physicsAccumulator_ = 0;
};

// Per-frame hooks of the subsystems, called by the loop; each lives with its subsystem.
namespace systems {
void physicsStep(float dt);      // physics.cpp: bodies, controllers, contacts
void animatorsUpdate(float dt);  // animator.cpp: state machines, events, clip players
void uiPass();                   // ui.cpp: hit testing, presses, 3D presses
void audioUpdate(float dt);      // audio.cpp: playback positions
void particlesUpdate(float dt);  // render.cpp: particle effects
}  // namespace systems

}  // namespace eng
