#pragma once
// The desktop rewarded video: a house video played full screen over everything. Its slides
// (pictures with a caption each) cross-fade over the video's length while a small picture
// crosses each slide; a countdown, a progress bar and a close control sit on top, and when
// the time is up an end card says the reward is earned. The screen swallows every tap that
// misses the close control. What the video shows is the game's: it hands its title, slides
// and crossing picture over with HousePromotion::setContent (made on the first showing);
// without them the player still runs, over a black screen.
//
// Names, for scripts and tests: "RewardedVideoAd/Screen" (active while the video shows),
// ".../Screen/CloseButton", ".../Screen/Countdown" (a Text).
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/object.h"

namespace eng {

class GameObject;
class Image;
class Text;
struct Sprite;

struct HouseVideoSlide {
  std::shared_ptr<Sprite> picture;
  std::string caption;
};

struct HouseVideo {
  std::string title;                    // on the band at the bottom
  std::vector<HouseVideoSlide> slides;  // in turn, each an equal share of the video
  std::shared_ptr<Sprite> crosser;      // crosses each slide left to right, bobbing (may be empty)
};

class HousePromotion {
 public:
  // The content of every house video from now on; `make` runs once, at the first showing.
  static void setContent(std::function<HouseVideo()> make);

  // Builds the (hidden) screen under `root`; `onClose` runs when the close control is tapped.
  void build(GameObject* root, std::function<void()> onClose);
  void open();
  // Lays out the frame `seconds` into the video (past the end: the end card).
  void play(float seconds);
  void close();

 private:
  Ref<GameObject> screen_;
  Ref<Image> slideBack_, slideFront_, crosser_, progress_;
  Ref<Text> countdown_, title_, caption_, endCard_;
  std::shared_ptr<const HouseVideo> video_;
  int shownSeconds_ = -1;
};

}  // namespace eng
