#pragma once
// The game's house video, played by the desktop rewarded-video stand-in: a slide of each of
// the three worlds (mountain, island, snow) with its caption, the title, and a shark fin that
// cuts across the water of each slide. RewardVideoAds hands it to the player; the pictures
// are painted at the first showing.
#include "engine/services/ads_video.h"

eng::HouseVideo makeHouseVideo();
