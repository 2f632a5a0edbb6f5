#pragma once
// Moves a strip of controls across its viewport with a scrollbar's value (0 the start, 1 the
// end) and hides the controls that leave the viewport, so that only what is in view can be
// seen and tapped (the canvas has no clipping).
#include "engine/scene.h"

namespace eng {
class RectTransform;
class Scrollbar;
}  // namespace eng

class ScrollContent : public eng::Component {
  ENG_COMPONENT(ScrollContent)
 public:
  eng::Ref<eng::Scrollbar> scrollbar;
  eng::Ref<eng::RectTransform> content;  // laid out from the viewport's left edge
  float travel = 0.f;                    // canvas pixels between value 0 and value 1
  float viewWidth = 0.f;

  void lateUpdate() override;
};
