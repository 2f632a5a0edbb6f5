// Placeholder until the subsystem lands.
#include "engine/engine.h"

namespace eng::systems {
void animatorsUpdate(float) {}
}  // namespace eng::systems
