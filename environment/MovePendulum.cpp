#include "environment/MovePendulum.h"

#include <cmath>

#include "engine/time.h"

ENG_DEFINE_COMPONENT(MovePendulum) {
  b.field("speed", &MovePendulum::speed);
  b.field("angle", &MovePendulum::angle);
}

void MovePendulum::start() {
  const glm::vec3 e = transform().eulerAngles();
  qStart_ = eng::eulerToQuat(glm::vec3(e.x, e.y, angle));
  qEnd_ = eng::eulerToQuat(glm::vec3(e.x, e.y, -angle));
}

void MovePendulum::update() {
  startTime_ += eng::Time::deltaTime();
  const float t = (std::sin(startTime_ * speed + 1.5707964f) + 1.f) * 0.5f;
  // A normalised straight blend, the short way round.
  const glm::quat end = glm::dot(qStart_, qEnd_) < 0.f ? -qEnd_ : qEnd_;
  transform().setRotation(glm::normalize(qStart_ * (1.f - t) + end * t));
}
