#pragma once
// The end of a killed roaming shark, shared by the blue shark and the scenery shark: the
// burst of dead-water splashes and the sinking that removes it.
#include <vector>

#include "engine/scene.h"
#include "engine/sequence.h"

namespace sharkdeath {

// Two passes over the (up to seven) dead-water splashes, 0.7, 0.3 and 0.2 seconds apart.
eng::Sequence deadWaterSplashes(std::vector<eng::Ref<eng::GameObject>> splashes);
// After `delay` seconds the shark sinks at `speed` units a second and is removed once it is
// below `depth`.
eng::Sequence sinkAndRemove(eng::Ref<eng::GameObject> shark, float delay, float speed, float depth);

}  // namespace sharkdeath
