/*
 * Moves a vehicle with sequences that work together through isMoving, rotating and the handle
 * randomTurn_. drive runs from start on and now and then launches randomTurn. A scenery contact
 * cancels that turn, halts the forward motion and launches contactTurn, which lets drive move it
 * again when done.
 */
#include "boats/JetRider.h"

#include "data/Names.h"
#include "engine/log.h"
#include "engine/physics.h"
#include "engine/random.h"
#include "engine/time.h"
#include "play/GameUI.h"

ENG_DEFINE_COMPONENT(JetRider) {
  b.field("minMoveSpeed", &JetRider::minMoveSpeed);
  b.field("maxMoveSpeed", &JetRider::maxMoveSpeed);
  b.field("rotating", &JetRider::rotating);
  b.field("rotateSpeed", &JetRider::rotateSpeed);
  b.field("isMoving", &JetRider::isMoving);
}

namespace {
// Draws of their own: the jet riders never shift the game's random draws.
eng::RandomStream& draws() {
  static eng::RandomStream stream(0x4A45);
  return stream;
}
}  // namespace

void JetRider::start() {
  moveSpeed_ = getMoveSpeed();
  direction = {1, -1};
  startSequence(drive());
}

float JetRider::getMoveSpeed() const { return draws().range(minMoveSpeed, maxMoveSpeed); }

int JetRider::drawDirection() const { return direction[static_cast<std::size_t>(draws().range(0, 2))]; }

void JetRider::onContactBegin(const eng::Contact& c) {
  eng::GameObject* other = c.other ? c.other->gameObject() : nullptr;
  if (!other || !other->compareTag(tags::environment)) return;
  eng::Log::debug("boatTouched");
  isMoving = false;
  // A stopped randomTurn never reaches its own reset of rotating; left set, the flag would block
  // later random turns.
  rotating = false;
  if (randomTurn_) stopSequence(randomTurn_);
  randomTurn_ = {};
  startSequence(contactTurn(contactTurnFrames));
}

eng::Sequence JetRider::drive() {
  for (;;) {
    const GameUI* ui = GameUI::instance.get();
    if (!ui || !ui->gameOver) {
      if (isMoving) transform().translate(glm::vec3(0.f, 0.f, moveSpeed_ * eng::Time::deltaTime()));
      // Ten values out of 8000 pass, about one frame in 800, or some 13 seconds at 60 frames per
      // second.
      if (draws().range(0, 8000) <= 9) {
        eng::SequenceHandle h = startSequence(randomTurn(randomTurnFrames));
        // A draw made during a running turn ends at once, and its handle is not kept: it would
        // replace the one onContactBegin needs to stop the real turn.
        if (eng::Sequences::running(h)) randomTurn_ = h;
      }
    }
    co_await eng::nextFrame();
  }
}

eng::Sequence JetRider::randomTurn(int frames) {
  if (rotating) co_return;
  rotating = true;
  const float d = static_cast<float>(drawDirection());
  // At the default rate of 5 degrees per second, 250 frames turn about 21 degrees at 60 frames per
  // second and about 42 at 30.
  for (int i = 0; i < frames; ++i) {
    if (i > 0) co_await eng::nextFrame();
    transform().rotate(glm::vec3(0.f, rotateSpeed * eng::Time::deltaTime() * d, 0.f));
  }
  rotating = false;
}

eng::Sequence JetRider::contactTurn(int frames) {
  const float d = static_cast<float>(drawDirection());
  for (int i = 0; i < frames; ++i) {
    if (i > 0) co_await eng::nextFrame();
    transform().rotate(glm::vec3(0.f, contactTurnSpeed * eng::Time::deltaTime() * d, 0.f));
  }
  isMoving = true;
}
