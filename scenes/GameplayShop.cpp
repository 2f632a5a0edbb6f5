/*
 * Lays out the in-play store and level window and links them through show and hide actions on
 * their buttons. buildInPlayShop checks its panels, builds the store, gives it to the data facade,
 * then builds the level window and last the buttons that lead from one panel to another. The shade
 * is what gets shown or hidden, while the contents go into its child "Box". Game actions are bound
 * by text such as "GameLevel.increment" to the object that carries the component.
 */
#include "scenes/GameplayShop.h"

#include <string>

#include "data/DataBaseManagement.h"
#include "engine/log.h"
#include "engine/scene.h"
#include "engine/ui.h"
#include "menu/GameLevel.h"
#include "menu/GameStore.h"
#include "menu/UILevel.h"
#include "scenes/kit/LevelStrip.h"
#include "scenes/kit/MenuSprites.h"
#include "scenes/kit/StorePanel.h"
#include "scenes/kit/UiKit.h"
#include "scenes/parts/LoadingHint.h"

using eng::Color;
using eng::GameObject;
using namespace uikit;

namespace {

// The shade must have a child "Box" with a RectTransform, as neither is checked here. A "Heading"
// may be absent.
void resizeBox(GameObject* shade, glm::vec2 size) {
  GameObject* box = shade->child("Box");
  box->getComponent<eng::RectTransform>()->sizeDelta = size;
  if (GameObject* heading = box->child("Heading"))
    heading->getComponent<eng::RectTransform>()->anchoredPosition = {0.f, -52.f};
}

GameStore* buildStore(const InPlayShopParts& p) {
  resizeBox(p.store, {1240.f, 680.f});
  GameObject* box = p.store->child("Box");
  auto* store = box->addComponent<GameStore>();
  fillStorePanel(box, *store, "GameStore");
  // The totals, top right.
  const bool coins[2] = {true, false};
  // The coins at x -390 and the diamonds at -150 are 240 apart, so plates 220 wide leave a gap of
  // 20. The flag also picks which of the store's displays gets the label.
  for (bool c : coins) {
    auto* figure = plate(box, c ? "StoreCoins" : "StoreDiamonds", kTopRight, {c ? -390.f : -150.f, -52.f},
                         {220.f, 70.f}, kNavy);
    icon(figure, "Icon", kLeft, {36.f, 0.f}, 44.f, c ? coinIcon() : diamondIcon());
    (c ? store->totalCoinsDisplay : store->totalDiamondsDisplay) =
        label(figure, "Value", kCentre, {20.f, 0.f}, {130.f, 56.f}, "0", 34, kWhite, true);
  }
  store->coinsError = p.coinsError;
  store->diamondsError = p.diamondsError;
  auto* close = button(box, "CloseStore", kTopLeft, {100.f, -52.f}, {170.f, 76.f}, kNavyLight, "CLOSE");
  alsoHides(close, p.store);
  return store;
}

void buildLevelWindow(const InPlayShopParts& p) {
  resizeBox(p.levels, {1060.f, 620.f});
  GameObject* box = p.levels->child("Box");
  // Sits on the shade rather than the box, because the buttons below name p.levels as the object
  // of their "GameLevel" actions.
  auto* window = p.levels->addComponent<GameLevel>();
  window->buttonOn = levelButtonSprite(true);
  window->buttonOff = levelButtonSprite(false);
  LevelStripLook look;
  look.namePrefix = "PlayLevel";
  look.centre = {0.f, 10.f};
  look.buttonSize = {160.f, 140.f};
  look.step = 180.f;
  look.rowOffset = 80.f;
  look.environments = false;
  // The off sprite is read back from the window, so it has to be set before this call. Buttons 160
  // wide at a step of 180 stand 20 apart.
  const LevelStrip strip =
      buildLevelStrip(box, look, p.levels, "GameLevel.levelButtonClick", window->buttonOff);
  window->levels = strip.buttons;
  window->levelScrollbar = strip.scrollbar;
  button(box, "PrevLevels", kLeft, {40.f, 10.f}, {64.f, 150.f}, kNavyLight, "<", p.levels,
         "GameLevel.decrement");
  button(box, "NextLevels", kRight, {-40.f, 10.f}, {64.f, 150.f}, kNavyLight, ">", p.levels,
         "GameLevel.increment");
  button(box, "LevelHomeButton", kBottom, {-150.f, 62.f}, {240.f, 88.f}, kBlue, "HOME", p.levels,
         "GameLevel.homeButtonClicked");
  auto* close = button(box, "CloseLevels", kBottom, {150.f, 62.f}, {240.f, 88.f}, kNavyLight, "CLOSE");
  alsoHides(close, p.levels);
  eng::Ref<GameLevel> windowRef = window;
  // The hint's condition holds while the window has a pending scene other than 0; an empty
  // reference gives false and is not read.
  addLoadingHint(box, kTopRight, {-150.f, -52.f},
                 [windowRef] { return windowRef && windowRef->pendingScene != 0; });
}

}  // namespace

void buildInPlayShop(const InPlayShopParts& p) {
  // Both panels and the data object are required, else nothing is built. A missing pause or
  // completed box costs only its own buttons.
  if (!p.store || !p.levels || !p.dataObject) {
    eng::Log::error("gameplay scene: no store or level window to fill");
    return;
  }
  GameStore* store = buildStore(p);
  if (auto* facade = p.dataObject->getComponent<DataBaseManagement>()) facade->shop = store;
  buildLevelWindow(p);

  // The store leads on to the level window; both open from the pause panel.
  GameObject* storeBox = p.store->child("Box");
  // One press runs the facade's action and swaps the store for the level window. At x 290 it
  // clears CLOSE at 100 by 20, both being 170 wide.
  auto* toLevels = button(storeBox, "LevelsButton", kTopLeft, {290.f, -52.f}, {170.f, 76.f}, kBlue, "LEVELS",
                          p.dataObject, "DataBaseManagement.nextButtonClicked");
  alsoHides(toLevels, p.store);
  alsoShows(toLevels, p.levels);
  // A completed level leads on to the level window, where the level it opened waits; the
  // window stands over the panel, and its CLOSE comes back to it.
  if (p.completedBox)
    alsoShows(button(p.completedBox, "LevelsButton", kCentre, {90.f, -185.f}, {164.f, 96.f}, kBlue, "LEVELS",
                     p.dataObject, "DataBaseManagement.nextButtonClicked"),
              p.levels);
  if (!p.pauseBox) return;
  alsoShows(button(p.pauseBox, "StoreButton", kTopLeft, {110.f, -60.f}, {180.f, 80.f}, kOrange, "STORE"),
            p.store);
  auto* levels = button(p.pauseBox, "LevelsButton", kTopRight, {-110.f, -60.f}, {180.f, 80.f}, kBlue,
                        "LEVELS", p.dataObject, "DataBaseManagement.nextButtonClicked");
  alsoShows(levels, p.levels);
}
