#pragma once
// The first-person kit's character motor: what carries a rig or the boat. The game switches
// it on and off with the view it belongs to and eases its boost factor back to 1.
#include "engine/scene.h"

namespace eng {

class CharacterMotor : public Component {
  ENG_COMPONENT(CharacterMotor)

 public:
  bool canControl = true;
  float boostFactor = 1.f;  // speed multiplier; steering eases it back towards 1
};

}  // namespace eng
