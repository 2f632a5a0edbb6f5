#include "environment/Rotate.h"

#include "engine/fastmath.h"
#include "engine/time.h"

ENG_DEFINE_COMPONENT(Rotate) {}

void Rotate::update() {
  // This frame's turn about the own z axis (half the angle, in whole turns, for the
  // quaternion), applied on the object's side as a turn in its own space.
  const eng::SinCos h = eng::sinCosTurns(eng::Time::deltaTime() * speed * (1.f / 720.f));
  eng::Transform& t = transform();
  t.localRotation = glm::normalize(t.localRotation * glm::quat(h.cos, 0.f, 0.f, h.sin));
}
