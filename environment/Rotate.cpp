#include "environment/Rotate.h"

#include "engine/time.h"

ENG_DEFINE_COMPONENT(Rotate) {}

void Rotate::update() { transform().rotate(glm::vec3(0.f, 0.f, 1.f) * (eng::Time::deltaTime() * speed)); }
