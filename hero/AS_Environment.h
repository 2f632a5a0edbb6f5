#pragma once
// The scene's wind for the bullets in flight (metres per second); no behaviour of its own.
#include "engine/fpskit/ActionPreset.h"

class AS_Environment : public eng::BulletEnvironment {
  ENG_COMPONENT(AS_Environment)
};
