// Placeholder until the subsystem lands.
#include "engine/engine.h"

namespace eng::systems {
void particlesUpdate(float) {}
}  // namespace eng::systems
