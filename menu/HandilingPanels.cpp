/*
 * Polls the back key each frame and lets one press undo one layer of the menu, working on the
 * panels that MainUI holds. The checks run from the level selection through the notices to the
 * open store or world selection, and the first that applies ends the press.
 */
#include "menu/HandilingPanels.h"

#include "engine/input.h"
#include "engine/scenes.h"
#include "menu/MainUI.h"
#include "menu/MenuPanels.h"
#include "menu/RewardCoinsGems.h"

ENG_DEFINE_COMPONENT(HandilingPanels) { b.op("backKeyPressed", &HandilingPanels::backKeyPressed); }

using menupanels::hide;
using menupanels::show;
using menupanels::shown;

void HandilingPanels::update() {
  if (eng::Input::backKeyDown()) backKeyPressed();
}

void HandilingPanels::backKeyPressed() {
  MainUI* menu = MainUI::instance.get();
  // While the home screen shows, MainUI's own update answers the key; acting here too would handle
  // one press twice.
  if (!menu || menu->loading || shown(menu->background)) return;
  RewardCoinsGems* rewards = RewardCoinsGems::instance.get();

  if (shown(menu->LevelSelection)) {
    if (shown(menu->PurchaseError)) {
      hide(menu->PurchaseError);
    } else {
      hide(menu->LevelSelection);
      show(menu->SelectionPanel);
      show(menu->TotalConsShow);
      show(menu->TotalDiamondsShow);
    }
    // This also holds right after the branch above reopened the selection, so its camera can come
    // back with it.
    if (shown(menu->SelectionPanel)) menu->closeCoinsAndDiamondsShop();
    return;
  }
  if (!shown(menu->StoreHandle) && !shown(menu->SelectionPanel)) return;

  const bool overlay = shown(menu->coinsError) || shown(menu->diamondsError) || shown(menu->PurchaseError) ||
                       shown(menu->PurchaseSceneError) || (rewards && rewards->noticeOrOfferShown());
  if (overlay) {
    hide(menu->coinsError);
    hide(menu->diamondsError);
    hide(menu->PurchaseError);
    hide(menu->PurchaseSceneError);
    if (rewards) rewards->hideOverlays();
    if (shown(menu->SelectionPanel)) menu->closeCoinsAndDiamondsShop();
    return;
  }
  eng::SceneManager::loadScene(0);
  if (rewards) rewards->RewardClosed();
}
