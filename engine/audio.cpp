// Placeholder until the subsystem lands.
#include "engine/engine.h"

namespace eng::systems {
void audioUpdate(float) {}
}  // namespace eng::systems
