#pragma once
// A treasure box floating on the water: the boat that touches it collects 10 coins (no kill,
// no life lost) and the box goes.
#include "engine/scene.h"

class TreasureBox : public eng::Component {
  ENG_COMPONENT(TreasureBox)

 public:
  void onContactBegin(const eng::Contact& c) override;
};
