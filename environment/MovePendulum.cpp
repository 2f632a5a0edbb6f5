#include "environment/MovePendulum.h"

#include <cmath>

#include "engine/fastmath.h"
#include "engine/time.h"

ENG_DEFINE_COMPONENT(MovePendulum) {
  b.field("speed", &MovePendulum::speed);
  b.field("angle", &MovePendulum::angle);
}

void MovePendulum::start() {
  const glm::vec3 e = transform().eulerAngles();
  qStart_ = eng::eulerToQuat(glm::vec3(e.x, e.y, angle));
  qEnd_ = eng::eulerToQuat(glm::vec3(e.x, e.y, -angle));
  // The blend takes the short way round.
  if (glm::dot(qStart_, qEnd_) < 0.f) qEnd_ = -qEnd_;
}

void MovePendulum::update() {
  startTime_ += eng::Time::deltaTime();
  // sin(x + pi/2) = cos x.
  const float t = (eng::sinCos(startTime_ * speed).cos + 1.f) * 0.5f;
  // A straight blend, normalised by setRotation.
  transform().setRotation(qStart_ * (1.f - t) + qEnd_ * t);
}
