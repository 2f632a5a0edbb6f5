/*
 * Each update reads the animator's state, sets the arrow if that changed, and moves the panel
 * towards the state's place at constant speed; `start` puts it at the hidden place first.
 */
#include "scenes/parts/PanelSlide.h"

#include <glm/geometric.hpp>

#include "engine/time.h"
#include "engine/ui.h"

ENG_DEFINE_COMPONENT(PanelSlide) { b.field("seconds", &PanelSlide::seconds); }

void PanelSlide::start() {
  if (auto* rt = getComponent<eng::RectTransform>()) rt->anchoredPosition = hiddenPosition;
}

void PanelSlide::update() {
  auto* rt = getComponent<eng::RectTransform>();
  const eng::Animator* a = animator.get();
  if (!rt || !a) return;
  const bool shown = a->isInState(shownState);
  if (eng::Text* t = arrow.get(); t && arrowShown_ != static_cast<int>(shown)) {
    arrowShown_ = static_cast<int>(shown);
    t->text = shown ? shownArrow : hiddenArrow;
  }
  const glm::vec2 target = shown ? shownPosition : hiddenPosition;
  const glm::vec2 d = target - rt->anchoredPosition;
  const float dist = glm::length(d);
  if (dist < 1e-3f) return;
  const float span = glm::length(shownPosition - hiddenPosition);
  // The speed comes from the whole span, so a slide reversed halfway takes half of `seconds` to
  // return; zero `seconds` jumps at once.
  const float step = seconds > 0.f ? span / seconds * eng::Time::deltaTime() : dist;
  rt->anchoredPosition = step >= dist ? target : rt->anchoredPosition + d * (step / dist);
}
