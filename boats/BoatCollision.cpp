#include "boats/BoatCollision.h"

#include <algorithm>
#include <cmath>
#include <glm/geometric.hpp>

#include "boats/BoatManager.h"
#include "data/Names.h"
#include "engine/physics.h"
#include "play/GameUI.h"
#include "play/SoundManager.h"

ENG_DEFINE_COMPONENT(BoatCollision) {}

namespace {
bool isScenery(const eng::Contact& c) {
  const eng::GameObject* o = c.other ? c.other->gameObject() : nullptr;
  return o && o->compareTag(tags::environment);
}

// A continue offer or the end of the game holds the boat whatever the shore does.
bool heldByTheGame() {
  const GameUI* ui = GameUI::instance.get();
  return ui && (ui->gameOver || ui->gameCantinuePanelShow);
}
}  // namespace

void BoatCollision::stopBoat() {
  BoatManager* boat = BoatManager::instance.get();
  if (!boat) return;
  boat->boatStop = true;
  boat->disableBoatWaterParticles();
  if (SoundManager* sm = SoundManager::instance.get()) sm->stopBoatMovingSound();
}

void BoatCollision::driveOn() {
  BoatManager* boat = BoatManager::instance.get();
  if (!boat) return;
  boat->boatStop = false;
  boat->enableBoatWaterParticles();
  if (SoundManager* sm = SoundManager::instance.get()) sm->makeBoatMovingSoud();
}

void BoatCollision::onContactBegin(const eng::Contact& c) {
  if (!isScenery(c)) return;
  glm::vec2 away(0.f);
  if (!c.points.empty()) away = glm::vec2(c.points.front().normal.x, c.points.front().normal.z);
  const float len = glm::length(away);
  touching_.push_back({eng::Ref<eng::Collider>(c.other), len > 1e-4f ? away / len : glm::vec2(0.f)});
  leaving_ = false;
  stopBoat();
}

void BoatCollision::onContactEnd(const eng::Contact& c) {
  if (!isScenery(c)) return;
  std::erase_if(touching_, [&](const Touch& t) { return !t.other || t.other.get() == c.other; });
  if (!touching_.empty()) return;  // still on another piece of scenery
  leaving_ = false;
  driveOn();
}

bool BoatCollision::headingAway() {
  const eng::Transform& hull = gameObject()->transform();
  const glm::vec3 f = hull.forward();
  glm::vec2 ahead(f.x, f.z);
  const float len = glm::length(ahead);
  if (len < 1e-4f) return false;
  ahead /= len;
  const glm::vec3 centre = hull.position();
  // The bow: the front of the hull's box (or its middle when the hull has no box).
  float halfLength = 0.f;
  if (const auto* box = gameObject()->getComponent<eng::BoxCollider>()) halfLength = 0.5f * box->size.z;
  const glm::vec3 bow = centre + glm::vec3(ahead.x, 0.f, ahead.y) * halfLength;
  const auto awayFrom = [](const eng::Collider& shore, const glm::vec3& p, glm::vec2& out) {
    const glm::vec3 q = shore.closestPoint(p);
    const glm::vec2 d(p.x - q.x, p.z - q.z);
    if (glm::length(d) <= 1e-3f) return false;  // inside it
    out = d;
    return true;
  };
  for (Touch& t : touching_) {
    const eng::Collider* shore = t.other.get();
    // The nearest point of that shore now; a hull whose middle is inside it keeps the side the
    // contact pushed it to.
    if (glm::vec2 d; shore && awayFrom(*shore, centre, d)) t.away = glm::normalize(d);
    if (glm::dot(ahead, t.away) < kLeavingCos) return false;
    // Nor into the same shore again just ahead of the bow (across a narrow bay).
    if (glm::vec2 d; shore && awayFrom(*shore, bow, d) && glm::length(d) < kBowClearance &&
                     glm::dot(ahead, glm::normalize(d)) < kLeavingCos)
      return false;
  }
  return true;
}

void BoatCollision::update() {
  if (touching_.empty() || heldByTheGame()) return;
  // A piece of scenery removed while touched ends its contact with it.
  std::erase_if(touching_, [](const Touch& t) { return !t.other; });
  if (touching_.empty()) {
    leaving_ = false;
    driveOn();
    return;
  }
  const bool away = headingAway();
  if (away && !leaving_) {
    leaving_ = true;
    driveOn();
  } else if (!away && leaving_) {
    leaving_ = false;
    stopBoat();
  }
}
