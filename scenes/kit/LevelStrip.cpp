#include "scenes/kit/LevelStrip.h"

#include <utility>

#include "engine/scene.h"
#include "engine/ui.h"
#include "menu/UILevel.h"
#include "scenes/kit/UiKit.h"
#include "scenes/parts/LoadingHint.h"
#include "scenes/parts/ScrollContent.h"

using eng::Color;
using eng::GameObject;
using namespace uikit;

LevelStrip buildLevelStrip(GameObject* parent, const LevelStripLook& look, GameObject* target,
                           const std::string& op, const std::shared_ptr<eng::Sprite>& lockedSprite) {
  LevelStrip out;
  const float viewWidth = look.step * 5.f;
  auto* viewport = node(parent, look.namePrefix + "Viewport", kCentre, look.centre,
                        {viewWidth, look.rowOffset * 2.f + look.buttonSize.y + 16.f});
  auto* strip = node(viewport, look.namePrefix + "Strip", kLeft, {0.f, 0.f}, {0.f, 0.f});
  static const char* const envNames[4] = {"", "MOUNTAIN", "ISLAND", "SNOW"};
  for (int i = 0; i < UILevel::levelCount; ++i) {
    const int level = i + 1;
    const glm::vec2 at{look.step * (0.5f + static_cast<float>(i / 2)),
                       i % 2 == 0 ? look.rowOffset : -look.rowOffset};
    auto* b = node(strip, look.namePrefix + std::to_string(level), kCentre, at, look.buttonSize);
    image(b, Color::white)->sprite = lockedSprite;
    auto* control = b->addComponent<eng::Button>();
    control->disabledColor = Color(0.9f, 0.9f, 0.9f, 1.f);  // a locked level stays solid
    control->onClick.push_back(eng::bind(target, op, {std::to_string(level)}));
    // Child 0, up while the level is open: what lies under the number (the environment in
    // the menu); a locked level's sprite has its padlock there instead.
    auto* marker = node(b, "Marker", kCentre, {0.f, 0.f}, look.buttonSize);
    if (look.environments)
      label(marker, "Environment", kBottom, {0.f, 24.f}, {look.buttonSize.x - 6.f, 30.f},
            envNames[levels::environmentOf(level)], 20, Color(0.85f, 0.95f, 1.f), true);
    // The number shows on open and locked levels alike.
    label(b, "Number", kCentre, {0.f, 14.f}, {look.buttonSize.x - 16.f, 80.f}, std::to_string(level),
          look.environments ? 64 : 60, kWhite, true);
    // Up on a level already completed: a gold star in the top right corner.
    auto* done = icon(b, "Done", kTopRight, {-26.f, -26.f}, 40.f, starIcon());
    done->raycastTarget = false;
    done->gameObject()->setActive(false);
    out.buttons.emplace_back(b);
  }

  auto* bar =
      node(parent, look.namePrefix + "Scrollbar", kCentre,
           look.centre - glm::vec2(0.f, look.rowOffset + look.buttonSize.y * 0.5f + 30.f), {viewWidth, 22.f});
  image(bar, Color(0.05f, 0.1f, 0.16f, 0.7f));
  out.scrollbar = bar->addComponent<eng::Scrollbar>();
  // A plain handle: a rounded plate would not shrink below its corners.
  auto* handle = node(bar, "Handle", kLeft, {0.f, 0.f}, {0.f, 0.f});  // laid out by the bar
  image(handle, kGold);
  out.scrollbar->handleRect = handle->getComponent<eng::RectTransform>();
  out.scrollbar->setSize(0.5f);  // half of the levels are in view
  auto* scroller = strip->addComponent<ScrollContent>();
  scroller->scrollbar = out.scrollbar;
  scroller->content = strip->getComponent<eng::RectTransform>();
  scroller->travel = viewWidth;
  scroller->viewWidth = viewWidth;
  return out;
}

LoadingHint* addLoadingHint(eng::GameObject* grid, glm::vec2 anchor, glm::vec2 pos,
                            std::function<bool()> pending) {
  using namespace uikit;
  auto* plateObject =
      plate(grid, "LoadingHint", anchor, pos, {220.f, 60.f}, eng::Color(0.03f, 0.09f, 0.16f, 0.9f));
  plateObject->getComponent<eng::Image>()->raycastTarget = false;
  label(plateObject, "Label", kCentre, {0.f, 0.f}, {200.f, 52.f}, "Loading...", 30, kGold, true)
      ->raycastTarget = false;
  plateObject->setActive(false);
  auto* shown = grid->addComponent<LoadingHint>();
  shown->pending = std::move(pending);
  shown->hint = plateObject;
  return shown;
}
