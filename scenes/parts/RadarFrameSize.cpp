/*
 * `start` records the sizes and place at factor 1; `update` moves `factor_` towards the goal for
 * the animator's state and recomputes everything from those records, so no rounding builds up.
 */
#include "scenes/parts/RadarFrameSize.h"

#include <algorithm>

#include "engine/time.h"

ENG_DEFINE_COMPONENT(RadarFrameSize) { b.field("enlarged", &RadarFrameSize::enlarged); }

void RadarFrameSize::start() {
  if (auto* rt = getComponent<eng::RectTransform>()) {
    frameSize_ = rt->sizeDelta;
    framePosition_ = rt->anchoredPosition;
  }
  if (display) displaySize_ = display->sizeDelta;
}

void RadarFrameSize::update() {
  auto* rt = getComponent<eng::RectTransform>();
  const eng::Animator* a = animator.get();
  if (!rt || !a) return;
  const float goal = a->isInState(enlargedState) ? enlarged : 1.f;
  if (factor_ == goal) return;
  const float step =
      seconds > 0.f ? std::abs(enlarged - 1.f) / seconds * eng::Time::unscaledDeltaTime() : 1e9f;
  // Clamped to the goal, so the equality test above can end the work exactly.
  factor_ = goal > factor_ ? std::min(goal, factor_ + step) : std::max(goal, factor_ - step);
  // The frame grows away from its corner: its centre moves out by half the growth.
  rt->sizeDelta = frameSize_ * factor_;
  // A frame 200 wide at factor 1.5 is 300 wide, its centre 50 further out.
  rt->anchoredPosition = framePosition_ + 0.5f * frameSize_ * (factor_ - 1.f);
  if (display) display->sizeDelta = displaySize_ * factor_;
}
