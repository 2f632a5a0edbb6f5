// Placeholder until the subsystem lands.
#include "engine/engine.h"

namespace eng::systems {
void physicsStep(float) {}
}  // namespace eng::systems
