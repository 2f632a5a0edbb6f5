#pragma once
// A screen rectangle that takes finger drags (the aim and steering pads). The finger that
// goes down inside the area is tracked until it lifts; the pad reports its drag since the
// last frame. Without a finger a game controller's left stick drags the pad: full deflection
// is a drag of stickSpeed canvas pixels a second. Drawing only marks the pad visible for this
// frame: a backend may show it.
#include <cstdint>
#include <glm/vec2.hpp>

#include "engine/rect.h"

namespace eng {

class TouchPad {
 public:
  Rect area{0.f, 0.f, 1280.f, 720.f};  // canvas pixels, origin bottom left
  static constexpr float stickSpeed = 300.f;

  // The tracked finger's movement since the last frame, in canvas pixels; without one, the
  // stick's drag for this frame (zero when it is centred).
  glm::vec2 dragDirection();
  // True while a finger that went down in the area is on the screen.
  bool tracking();
  // Marks the pad as drawn in this frame.
  void draw();
  bool drawnThisFrame() const;

 private:
  void refresh();
  int finger_ = -1;
  uint64_t refreshedFrame_ = ~uint64_t(0);
  uint64_t drawnFrame_ = ~uint64_t(0);
  glm::vec2 drag_{0.f};
};

}  // namespace eng
