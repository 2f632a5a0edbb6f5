/*
 * Recomputes the camera's vertical field of view from its current aspect every late update, so a
 * resized window is followed; start does it once beforehand.
 */
#include "scenes/parts/WideShot.h"

#include <algorithm>
#include <cmath>

#include "engine/render.h"

ENG_DEFINE_COMPONENT(WideShot) { b.field("framedFieldOfView", &WideShot::framedFieldOfView); }

float WideShot::fieldOfViewFor(float framedFieldOfView, float aspect) {
  // Written as a negation so that a NaN aspect also returns the framed value.
  if (!(aspect > 0.f) || aspect >= framedAspect) return framedFieldOfView;
  // For 60 degrees the half width is 0.577 * 1.778 = 1.026; at 4:3 that gives about 75.2 degrees.
  const float halfWidth = std::tan(framedFieldOfView * 0.5f * 3.14159265f / 180.f) * framedAspect;
  const float degrees = 2.f * std::atan(halfWidth / aspect) * 180.f / 3.14159265f;
  return std::min(degrees, 150.f);
}

void WideShot::start() { lateUpdate(); }

void WideShot::lateUpdate() {
  if (auto* camera = gameObject()->getComponent<eng::Camera>())
    camera->fieldOfView = fieldOfViewFor(framedFieldOfView, camera->aspect());
}
