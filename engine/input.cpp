/*
 * Gathers injected input in pending fields and a queue of touch events, and turns it into one
 * frame's state when beginFrame() runs. The pointer position is the exception: injectPointerMove()
 * sets it at once. Finger 0 doubles as the pointer, setting its position and button flags and
 * adding its motion to the mouse axes.
 */
#include "engine/input.h"

#include <algorithm>

namespace eng {

// One pixel of pointer motion reads as 0.1 on the mouse axes, as desktop mice do.
static constexpr float axisPerPixel = 0.1f;

float Input::getAxis(std::string_view name) {
  if (name == "Mouse X") return axes_.x;
  if (name == "Mouse Y") return axes_.y;
  return 0.f;
}

void Input::injectTouch(TouchPhase phase, int id, glm::vec2 position) {
  events_.push_back({phase, id, position});
}

void Input::injectPointerMove(glm::vec2 position) {
  // Measured from the old position, so this must come before pointer_ is overwritten. Moves add up
  // until the next frame: 30 pixels right, then 10 left, read as 2.0.
  pendingAxes_ += (position - pointer_) * axisPerPixel;
  pointer_ = position;
}

void Input::injectMouseAxes(float dx, float dy) { pendingAxes_ += glm::vec2(dx, dy); }

void Input::injectBackKey() { pendingBack_ = true; }

// One bit per key, so a key injected twice before a frame still reads as one press.
void Input::injectKey(Key k) { pendingKeys_ |= 1u << static_cast<unsigned>(k); }

void Input::injectScroll(float steps) { pendingScroll_ += steps; }

void Input::injectStick(glm::vec2 deflection) {
  // NaN is the only value unequal to itself. It is caught before the clamp, whose comparisons
  // would let it through.
  const auto clampAxis = [](float v) { return v != v ? 0.f : std::clamp(v, -1.f, 1.f); };  // NaN: centred
  pendingStick_ = glm::vec2(clampAxis(deflection.x), clampAxis(deflection.y));
}

void Input::beginFrame() {
  // Touches that ended last frame go; the others stand still until an event moves them.
  std::erase_if(touches_, [](const Touch& t) {
    return t.phase == TouchPhase::Ended || t.phase == TouchPhase::Canceled;
  });
  for (auto& t : touches_) {
    t.phase = TouchPhase::Stationary;
    t.deltaPosition = glm::vec2(0.f);
  }
  pointerPressed_ = pointerReleased_ = false;
  glm::vec2 touchAxes(0.f);
  for (const Event& e : events_) {
    auto it =
        std::find_if(touches_.begin(), touches_.end(), [&](const Touch& t) { return t.fingerId == e.id; });
    if (e.phase == TouchPhase::Began) {
      if (it == touches_.end()) {
        touches_.push_back({e.id, e.pos, glm::vec2(0.f), TouchPhase::Began});
      } else {
        // A finger that begins again while still listed jumps to the new place; the jump is not
        // added to its delta.
        it->phase = TouchPhase::Began;
        it->position = e.pos;
      }
      if (e.id == 0) {
        pointerDown_ = pointerPressed_ = true;
        pointer_ = e.pos;
      }
    } else if (it != touches_.end()) {
      glm::vec2 d = e.pos - it->position;
      it->deltaPosition += d;
      it->position = e.pos;
      if (e.phase == TouchPhase::Moved) {
        // A touch that starts and moves within one frame stays Began, so code waiting for that
        // phase does not miss it.
        if (it->phase != TouchPhase::Began) it->phase = TouchPhase::Moved;
      } else {
        it->phase = e.phase;
      }
      if (e.id == 0) {
        touchAxes += d * axisPerPixel;
        pointer_ = e.pos;
        if (e.phase == TouchPhase::Ended || e.phase == TouchPhase::Canceled) {
          pointerDown_ = false;
          pointerReleased_ = true;
        }
      }
    }
  }
  events_.clear();
  axes_ = pendingAxes_ + touchAxes;
  pendingAxes_ = glm::vec2(0.f);
  back_ = pendingBack_;
  pendingBack_ = false;
  keys_ = pendingKeys_;
  pendingKeys_ = 0;
  scroll_ = pendingScroll_;
  pendingScroll_ = 0.f;
  // Copied but not cleared, unlike the one-frame values above: a held stick keeps its deflection
  // until another is injected.
  stick_ = pendingStick_;
}

void Input::readPending(Pending& out) {
  out.events.assign(events_.begin(), events_.end());
  out.pointer = pointer_;
  out.axes = pendingAxes_;
  out.back = pendingBack_;
  out.touchSupported = touchSupported_;
  out.keys = pendingKeys_;
  out.scroll = pendingScroll_;
}

void Input::replacePending(const Pending& in) {
  events_.assign(in.events.begin(), in.events.end());
  pointer_ = in.pointer;
  pendingAxes_ = in.axes;
  pendingBack_ = in.back;
  touchSupported_ = in.touchSupported;
  pendingKeys_ = in.keys;
  pendingScroll_ = in.scroll;
}

// Clears this frame's state and the pending input alike; touchSupported_ keeps its value.
void Input::reset() {
  touches_.clear();
  events_.clear();
  pointer_ = axes_ = pendingAxes_ = glm::vec2(0.f);
  pointerDown_ = pointerPressed_ = pointerReleased_ = false;
  back_ = pendingBack_ = false;
  keys_ = pendingKeys_ = 0;
  scroll_ = pendingScroll_ = 0.f;
  stick_ = pendingStick_ = glm::vec2(0.f);
}

}  // namespace eng
