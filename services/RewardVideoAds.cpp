/*
 * Connects reward requests to the ads SDK's events. start subscribes and, when online, loads the
 * first video; ShowRewardedVideo shows a loaded one or asks for one, and the loaded event calls it
 * again while a request is pending. The rewarded event finds the pending request in the settings
 * keys and pays it. The closed event then prepares the next round and settles whether a continue
 * had been granted.
 */
#include "services/RewardVideoAds.h"

#include "data/Names.h"
#include "engine/log.h"
#include "engine/platform.h"
#include "engine/services/ads.h"
#include "engine/services/android.h"
#include "engine/settings.h"
#include "menu/RewardCoinsGems.h"
#include "play/GameUI.h"
#include "services/CrossPromotionAds.h"
#include "services/GameNotice.h"
#include "services/HouseVideo.h"

ENG_DEFINE_COMPONENT(RewardVideoAds) {
  b.field("RewardPressed", &RewardVideoAds::RewardPressed);
  b.field("SurePressed", &RewardVideoAds::SurePressed);
  b.field("AddShow2", &RewardVideoAds::AddShow2);
  b.op("ShowRewardedVideo", &RewardVideoAds::ShowRewardedVideo);
  b.op("RequestRewardedVideo", &RewardVideoAds::RequestRewardedVideo);
  b.op("enableandDisableRewardingObjects", &RewardVideoAds::enableandDisableRewardingObjects);
  b.op("makeToast", &RewardVideoAds::makeToast);
  b.instance(&RewardVideoAds::instance);
}

namespace {
bool keyIsOne(const char* key) { return eng::Settings::getInt(key, 0) == 1; }
// Panel references may be empty, and an empty one is skipped.
void setShown(const eng::Ref<eng::GameObject>& o, bool on) {
  if (o) o->setActive(on);
}
}  // namespace

// ---------------------------------------------------------------------------------------
// Life

void RewardVideoAds::awake() {
  // One service per run: a later copy in a newly loaded scene removes itself.
  if (instance && instance.get() != this) {
    eng::World::get().destroy(gameObject());
    return;
  }
  instance = this;
  eng::World::get().dontDestroyOnLoad(gameObject());
  // What the desktop stand-in's video shows: this game's worlds.
  eng::HousePromotion::setContent(makeHouseVideo);
}

void RewardVideoAds::start() {
  // Keeps a rejected duplicate from subscribing as well, which would send each event to two
  // handlers.
  if (instance.get() != this) return;
  rewardBasedVideo = &eng::MobileAds::rewardedVideo();
  eng::RewardedVideoEvents on;
  on.loaded = [this] { HandleRewardBasedVideoLoaded(); };
  on.failedToLoad = [this](const std::string& m) { HandleRewardBasedVideoFailedToLoad(m); };
  on.opening = [this] { HandleRewardBasedVideoOpened(); };
  on.started = [this] { HandleRewardBasedVideoStarted(); };
  on.rewarded = [this](const eng::AdReward& r) { HandleRewardBasedVideoRewarded(r); };
  on.closed = [this] { HandleRewardBasedVideoClosed(); };
  on.leftApplication = [this] { HandleRewardBasedVideoLeftApplication(); };
  // The handlers capture this, so the subscription number is kept for onDestroy to end it before
  // the object goes.
  subscription_ = rewardBasedVideo->subscribe(std::move(on));
  if (online()) RequestRewardedVideo();
}

void RewardVideoAds::onDestroy() {
  // The service is not owned here. Comparing it with the current one first avoids a call through a
  // pointer to a service that has since been replaced. An object that never subscribed has 0 and
  // skips this.
  if (subscription_ && rewardBasedVideo == eng::MobileAds::currentRewardedVideo())
    rewardBasedVideo->unsubscribe(subscription_);
  subscription_ = 0;
  rewardBasedVideo = nullptr;
}

bool RewardVideoAds::online() const {
  return eng::Platform::reachability() != eng::Reachability::NotReachable;
}

// ---------------------------------------------------------------------------------------
// Requests

void RewardVideoAds::RequestRewardedVideo() {
  if (!rewardBasedVideo) {
    eng::Log::warn("RewardVideoAds: asked to load before the service started");
    return;
  }
  rewardBasedVideo->loadAd(eng::AdRequest::defaultRequest(), eng::MobileAds::configuredRewardedUnitId());
}

void RewardVideoAds::ShowRewardedVideo() {
  if (!rewardBasedVideo) {
    eng::Log::warn("RewardVideoAds: asked to show before the service started");
    return;
  }
  // A loaded video is tried first, even without a connection; only when there is none does
  // reachability decide between loading one and telling the player.
  if (rewardBasedVideo->isLoaded()) {
    enableandDisableRewardingObjects();
    // A missing cross-promotion service counts as paused here: the video is not shown and stays
    // loaded.
    const CrossPromotionAds* promo = CrossPromotionAds::instance.get();
    if (promo && !promo->isPaused && AddShow2)
      rewardBasedVideo->show();
    else
      eng::Log::info("RewardVideoAds: the game is paused; the video stays loaded");
  } else if (online()) {
    if (keyIsOne(keys::coinsVideo) || keyIsOne(keys::gemsVideo)) {
      // A coin or diamond video is shown once it has loaded; the loading panel says so.
      RequestRewardedVideo();
      if (RewardCoinsGems* rewards = RewardCoinsGems::instance.get()) setShown(rewards->LoadingPanel, true);
    } else {
      // A continue waits with SurePressed set: a video that loads meanwhile shows at once.
      tellPlayer(notAvailableText);
    }
  } else {
    tellPlayer(offlineText);
  }
}

// Despite its name this enables nothing. It closes the loading panel, and only while a coin or
// diamond request is pending, so a continue leaves the panel alone.
void RewardVideoAds::enableandDisableRewardingObjects() {
  RewardCoinsGems* rewards = RewardCoinsGems::instance.get();
  if (!rewards || !(keyIsOne(keys::coinsVideo) || keyIsOne(keys::gemsVideo))) return;
  if (rewards->LoadingPanel && rewards->LoadingPanel->activeSelf()) rewards->LoadingPanel->setActive(false);
}

// ---------------------------------------------------------------------------------------
// Telling the player

void RewardVideoAds::makeToast(std::string msg) {
  if (eng::Platform::isAndroid()) eng::AndroidBridge::showLongToast(msg);
}

// The log line is written on every platform; one that is neither Android nor desktop shows the
// player nothing.
void RewardVideoAds::tellPlayer(const std::string& msg) {
  eng::Log::info("RewardVideoAds: " + msg);
  if (eng::Platform::isAndroid())
    makeToast(msg);
  else if (eng::Platform::kind() == eng::PlatformKind::Desktop)
    GameNotice::show(msg);
}

// ---------------------------------------------------------------------------------------
// The SDK's events

void RewardVideoAds::HandleRewardBasedVideoLoaded() {
  eng::Log::info("RewardVideoAds: a video has loaded");
  // A video loaded ahead of time, with neither flag set, simply waits for the next request.
  if (SurePressed || RewardPressed) ShowRewardedVideo();
}

void RewardVideoAds::HandleRewardBasedVideoFailedToLoad(const std::string& message) {
  eng::Log::info("RewardVideoAds: the video failed to load: " + message);
  // Without a connection no new request goes out from here; the next one has to come from a later
  // call.
  if (online()) RequestRewardedVideo();
}

void RewardVideoAds::HandleRewardBasedVideoOpened() { eng::Log::debug("RewardVideoAds: video opened"); }
void RewardVideoAds::HandleRewardBasedVideoStarted() { eng::Log::debug("RewardVideoAds: video started"); }
void RewardVideoAds::HandleRewardBasedVideoLeftApplication() {
  eng::Log::debug("RewardVideoAds: the player left the game from the video");
}

// Pays at most one request per event, testing coins, then diamonds, then a continue. If two keys
// were 1, the earlier one would be paid and the other left at 1. The SDK's own reward is ignored;
// the amounts are fixed here.
void RewardVideoAds::HandleRewardBasedVideoRewarded(const eng::AdReward&) {
  RewardCoinsGems* rewards = RewardCoinsGems::instance.get();
  if (keyIsOne(keys::coinsVideo)) {
    if (rewards) {
      setShown(rewards->CoinsVideoPanel, false);
      rewards->coinsRewarded(50);
      setShown(rewards->RewardPanelCoins, true);
    } else {
      eng::Log::warn("RewardVideoAds: a coin video was watched with no reward panels to pay through");
    }
    // Cleared whether or not the panels were there, so this key does not make a later video pay
    // coins.
    eng::Settings::setInt(keys::coinsVideo, 0);
  } else if (keyIsOne(keys::gemsVideo)) {
    if (rewards) {
      setShown(rewards->GemsVideoPanel, false);
      rewards->gemsRewarded(1);
      setShown(rewards->RewardPanelGems, true);
    } else {
      eng::Log::warn("RewardVideoAds: a diamond video was watched with no reward panels to pay through");
    }
    eng::Settings::setInt(keys::gemsVideo, 0);
  } else if (keyIsOne(keys::reviveGame)) {
    // Set before the level is looked up, so the closed event sees a granted continue even if no
    // level is running.
    eng::Settings::setInt(keys::rewarded, 1);
    GameUI* ui = GameUI::instance.get();
    if (!ui) {
      eng::Log::warn("RewardVideoAds: a continue was paid with no level running");
      return;
    }
    // One continue is resumed per video: life before time, time before shark. Its key is still 1
    // while the resume call runs and is cleared afterwards.
    if (keyIsOne(keys::lifeRevive)) {
      ui->ResumeGamePlayForLifes();
      eng::Settings::setInt(keys::lifeRevive, 0);
    } else if (keyIsOne(keys::timeRevive)) {
      ui->ResumeGamePlayForTime();
      eng::Settings::setInt(keys::timeRevive, 0);
    } else if (keyIsOne(keys::sharkRevive)) {
      ui->ResumeGamePlayForSharkHunt();
      eng::Settings::setInt(keys::sharkRevive, 0);
    }
  }
}

void RewardVideoAds::HandleRewardBasedVideoClosed() {
  if (online()) {
    enableandDisableRewardingObjects();
    RequestRewardedVideo();
    SurePressed = false;
    RewardPressed = false;
  }
  // Relies on the rewarded event coming before the close. Coin and diamond videos do not set this
  // key, so after them HideOverlap is set too if a level is running.
  if (eng::Settings::getInt(keys::rewarded, 0) != 1) {
    // No continue was granted: in a level the offers close and the game ends.
    if (GameUI* ui = GameUI::instance.get()) ui->HideOverlap = true;
  } else {
    // Used up by this close, so the next video starts with no continue granted.
    eng::Settings::setInt(keys::rewarded, 0);
  }
}
