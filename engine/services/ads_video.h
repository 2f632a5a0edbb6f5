#pragma once
// The desktop rewarded video: a house promotion of the game's three worlds, played full
// screen over everything. Three slides (mountain, island, snow) cross-fade while a shark fin
// cuts across the water; a countdown, a progress bar and a close control sit on top, and
// when the time is up an end card says the reward is earned. The screen swallows every tap
// that misses the close control.
//
// Names, for scripts and tests: "RewardedVideoAd/Screen" (active while the video shows),
// ".../Screen/CloseButton", ".../Screen/Countdown" (a Text).
#include <functional>

#include "engine/object.h"

namespace eng {

class GameObject;
class Image;
class Text;
class RectTransform;

class HousePromotion {
 public:
  // Builds the (hidden) screen under `root`; `onClose` runs when the close control is tapped.
  void build(GameObject* root, std::function<void()> onClose);
  void open();
  // Lays out the frame `seconds` into the video (past the end: the end card).
  void play(float seconds);
  void close();

 private:
  Ref<GameObject> screen_;
  Ref<Image> slideBack_, slideFront_, fin_, progress_;
  Ref<Text> countdown_, caption_, endCard_;
  int shownSeconds_ = -1;
};

}  // namespace eng
