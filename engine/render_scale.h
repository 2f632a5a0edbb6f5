#pragma once
// The internal render scale of the 3D scene: the window draws the world into a framebuffer of
// `scale` times its size (each side) and stretches it over the window, the UI on top at full
// size. On a slow renderer (a software rasteriser, a cheap laptop's two cores) the fill cost
// is most of a frame; drawing fewer pixels is what holds the display's rate there.
//
// Pinned (the "RenderScale" setting, in percent) the scale stays where it was put. Chosen by
// the game, it follows the measured draw time: a draw that keeps missing its budget (the
// display's refresh period less room for the step and the swap) lowers the scale to what the
// cost model says fits, clear headroom raises it a step, and a band between the two (and a
// pause after each change) keeps it from swinging.
namespace eng {

class RenderScaleController {
 public:
  static constexpr float floor = 0.5f;  // never fewer than a quarter of the pixels
  static constexpr float ceiling = 1.f;
  static constexpr float step = 0.05f;  // scales are multiples of this
  static constexpr int window = 30;     // draws measured before each decision
  // Of the budget: above `lowerAbove` the scale comes down, below `raiseBelow` (as the draw
  // at the next scale up is expected to take) it goes up.
  static constexpr double lowerAbove = 0.85, raiseBelow = 0.7;

  // Percent from the settings: 0 chooses the scale, 50 to 100 pins it (others are clamped).
  void setPinnedPercent(int percent);
  bool pinned() const { return pinned_; }
  float scale() const { return scale_; }
  // One draw took `drawSeconds` against a budget of `budgetSeconds`; true when the scale
  // changed.
  bool drew(double drawSeconds, double budgetSeconds);
  // Drops what was measured (after a resize, a pause, a stall that is no draw's doing).
  void restart() { count_ = 0; }

 private:
  float scale_ = ceiling;
  bool pinned_ = false;
  int count_ = 0;
  double samples_[window] = {};
};

// The scale rounded to the controller's steps and clamped to [floor, ceiling].
float quantizeRenderScale(float scale);

}  // namespace eng
