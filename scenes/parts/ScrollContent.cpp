/*
 * Each late update turns the scrollbar's value into a leftward offset and decides the visibility
 * of the content's children from it.
 */
#include "scenes/parts/ScrollContent.h"

#include "engine/ui.h"

ENG_DEFINE_COMPONENT(ScrollContent) { b.field("travel", &ScrollContent::travel); }

void ScrollContent::lateUpdate() {
  if (!scrollbar || !content) return;
  const float offset = -scrollbar->value() * travel;
  content->anchoredPosition.x = offset;
  // A control is shown while its centre lies inside the viewport.
  for (eng::GameObject* child : content->gameObject()->children()) {
    auto* rt = child->getComponent<eng::RectTransform>();
    if (!rt) continue;
    // With `travel` 600 and value 0.5, a control at 400 lands at 100.
    const float x = rt->anchoredPosition.x + offset;
    child->setActive(x > 0.f && x < viewWidth);
  }
}
