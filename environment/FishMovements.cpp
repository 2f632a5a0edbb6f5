#include "environment/FishMovements.h"

#include <cmath>
#include <glm/geometric.hpp>
#include <glm/gtc/quaternion.hpp>

#include "engine/fastmath.h"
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
    turnAngle_ = -1.f;
  }
  eng::Transform& t = transform();
  if (turnAngle_ < 0.f || t.rotation() != placed_) startTurn(t.rotation());
  // The blend by dt of the way left, as glm::slerp(rotation, look_, dt) would give it.
  turnAngle_ *= 1.f - glm::clamp(dt, 0.f, 1.f);
  const eng::SinCos a = eng::sinCos(turnAngle_);
  t.setRotation(look_ * a.cos + turnAxis_ * a.sin);
  placed_ = t.rotation();
}

void FishMovements::startTurn(const glm::quat& from) {
  glm::quat f = from;
  float d = glm::dot(f, look_);
  if (d < 0.f) f = -f, d = -d;  // the short way round
  if (d > 1.f - 1e-6f) {
    turnAngle_ = 0.f;  // already facing it
    return;
  }
  turnAngle_ = eng::acosOf(d);
  turnAxis_ = (f - look_ * d) * (1.f / std::sqrt(1.f - d * d));
}

void FishMovements::onContactBegin(const eng::Contact& c) {
  eng::Log::debug("Collision");
  for (const eng::ContactPoint& p : c.points) {
    rndShift = p.normal * maxDist;
    rndShift.y = startingPoint.y;
  }
}
