#pragma once
// The back key on every menu panel other than the home screen: the level selection goes
// back to the world selection, a notice or reward overlay closes, and otherwise the store
// and the world selection lead home by loading the menu afresh.
#include "engine/scene.h"

class HandilingPanels : public eng::Component {
  ENG_COMPONENT(HandilingPanels)

 public:
  void update() override;
  // The rules for one press of the back key.
  void backKeyPressed();
};
