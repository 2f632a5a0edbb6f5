#pragma once
// The rewarded-video service: one instance for the whole run. This first cut keeps the
// request flags and answers a request with a log line (no video is available yet), so a
// continue offer stays open; loading, showing and paying come with the video service.
#include "engine/scene.h"

class RewardVideoAds : public eng::Component {
  ENG_COMPONENT(RewardVideoAds)

 public:
  static inline eng::Ref<RewardVideoAds> instance;
  bool RewardPressed = false;  // a coin or diamond video is pending
  bool SurePressed = false;    // a continue video is pending
  bool AddShow2 = true;        // false while the application is paused

  void awake() override;
  void onApplicationPause(bool paused) override { AddShow2 = !paused; }

  void ShowRewardedVideo();
  // How many videos were asked for in this run (the stand-in's only trace).
  int requests() const { return requests_; }

 private:
  int requests_ = 0;
};
