#pragma once
// The cross-promotion service: one instance for the whole run. It keeps the application's
// focus state, which the rewarded-video service reads before it shows a video.
#include "engine/scene.h"

class CrossPromotionAds : public eng::Component {
  ENG_COMPONENT(CrossPromotionAds)

 public:
  static inline eng::Ref<CrossPromotionAds> instance;

  bool isPaused = false;  // the application is paused or has lost focus

  void awake() override;
  void onApplicationPause(bool paused) override { isPaused = paused; }
  void onApplicationFocus(bool focused) override { isPaused = !focused; }
};
