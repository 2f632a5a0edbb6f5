/*
 * Four separate parts that share no state: `FadeByState` and `FollowTarget` recompute from the
 * animator or target each late update, `MoveForward` steps by frame time, and `PlaceFrom` acts
 * once per enable.
 */
#include "scenes/parts/StoryMotion.h"

#include <algorithm>
#include <glm/geometric.hpp>
#include <string>

#include "engine/animator.h"
#include "engine/time.h"
#include "engine/ui.h"

ENG_DEFINE_COMPONENT(FadeByState) {}
ENG_DEFINE_COMPONENT(FollowTarget) {}
ENG_DEFINE_COMPONENT(PlaceFrom) {}
ENG_DEFINE_COMPONENT(MoveForward) { b.field("speed", &MoveForward::speed); }

void MoveForward::update() { transform().translate(glm::vec3(0, 0, speed * eng::Time::deltaTime())); }

void FadeByState::lateUpdate() {
  eng::Animator* a = animator.get();
  eng::Image* img = image.get();
  if (!a || !img) return;
  const std::string& now = a->currentStateName();
  const float t = std::clamp(a->stateFraction(), 0.f, 1.f);
  float alpha = 0.f;
  // Searching back from position 0 matches only at the start, so "CoverSea" counts and "ReCover"
  // does not.
  if (now.rfind("Cover", 0) == 0)
    alpha = t;
  else if (now.rfind("Reveal", 0) == 0)
    alpha = 1.f - t;
  img->color.a = alpha;
}

void FollowTarget::lateUpdate() {
  eng::GameObject* t = target.get();
  if (!t || !t->activeInHierarchy()) return;
  glm::vec3 p = t->transform().position() + offset;
  if (keepHeight) p.y = transform().position().y;
  transform().setPosition(p);
  if (lookAtTarget) {
    const glm::vec3 at = t->transform().position() + lookOffset;
    // At nearly zero distance there is no direction to normalize, so the old rotation stays.
    if (glm::length(at - p) > 1e-3f) transform().setRotation(eng::lookRotation(glm::normalize(at - p)));
  }
}

void PlaceFrom::onEnable() {
  eng::GameObject* r = reference.get();
  if (!r) return;
  const eng::Transform& rt = r->transform();
  glm::vec3 p = rt.position() + rt.right() * offset.x + rt.forward() * offset.z;
  // The reference's own height is dropped: `offset.y` is a world height.
  p.y = offset.y;
  transform().setPosition(p);
  transform().setEulerAngles(glm::vec3(0.f, rt.eulerAngles().y + yaw, 0.f));
}
