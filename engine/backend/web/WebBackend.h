#pragma once
// The browser front-end: the page's canvas with a WebGL 2 context (the same OpenGL ES 3.0
// renderers as the window), sound through OpenAL (Web Audio underneath), and the page's
// touch, mouse, key, focus and visibility events mapped to the engine's input and
// application events. The canvas is kept at the size the page gives it times the device's
// pixel ratio. The page's loop (web/main.cpp) steps the engine on animation frames.
#include <memory>
#include <string>

#include "engine/engine.h"

namespace eng {

struct WebOptions {
  const char* canvas = "#canvas";  // CSS selector of the canvas
  bool audio = true;
  // The largest device pixel ratio drawn at (a phone's 3 costs more than it shows).
  double maxPixelRatio = 2.0;
};

// Makes the WebGL 2 context on the canvas; null with the reason in `error` when the browser
// has none.
std::unique_ptr<Backend> createWebBackend(const WebOptions& options, std::string& error);

// The page's own events, from its glue (web/index.html): the phone held upright (the game
// pauses under the "turn your phone" plate) and the browser's back button (the back key).
void webPortrait(bool upright);
// Whether the next engine step draws: an animation frame that runs several steps draws
// after the last only.
void webDrawNextStep(bool draw);
void webBackButton();
// The scales the 3D and the canvas are drawn at now, of the page's size times the pixel
// ratio, each side.
float webRenderScale();
float webCanvasScale();

}  // namespace eng
