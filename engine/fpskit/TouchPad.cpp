/*
 * Turns one finger's movement, or the stick when no finger is held, into a drag worked out once
 * per frame. dragDirection() and tracking() both go through refresh(), so the first call in a
 * frame does the work and later ones read the same result.
 */
#include "engine/fpskit/TouchPad.h"

#include "engine/input.h"
#include "engine/time.h"

namespace eng {

void TouchPad::refresh() {
  const uint64_t frame = Time::frameCount();
  if (refreshedFrame_ == frame) return;
  refreshedFrame_ = frame;
  drag_ = glm::vec2(0.f);
  const Touch* tracked = nullptr;
  for (const Touch& t : Input::touches())
    if (t.fingerId == finger_) tracked = &t;
  if (!tracked) {
    finger_ = -1;
    for (const Touch& t : Input::touches())
      if (t.phase == TouchPhase::Began && area.contains(t.position)) {
        finger_ = t.fingerId;
        tracked = &t;
        break;
      }
  }
  if (!tracked) {
    drag_ = Input::stick() * (stickSpeed * Time::unscaledDeltaTime());
    return;
  }
  drag_ = tracked->deltaPosition;
  // The finger's last movement still counts, but tracking() is already false in the frame it
  // lifts.
  if (tracked->phase == TouchPhase::Ended || tracked->phase == TouchPhase::Canceled) finger_ = -1;
}

glm::vec2 TouchPad::dragDirection() {
  refresh();
  return drag_;
}

bool TouchPad::tracking() {
  refresh();
  return finger_ >= 0;
}

void TouchPad::draw() { drawnFrame_ = Time::frameCount(); }

bool TouchPad::drawnThisFrame() const { return drawnFrame_ == Time::frameCount(); }

}  // namespace eng
