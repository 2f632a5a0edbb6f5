/*
 * On a physics step, picks a viewpoint among five candidates between the usual offset and a point
 * above the player, then eases the camera's position and rotation towards it. awake measures the
 * offset that the later steps rely on, so the player must be assigned by then.
 */
#include "hero/SmoothCamera.h"

#include <algorithm>

#include "engine/physics.h"
#include "engine/time.h"

ENG_DEFINE_COMPONENT(SmoothCamera) { b.field("smooth", &SmoothCamera::smooth); }

void SmoothCamera::awake() {
  if (!player) return;
  relCameraPos = transform().position() - player->transform().position();
  // An offset of (0, 3, -4) has length 5 and gives 4.5, which serves both as the ray length and as
  // the height of the overhead point.
  relCameraPosMag = glm::length(relCameraPos) - 0.5f;
  newPos = transform().position();
}

// Sees the player from checkPos: the ray towards it, half a unit short of the full offset,
// meets nothing or the player itself.
bool SmoothCamera::viewingPosCheck(const glm::vec3& checkPos) const {
  const glm::vec3 to = player->transform().position() - checkPos;
  const float len = glm::length(to);
  if (len < 1e-5f) return true;
  eng::RaycastHit hit;
  if (!eng::Physics::raycast(checkPos, to / len, relCameraPosMag, hit)) return true;
  // The player's own collider, or one of its parts, does not hide it.
  for (const eng::GameObject* o = hit.collider ? hit.collider->gameObject() : nullptr; o; o = o->parent())
    if (o == player.get()) return true;
  return false;
}

void SmoothCamera::fixedUpdate() {
  if (!player) return;
  const glm::vec3 p = player->transform().position();
  const glm::vec3 standard = p + relCameraPos;
  const glm::vec3 above = p + glm::vec3(0.f, 1.f, 0.f) * relCameraPosMag;
  const glm::vec3 candidates[] = {standard, glm::mix(standard, above, 0.25f), glm::mix(standard, above, 0.5f),
                                  glm::mix(standard, above, 0.75f), above};
  // The first clear candidate wins, so the camera rises no further than needed; if all are
  // blocked, newPos keeps its last value.
  for (const glm::vec3& c : candidates)
    if (viewingPosCheck(c)) {
      newPos = c;
      break;
    }
  const float k = std::clamp(smooth * eng::Time::deltaTime(), 0.f, 1.f);
  eng::Transform& t = transform();
  t.setPosition(glm::mix(t.position(), newPos, k));
  const glm::vec3 look = p - t.position();
  if (glm::length(look) > 1e-5f) {
    const glm::quat to = eng::lookRotation(glm::normalize(look));
    glm::quat from = t.rotation();
    // q and -q are the same rotation; without the flip the blend could turn the long way round.
    if (glm::dot(from, to) < 0.f) from = -from;
    t.setRotation(glm::normalize(from * (1.f - k) + to * k));
  }
}
