#pragma once
// The back key over the in-play store and level window: the level window goes back to the
// store, a notice closes, and otherwise the store leads home to the menu.
#include "engine/scene.h"

class PanelsGamePlay : public eng::Component {
  ENG_COMPONENT(PanelsGamePlay)

 public:
  eng::Ref<eng::GameObject> StoreGamePlay;        // in-play store panel
  eng::Ref<eng::GameObject> LevelWindowGamePlay;  // in-play level window
  eng::Ref<eng::GameObject> CoinsErrorGamePlay;   // the store's "coins are short" notice

  void update() override;
};
