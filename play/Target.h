#pragma once
// The target popup over a gameplay scene before play. At the start of the scene it copies
// the level's kill targets into itself and the display, shows the level number and each
// kind's target with its picture, sets the time budget, fills the slide-out target display
// and binds the display's per-kind counters to the slots the kinds were placed in. Its
// start control begins play.
#include <cstdint>
#include <memory>

#include "engine/scene.h"

namespace eng {
class Text;
struct Sprite;
}  // namespace eng

class Target : public eng::Component {
  ENG_COMPONENT(Target)

 public:
  static inline eng::Ref<Target> instance;
  // After the data facade, before the level controller.
  static constexpr int startOrder = -90;

  eng::Ref<eng::Text> targetPopUpLevelText;
  std::shared_ptr<eng::Sprite> blueSharkImage, blackSharkImage, whiteSharkImage;
  int32_t targetBlueShark = 0, targetBlackShark = 0, targetWhiteShark = 0;
  eng::Ref<eng::GameObject> tp1, tp2, tp3;  // popup slots (each with an Image)
  eng::Ref<eng::GameObject> td1, td2, td3;  // target display slots
  eng::Ref<eng::Text> tpTxt1, tpTxt2, tpTxt3;
  eng::Ref<eng::Text> tdTxt1, tdTxt2, tdTxt3;

  // lifecycle
  void awake() override;
  void start() override;

  // controls
  void gameStart();  // the popup's start control

  // display
  void setSharksCount();
  void setTargetPopUpDispay();
  void setTargetDisplayImagesAndText();
};
