/*
 * Scales each turn by the frame's delta time, so the speed ignores the frame rate.
 */
#include "environment/LoadingRotate.h"

#include "engine/time.h"

ENG_DEFINE_COMPONENT(LoadingRotate) {}

void LoadingRotate::start() { turn(); }

void LoadingRotate::update() { turn(); }

void LoadingRotate::turn() {
  transform().rotate(glm::vec3(0.f, 0.f, degreesPerSecond * eng::Time::deltaTime()));
}
