#pragma once
// Keeps other objects shown with its own: each time its object comes on they are shown, and
// with `hideToo` each time it goes they are hidden (the menu's home screen comes with the
// menu camera; the radar frame is up only while the sniper button of the boat view is).
#include <vector>

#include "engine/scene.h"

class ShownWith : public eng::Component {
  ENG_COMPONENT(ShownWith)
 public:
  std::vector<eng::Ref<eng::GameObject>> objects;
  bool hideToo = false;

  void onEnable() override;
  void onDisable() override;
};
