/*
 * `start` keeps the renderer's own material and its colour; `update` scales that colour's alpha by
 * `strength`, so the starting alpha is the peak.
 */
#include "scenes/parts/ShoreWash.h"

#include <algorithm>
#include <cmath>

#include "engine/time.h"

ENG_DEFINE_COMPONENT(ShoreWash) {
  b.field("low", &ShoreWash::low);
  b.field("seconds", &ShoreWash::seconds);
}

void ShoreWash::start() {
  if (auto* r = gameObject()->getComponent<eng::MeshRenderer>()) material_ = r->material();
  if (material_) rest_ = material_->color();
}

float ShoreWash::strength(double t) const {
  const double phase = t / std::max(seconds, 0.1f) * 6.283185307179586;
  const float up = 0.5f + 0.5f * static_cast<float>(std::sin(phase));
  // Up the beach quickly, back slowly: the wash eased towards its full strength.
  const float eased = 1.f - (1.f - up) * (1.f - up);
  // With `low` 0.55, an `up` of 0.5 eases to 0.75 and gives 0.8875.
  return std::clamp(low, 0.f, 1.f) + (1.f - std::clamp(low, 0.f, 1.f)) * eased;
}

void ShoreWash::update() {
  if (!material_) return;
  eng::Color c = rest_;
  c.a = rest_.a * strength(eng::Time::unscaledTime());
  material_->setColor(c);
}
