#pragma once
// The rewarded-video service: one instance for the whole run (later copies remove
// themselves). It keeps one rewarded video loaded from the ads SDK, shows it when a requester
// asks, and pays when the SDK says the video was watched: 50 coins, 1 diamond, or the
// continue of the offer that asked. The pending request's kind lives in the settings keys
// "CoinsVideo", "GemsVideo" and "ReviveGame" (and which continue in "LifeRevive",
// "TimeRevive", "SharkRevive"), so the SDK's later reward event knows what to pay; "Rewarded"
// is 1 from a paid continue until the video closes.
//
// When no video can be shown the player is told why: a toast on Android; on the desktop the
// same text as a notice at the bottom of the screen, since the player would otherwise see
// nothing happen.
#include <string>

#include "engine/scene.h"

namespace eng {
class RewardedVideoService;
struct AdReward;
}  // namespace eng

class RewardVideoAds : public eng::Component {
  ENG_COMPONENT(RewardVideoAds)

 public:
  static inline eng::Ref<RewardVideoAds> instance;
  static constexpr const char* notAvailableText = "Video is not avilable,Try again!";
  static constexpr const char* offlineText = "Check your internet connection & try again!";

  bool RewardPressed = false;  // a coin or diamond video is pending
  bool SurePressed = false;    // a continue video is pending
  bool AddShow2 = true;        // false while the application is paused

  // lifecycle
  void awake() override;
  void start() override;
  void onDestroy() override;
  void onApplicationPause(bool paused) override { AddShow2 = !paused; }

  // operations
  void ShowRewardedVideo();
  void RequestRewardedVideo();
  void enableandDisableRewardingObjects();
  void makeToast(std::string msg);

  // the SDK's events
  void HandleRewardBasedVideoLoaded();
  void HandleRewardBasedVideoFailedToLoad(const std::string& message);
  void HandleRewardBasedVideoOpened();
  void HandleRewardBasedVideoStarted();
  void HandleRewardBasedVideoRewarded(const eng::AdReward& reward);
  void HandleRewardBasedVideoClosed();
  void HandleRewardBasedVideoLeftApplication();

 private:
  bool online() const;
  void tellPlayer(const std::string& msg);
  eng::RewardedVideoService* rewardBasedVideo = nullptr;  // the SDK's service, taken at start
  int subscription_ = 0;
};
