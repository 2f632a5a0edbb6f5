#include "services/RewardVideoAds.h"

#include "engine/log.h"

ENG_DEFINE_COMPONENT(RewardVideoAds) {
  b.field("RewardPressed", &RewardVideoAds::RewardPressed);
  b.field("SurePressed", &RewardVideoAds::SurePressed);
  b.field("AddShow2", &RewardVideoAds::AddShow2);
  b.op("ShowRewardedVideo", &RewardVideoAds::ShowRewardedVideo);
  b.instance(&RewardVideoAds::instance);
}

void RewardVideoAds::awake() {
  // One service per run: a later copy in a newly loaded scene removes itself.
  if (instance && instance.get() != this) {
    eng::World::get().destroy(gameObject());
    return;
  }
  instance = this;
  eng::World::get().dontDestroyOnLoad(gameObject());
}

void RewardVideoAds::ShowRewardedVideo() {
  ++requests_;
  eng::Log::info("RewardVideoAds: no video is available yet");
}
