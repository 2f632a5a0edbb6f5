/*
 * Polls a callback on each update and switches a plate on or off to match. The component sits on
 * the grid, not on the plate it hides.
 */
#include "scenes/LoadingHint.h"

#include <utility>

#include "engine/ui.h"
#include "scenes/UiKit.h"

ENG_DEFINE_COMPONENT(LoadingHint) {}

void LoadingHint::update() {
  // Calling an empty std::function would throw, so a component not yet filled in does nothing.
  if (!hint || !pending) return;
  const bool on = pending();
  if (hint->activeSelf() != on) hint->setActive(on);
}

LoadingHint* addLoadingHint(eng::GameObject* grid, glm::vec2 anchor, glm::vec2 pos,
                            std::function<bool()> pending) {
  using namespace uikit;
  auto* plateObject =
      plate(grid, "LoadingHint", anchor, pos, {220.f, 60.f}, eng::Color(0.03f, 0.09f, 0.16f, 0.9f));
  plateObject->getComponent<eng::Image>()->raycastTarget = false;
  label(plateObject, "Label", kCentre, {0.f, 0.f}, {200.f, 52.f}, "Loading...", 30, kGold, true)
      ->raycastTarget = false;
  // Hidden until an update finds a choice pending.
  plateObject->setActive(false);
  auto* shown = grid->addComponent<LoadingHint>();
  shown->pending = std::move(pending);
  shown->hint = plateObject;
  return shown;
}
