#pragma once
// The window front-end: an SDL2 window with an OpenGL ES 3.0 context, the renderer of the
// engine's render model and UI, the audio mixer, and the mapping of mouse, touch, keys and
// window events to the engine's input and application events.
#include <memory>
#include <string>

#include "engine/engine.h"

namespace eng {

struct WindowOptions {
  int width = 1280;
  int height = 720;
  bool vsync = true;
  bool audio = true;
  // Frames end on the display's schedule (a sleep when vsync does not wait). Off, a frame
  // ends at its swap: for benchmarks that time the frame's own work.
  bool paced = true;
};

// Opens the window; returns null with the reason in `error` when no display can be opened.
std::unique_ptr<Backend> createSdlBackend(const WindowOptions& options, std::string& error);

}  // namespace eng
