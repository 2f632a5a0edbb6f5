/*
 * Scales from the size captured in `awake`, so beats never accumulate; the cosine starts each beat
 * at rest size.
 */
#include "scenes/parts/Pulse.h"

#include <cmath>

#include "engine/time.h"

ENG_DEFINE_COMPONENT(Pulse) {}

void Pulse::awake() { rest_ = transform().localScale; }

void Pulse::update() {
  const double t = eng::Time::realtimeSinceStartup() * beatsPerSecond;
  const float beat = 0.5f - 0.5f * static_cast<float>(std::cos(t * 6.283185307179586));
  transform().localScale = rest_ * (1.f + amount * beat);
}
