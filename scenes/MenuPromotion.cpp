#include "scenes/MenuPromotion.h"

#include "data/Names.h"
#include "engine/scene.h"
#include "engine/ui.h"
#include "scenes/kit/UiKit.h"
#include "scenes/parts/HiddenWith.h"
#include "scenes/parts/ResizedWith.h"
#include "services/FacebookAndTwitter.h"
#include "services/ShowCrossPromoGames.h"

using eng::GameObject;
using namespace uikit;

namespace {

// One game: a plate with the icon above its name. Tagged "prototype" so that the service can
// clear the old buttons before it builds new ones.
GameObject* promotionButton(GameObject* parent) {
  auto* b = plate(parent, "PromoGame", kCentre, {0.f, 0.f}, {190.f, 212.f}, kNavyLight);
  b->tag = tags::prototype;
  b->addComponent<eng::Button>();
  icon(b, "Icon", kTop, {0.f, -80.f}, 136.f, nullptr);
  label(b, "Name", kBottom, {0.f, 30.f}, {180.f, 44.f}, "", 24, kWhite, true);
  return b;
}

}  // namespace

void addPromotion(GameObject* panel) {
  GameObject* box = panel->child("Box");
  GameObject* heading = label(box, "MoreGames", kCentre, {0.f, 110.f}, {900.f, 44.f},
                              "MORE GAMES FROM OUR BAY", 30, kGold, true)
                            ->gameObject();
  GameObject* content = node(box, "PromoContent", kCentre, {0.f, -40.f}, {920.f, 230.f});
  // While there is nothing to show, the indicator is up: an empty place, and the heading
  // goes with it, so the panel shows no promotion area at all.
  GameObject* loading = node(content, "PromoLoading", kCentre, {0.f, 0.f}, {900.f, 60.f});
  loading->addComponent<HiddenWith>()->objects.push_back(heading);
  // And the box closes up to its other lines meanwhile: no empty band where the games go.
  auto* boxRect = box->getComponent<eng::RectTransform>();
  auto* contentRect = content->getComponent<eng::RectTransform>();
  auto* closes = loading->addComponent<ResizedWith>();
  closes->rects.push_back(
      {boxRect, {boxRect->sizeDelta.x, boxRect->sizeDelta.y - 240.f}, boxRect->sizeDelta});
  closes->rects.push_back({contentRect, {contentRect->sizeDelta.x, 0.f}, contentRect->sizeDelta});
  auto* show = panel->addComponent<ShowCrossPromoGames>();
  show->PrototypeButton = promotionButton;
  show->PrototypeContent = content;
  show->PrototypeLoading = loading;
}

void addSocialPages(GameObject* panel) {
  // Both buttons below address their op to the panel, so the component has to sit there.
  panel->addComponent<FacebookAndTwitter>();
  GameObject* box = panel->child("Box");
  button(box, "TwitterButton", kBottomLeft, {130.f, 64.f}, {200.f, 72.f}, kBlue, "TWITTER", panel,
         "FacebookAndTwitter.Twitter");
  button(box, "FacebookButton", kBottomRight, {-130.f, 64.f}, {200.f, 72.f}, kBlue, "FACEBOOK", panel,
         "FacebookAndTwitter.FacebookLike");
}
