#pragma once
// The menu's fade image: each time it is shown it darkens the screen over `seconds`, then
// completes the main menu's panel swap and hides itself, so the swapped panels are in place
// when the image goes.
#include "engine/scene.h"

namespace eng {
class Image;
}

class MenuFade : public eng::Component {
  ENG_COMPONENT(MenuFade)
 public:
  float seconds = 0.3f;
  float maxAlpha = 0.85f;

  void onEnable() override;
  void update() override;

 private:
  float elapsed_ = 0.f;
};
