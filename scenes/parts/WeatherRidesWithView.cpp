/*
 * Each late update picks the camera in front for this layer, then either resets the weather to its
 * place on the boat or moves it to that camera. Nothing is remembered between frames.
 */
#include "scenes/parts/WeatherRidesWithView.h"

#include <cmath>
#include <glm/gtc/quaternion.hpp>

ENG_DEFINE_COMPONENT(WeatherRidesWithView) {}

namespace {
// Walks up the parents, counting an object as under itself; a null object gives false.
bool under(const eng::GameObject* o, const eng::GameObject* ancestor) {
  for (; o; o = o->parent())
    if (o == ancestor) return true;
  return false;
}
}  // namespace

void WeatherRidesWithView::lateUpdate() {
  eng::GameObject* boat = gameObject()->parent();
  if (!boat) return;
  // The frontmost enabled camera that draws this layer (of equal depths the later one, which
  // the renderer draws last).
  const uint32_t layer = 1u << (static_cast<unsigned>(gameObject()->layer) & 31u);
  const eng::Camera* front = nullptr;
  for (const eng::Camera* c : eng::Camera::all())
    if ((c->cullingMask & layer) && (!front || c->depth >= front->depth) && c->isActiveAndEnabled())
      front = c;
  eng::Transform& t = transform();
  if (!front || under(front->gameObject(), boat)) {
    // Zero offset and the identity rotation, relative to the parent boat.
    t.localPosition = glm::vec3(0.f);
    t.localRotation = glm::quat(1.f, 0.f, 0.f, 0.f);
    return;
  }
  const eng::Transform& view = front->transform();
  glm::vec3 at = view.position();
  at.y = boat->transform().position().y;
  const glm::vec3 ahead = view.forward();
  // Only the heading is kept, so a camera looking down does not tilt the rain. Ahead along +z
  // gives 0, along +x a quarter turn.
  const float yaw = std::atan2(ahead.x, ahead.z);
  t.setPosition(at);
  t.setRotation(glm::angleAxis(yaw, glm::vec3(0.f, 1.f, 0.f)));
}
