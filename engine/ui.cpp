// Placeholder until the subsystem lands.
#include "engine/engine.h"

namespace eng::systems {
void uiPass() {}
}  // namespace eng::systems
