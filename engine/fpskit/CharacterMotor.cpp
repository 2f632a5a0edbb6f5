/*
 * Registers the motor's control switch and boost factor by name.
 */
#include "engine/fpskit/CharacterMotor.h"

namespace eng {

ENG_DEFINE_COMPONENT(CharacterMotor) {
  b.field("canControl", &CharacterMotor::canControl);
  b.field("boostFactor", &CharacterMotor::boostFactor);
}

}  // namespace eng
