#pragma once
// Hides other objects while its own is up and shows them again when it goes: the exit
// panel's "more games" heading stays out of sight while the promotion shows its (empty)
// loading indicator, so a panel with nothing to promote shows no promotion area at all.
#include <vector>

#include "engine/scene.h"

class HiddenWith : public eng::Component {
  ENG_COMPONENT(HiddenWith)
 public:
  std::vector<eng::Ref<eng::GameObject>> objects;

  void onEnable() override;
  void onDisable() override;
};
