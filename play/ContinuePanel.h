#pragma once
// On a continue offer: shows the player's diamond total each time the offer opens.
#include "engine/scene.h"

namespace eng {
class Text;
}

class ContinuePanel : public eng::Component {
  ENG_COMPONENT(ContinuePanel)

 public:
  eng::Ref<eng::Text> totalDiamondsText;

  void onEnable() override;
};
