/*
 * Opens the coin and diamond video offers, asks the rewarded-video service for a video and pays
 * the reward out. Opening an offer hides the home controls or the world selection's camera; the
 * watch control then notes the wanted reward in the settings and starts the request. The payment
 * arrives later through coinsRewarded or gemsRewarded and goes into the stored totals.
 * RewardClosed and hideOverlays both withdraw the request by clearing the service's RewardPressed
 * flag.
 */
#include "menu/RewardCoinsGems.h"

#include "data/Names.h"
#include "data/UIDatabase.h"
#include "engine/log.h"
#include "engine/settings.h"
#include "menu/MainUI.h"
#include "menu/MenuPanels.h"
#include "menu/Store.h"
#include "services/RewardVideoAds.h"

ENG_DEFINE_COMPONENT(RewardCoinsGems) {
  b.field("CoinsVideoPanel", &RewardCoinsGems::CoinsVideoPanel);
  b.field("GemsVideoPanel", &RewardCoinsGems::GemsVideoPanel);
  b.field("LoadingPanel", &RewardCoinsGems::LoadingPanel);
  b.field("RewardPanelCoins", &RewardCoinsGems::RewardPanelCoins);
  b.field("RewardPanelGems", &RewardCoinsGems::RewardPanelGems);
  b.field("CoinspanelEnable", &RewardCoinsGems::CoinspanelEnable);
  b.field("GemsPanelEnable", &RewardCoinsGems::GemsPanelEnable);
  b.op("showRewardCoins", &RewardCoinsGems::showRewardCoins);
  b.op("showRewardGems", &RewardCoinsGems::showRewardGems);
  b.op("RewardCoins", &RewardCoinsGems::RewardCoins);
  b.op("RewardGems", &RewardCoinsGems::RewardGems);
  b.op("RewardClosed", &RewardCoinsGems::RewardClosed);
  b.op("coinsRewarded", &RewardCoinsGems::coinsRewarded);
  b.op("gemsRewarded", &RewardCoinsGems::gemsRewarded);
  b.instance(&RewardCoinsGems::instance);
}

using menupanels::hide;
using menupanels::show;
using menupanels::shown;

namespace {

// Switches the camera behind the world selection while that view is shown.
void sceneSelectCameraOn(bool on) {
  MainUI* menu = MainUI::instance.get();
  if (menu && shown(menu->sceneSelectPanel) && menu->sceneSelectCamera)
    menu->sceneSelectCamera->setActive(on);
}

bool sceneSelectShown() { return MainUI::instance && shown(MainUI::instance->sceneSelectPanel); }

// The arguments are 1 or 0 flags for the wanted reward, not amounts. All three settings are
// written on each request, so a choice left by an earlier one, a revive included, cannot stand
// beside the new one.
void requestVideo(int coins, int gems) {
  eng::Settings::setInt(keys::coinsVideo, coins);
  eng::Settings::setInt(keys::reviveGame, 0);
  eng::Settings::setInt(keys::gemsVideo, gems);
  RewardVideoAds* ads = RewardVideoAds::instance.get();
  if (!ads) {
    eng::Log::error("RewardCoinsGems: no rewarded-video service in this run");
    return;
  }
  // Set before the video is asked for; cancelVideoRequest takes back this same flag.
  ads->RewardPressed = true;
  ads->ShowRewardedVideo();
}

}  // namespace

void RewardCoinsGems::start() { instance = this; }

void RewardCoinsGems::onDestroy() {
  // Another component may have taken the slot in its own start, so only the current holder empties
  // it.
  if (instance.get() == this) instance.reset();
}

void RewardCoinsGems::showRewardCoins() {
  sceneSelectCameraOn(false);
  hide(ButtonAnimations);
  hide(playButton);
  show(CoinsVideoPanel);
}

void RewardCoinsGems::showRewardGems() {
  if (sceneSelectShown()) {
    sceneSelectCameraOn(false);
  } else {
    hide(ButtonAnimations);
    hide(playButton);
  }
  show(GemsVideoPanel);
}

void RewardCoinsGems::RewardCoins() { requestVideo(1, 0); }

void RewardCoinsGems::RewardGems() { requestVideo(0, 1); }

void RewardCoinsGems::RewardClosed() {
  // Over the world selection only the camera comes back. On the home screen the controls return if
  // ButtonAnimations' own flag is off, whatever the state of its parents.
  if (sceneSelectShown()) {
    sceneSelectCameraOn(true);
  } else if (ButtonAnimations && !ButtonAnimations->activeSelf()) {
    show(ButtonAnimations);
    show(playButton);
  }
  cancelVideoRequest();
}

namespace {

// Adds to the stored totals (not to a figure read earlier) and shows the new ones on every
// panel that shows a total, the store's included.
void payIntoTotals(int coins, int diamonds) {
  UIDatabase* db = UIDatabase::instance.get();
  if (!db) {
    eng::Log::error("RewardCoinsGems: no menu data facade to pay into");
    return;
  }
  // Refreshes the facade's totals first, because the sums below start from them: with 120 coins
  // stored, coinsRewarded(50) writes 170 and leaves the diamonds as they are.
  db->setTotalCoinsAndDiamondsDisplay();
  db->setCoinsAndDiamonds(db->totalCoins + coins, db->totalDiamonds + diamonds);
  // The store keeps its own copy of the totals, so it has to read them again.
  if (Store* store = Store::instance.get()) store->setTotalCoinsAndDiamondsDisplay();
}

}  // namespace

void RewardCoinsGems::coinsRewarded(int no_Of_Coins) { payIntoTotals(no_Of_Coins, 0); }

void RewardCoinsGems::gemsRewarded(int no_Of_Coins) { payIntoTotals(0, no_Of_Coins); }

void RewardCoinsGems::cancelVideoRequest() {
  if (RewardVideoAds::instance) RewardVideoAds::instance->RewardPressed = false;
}

bool RewardCoinsGems::noticeOrOfferShown() const {
  return shown(CoinspanelEnable) || shown(GemsPanelEnable) || shown(RewardPanelCoins) ||
         shown(RewardPanelGems) || shown(CoinsVideoPanel) || shown(GemsVideoPanel);
}

bool RewardCoinsGems::anyOverlayShown() const { return noticeOrOfferShown() || shown(LoadingPanel); }

void RewardCoinsGems::hideOverlays() {
  for (const auto* p : {&CoinspanelEnable, &GemsPanelEnable, &RewardPanelCoins, &RewardPanelGems,
                        &CoinsVideoPanel, &GemsVideoPanel, &LoadingPanel})
    hide(*p);
  // With the offers and the loading panel gone, a video still loading must not come up and
  // pay by itself later.
  cancelVideoRequest();
}
