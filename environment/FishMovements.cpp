#include "environment/FishMovements.h"

#include <glm/geometric.hpp>
#include <glm/gtc/quaternion.hpp>

#include "engine/log.h"
#include "engine/random.h"
#include "engine/time.h"

ENG_DEFINE_COMPONENT(FishMovements) { b.field("maxDist", &FishMovements::maxDist); }

namespace {
// Draws of their own: the fish never shift the game's random draws.
eng::RandomStream& draws() {
  static eng::RandomStream stream(0x4649);
  return stream;
}
}  // namespace

void FishMovements::start() {
  startingPoint = transform().position();
  pickTarget();
}

void FishMovements::pickTarget() {
  rndShift = startingPoint + draws().insideUnitSphere() * maxDist;
  rndShift.y = startingPoint.y;
}

void FishMovements::update() {
  const glm::vec3 at = transform().position();
  const glm::vec3 to = rndShift - at;
  const float distance = glm::length(to);
  if (distance <= arrival) {
    pickTarget();
    return;
  }
  const float dt = eng::Time::deltaTime();
  transform().setPosition(distance <= dt ? rndShift : at + to * (dt / distance));
  // The fish swims straight at its target, so the heading it turns to stays the same from
  // frame to frame: it is worked out again only when the way changes.
  const glm::vec3 way = to / distance;
  if (glm::dot(way, lookWay_) < 1.f - 1e-6f) {
    lookWay_ = way;
    look_ = eng::lookRotation(way);
  }
  transform().setRotation(glm::slerp(transform().rotation(), look_, glm::clamp(dt, 0.f, 1.f)));
}

void FishMovements::onContactBegin(const eng::Contact& c) {
  eng::Log::debug("Collision");
  for (const eng::ContactPoint& p : c.points) {
    rndShift = p.normal * maxDist;
    rndShift.y = startingPoint.y;
  }
}
