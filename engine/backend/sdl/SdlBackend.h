#pragma once
// The window front-end: an SDL2 window with an OpenGL ES 3.0 context, the renderer of the
// engine's render model and UI, the audio mixer, and the mapping of mouse, touch, keys and
// window events to the engine's input and application events.
#include <memory>
#include <string>

#include "engine/engine.h"
#include "engine/render_scale.h"

namespace eng {

struct WindowOptions {
  int width = 1280;
  int height = 720;
  bool vsync = true;
  bool audio = true;
  // Frames end on the display's schedule (a sleep when vsync does not wait). Off, a frame
  // ends at its swap: for benchmarks that time the frame's own work.
  bool paced = true;
  // Start in full screen. Either way the first frame restores what the settings remember
  // (kFullScreenKey).
  bool fullscreen = false;
  // Seconds of game time a frame steps, and of wall time between steps; 0 is 1/60 s. The
  // game steps the same on a fast and a slow machine (and display) either way.
  double fixedStep = 0.0;
  // Where linked shader programs are kept between starts (GlProgram::setCacheDirectory);
  // empty keeps none.
  std::string programCache;
};

// The settings key under which F11 remembers full screen (1) or a window (0).
inline constexpr const char* kFullScreenKey = "FullScreen";

// Why the window could not be opened: no display (or GL), the game's packaged font is
// missing or unreadable, or the window's own module would not load (both an incomplete
// installation).
enum class WindowFailure { NoDisplay, NoFont, NoModule };

// Opens the window; returns null with the reason in `error` (and its kind in `failure`).
std::unique_ptr<Backend> createSdlBackend(const WindowOptions& options, std::string& error,
                                          WindowFailure* failure = nullptr);

// Before anything else runs (the entry point): the platform's own log (a phone's system log
// through SDL) and, where the XDG rules do not apply, SDL's preference path for the writable
// data directory. Nothing changes on this desktop.
void initSdlPlatform();

}  // namespace eng

// The window front-end built as a module of its own (lib/sharkhunt/sharkhunt-window.so beside
// the program's folder): the program loads it for a window run only, so that a headless run
// maps none of SDL's, the display's and the GL driver's libraries. Its one entry point, found
// by this name, takes createSdlBackend's arguments and hands the caller the backend it made.
inline constexpr const char* kWindowModuleEntry = "sharkhunt_open_window";
extern "C" eng::Backend* sharkhunt_open_window(const eng::WindowOptions* options, std::string* error,
                                               eng::WindowFailure* failure);
