/*
 * Watches for the camera switching on and, on that frame, turns the rig about the vertical axis to
 * face the nearest tagged shark. The later frames of the cut-scene leave the rotation alone.
 */
#include "scenes/parts/AttackCameraAim.h"

#include <cmath>

#include "data/Names.h"
#include "engine/render.h"
#include "hero/PlayerController.h"

ENG_DEFINE_COMPONENT(AttackCameraAim) { b.op("aimAtAttacker", &AttackCameraAim::aimAtAttacker); }

void AttackCameraAim::lateUpdate() {
  const bool on = camera && camera->enabled();
  if (on && !wasOn_) aimAtAttacker();
  wasOn_ = on;
}

void AttackCameraAim::aimAtAttacker() {
  const glm::vec3 at = transform().position();
  eng::GameObject* best = nullptr;
  float bestDistance = 1e30f;
  for (const char* tag : {tags::blackShark, tags::whiteShark}) {
    found_.clear();
    eng::World::get().findAllWithTag(tag, found_);
    for (eng::GameObject* o : found_) {
      const float d = glm::distance(o->transform().position(), at);
      if (d < bestDistance) {
        bestDistance = d;
        best = o;
      }
    }
  }
  // With no shark found, the rig keeps the rotation it had.
  if (!best) return;
  const glm::vec3 d = best->transform().position() - at;
  // x goes first because yaw 0 faces +z: d = (5, 0, 0) gives 90 degrees.
  const float yaw = std::atan2(d.x, d.z) * 57.29578f;
  transform().setRotation(eng::eulerToQuat(glm::vec3(0.f, yaw, 0.f)));
}
