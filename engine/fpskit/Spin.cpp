/*
 * Adds a turn about z in each update, scaled by frame time so the speed holds at any frame rate.
 */
#include "engine/fpskit/Spin.h"

#include "engine/time.h"

namespace eng {

ENG_DEFINE_COMPONENT(Spin) { b.field("degreesPerSecond", &Spin::degreesPerSecond); }

void Spin::update() { transform().rotate(glm::vec3(0.f, 0.f, degreesPerSecond * Time::deltaTime())); }

}  // namespace eng
