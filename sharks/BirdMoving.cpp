/*
 * Flies the bird along its own z axis each frame and, on a rare random draw, starts a turn
 * sequence that runs alongside the flight, so the path bends into an arc.
 */
#include "sharks/BirdMoving.h"

#include "engine/random.h"
#include "engine/time.h"

ENG_DEFINE_COMPONENT(BirdMoving) {
  b.field("isMoving", &BirdMoving::isMoving);
  b.field("speed", &BirdMoving::speed);
  b.field("rotating", &BirdMoving::rotating);
  b.field("rotateSpeed", &BirdMoving::rotateSpeed);
}

namespace {
// Draws of their own: the birds never shift the game's random draws.
eng::RandomStream& draws() {
  static eng::RandomStream stream(0x4249);
  return stream;
}
}  // namespace

void BirdMoving::update() {
  if (isMoving) return;
  transform().translate(glm::vec3(0.f, 0.f, speed * eng::Time::deltaTime()));
  // Draws 0 to 9 out of 8000 pass, about one frame in 800; a hit during a turn has no effect
  // because `shrakRotation` returns while `rotating` is set.
  if (draws().range(0, 8000) <= 9) startSequence(shrakRotation());
}

eng::Sequence BirdMoving::shrakRotation() {
  if (rotating) co_return;
  rotating = true;
  // The length is counted in frames, so the angle follows frame time: at 50 frames a second, 250
  // steps last 5 seconds and turn 50 degrees.
  for (int i = 0; i < turnFrames; ++i) {
    if (i > 0) co_await eng::nextFrame();
    transform().rotate(glm::vec3(0.f, rotateSpeed * eng::Time::deltaTime(), 0.f));
  }
  rotating = false;
}
