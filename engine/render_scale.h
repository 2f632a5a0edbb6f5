#pragma once
// The internal render scale of the 3D scene: the window draws the world into a framebuffer of
// `scale` times its size (each side) and stretches it over the window, the UI on top at full
// size. On a slow renderer (a software rasteriser, a cheap laptop's two cores) the fill cost
// is most of a frame; drawing fewer pixels is what holds the display's rate there.
//
// Pinned (the "RenderScale" setting, in percent) the scale stays where it was put. Chosen by
// the game, it follows the measured draw time, never below its floor (half of each side by
// default; lower on a software rasteriser, where the pixels are nearly all of the cost): a draw that keeps
// missing its budget (the display's refresh period less room for the step and the swap) lowers the scale to
// what the cost model says fits, clear headroom raises it a step, and a band between the two (and a pause
// after each change) keeps it from swinging.
namespace eng {

// The settings key of the 3D scene's render scale in percent of the window's size: 25 to 100
// pins it, 0 (or none) lets the game choose it from the draw time.
inline constexpr const char* kRenderScaleKey = "RenderScale";
// The lowest scale the game chooses, in percent (25 to 100); 0 or none: 35 on a software
// rasteriser, 50 on a GPU.
inline constexpr const char* kRenderScaleFloorKey = "RenderScaleFloor";

class RenderScaleController {
 public:
  static constexpr float defaultFloor = 0.5f;    // a quarter of the pixels
  static constexpr float lowestFloor = 0.25f;    // no floor (and no pin) goes below this
  static constexpr float softwareFloor = 0.35f;  // on a software rasteriser
  static constexpr float ceiling = 1.f;
  static constexpr float step = 0.05f;  // scales are multiples of this
  static constexpr int window = 30;     // draws measured before each decision
  // Of the budget: above `lowerAbove` the scale comes down, below `raiseBelow` (as the draw
  // at the next scale up is expected to take) it goes up.
  static constexpr double lowerAbove = 0.8, raiseBelow = 0.7;

  // Percent from the settings: 0 chooses the scale, 25 to 100 pins it (others are clamped).
  void setPinnedPercent(int percent);
  // The lowest scale the game chooses (clamped to lowestFloor..1, in steps); a chosen scale
  // under a new floor comes up to it.
  void setFloor(float floor);
  float floor() const { return floor_; }
  bool pinned() const { return pinned_; }
  float scale() const { return scale_; }
  // One draw took `drawSeconds` against a budget of `budgetSeconds`; true when the scale
  // changed.
  bool drew(double drawSeconds, double budgetSeconds);
  // Drops what was measured (after a resize, a pause, a stall that is no draw's doing).
  void restart() { count_ = 0; }

 private:
  float scale_ = ceiling;
  float floor_ = defaultFloor;
  bool pinned_ = false;
  int count_ = 0;
  double samples_[window] = {};
};

// The floor a renderer starts with, by its GL_RENDERER string: lower on a software rasteriser
// (Mesa's llvmpipe and softpipe, SwiftShader), where each pixel costs the CPU; null reads as
// a GPU.
float defaultRenderScaleFloor(const char* glRenderer);
// The floor by the "RenderScaleFloor" setting in percent (0: the renderer's default above).
float renderScaleFloorFor(int settingPercent, const char* glRenderer);

// How a scene drawn at `scale` is stretched over the window: smoothly (linear) up to twice its
// size, pixel for pixel (nearest) from there on, where a linear stretch is a blur and a
// nearest one is sharp and, on a software rasteriser, a third cheaper. True for nearest.
bool upscalesNearest(float scale);

// The same choice where only the display's rhythm can be seen (a browser: the GPU works
// apart from the page, so a draw's own time is unknown): the time between animation frames.
// A window of frames in which more than one in ten came late (a refresh or more missed)
// lowers the scale as far as the late frames say; after a while with none late it tries a
// step up, and a step up that brings late frames back is taken back at once and tried again
// only after twice as long (at most a minute).
class FrameRateScaleController {
 public:
  static constexpr int window = 60;         // frames measured before each decision
  static constexpr double lateAbove = 1.4;  // of the refresh period: a frame that missed one
  static constexpr int calmWindows = 3;     // windows without a late frame before a step up

  void setFloor(float floor);
  float floor() const { return floor_; }
  float scale() const { return scale_; }
  // One animation frame came `seconds` after the last, on a display refreshing every
  // `periodSeconds`; true when the scale changed. A gap of over half a second (a load, a
  // stall) is left out.
  bool frame(double seconds, double periodSeconds);
  void restart() { count_ = late_ = 0; }

 private:
  float scale_ = RenderScaleController::ceiling;
  float floor_ = RenderScaleController::defaultFloor;
  float tried_ = 0.f;  // the scale last stepped up from (0: none in trial)
  int count_ = 0, late_ = 0;
  int calm_ = 0;
  int patience_ = calmWindows;  // calm windows wanted before the next step up
  double samples_[window] = {};
};

// The scale rounded to the controller's steps and clamped to [floor, ceiling].
float quantizeRenderScale(float scale, float floor = RenderScaleController::defaultFloor);

}  // namespace eng
