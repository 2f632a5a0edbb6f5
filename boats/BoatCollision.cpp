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
  touching_.push_back({c.other, len > 1e-4f ? away / len : glm::vec2(0.f)});
  leaving_ = false;
  stopBoat();
}

void BoatCollision::onContactEnd(const eng::Contact& c) {
  if (!isScenery(c)) return;
  std::erase_if(touching_, [&](const Touch& t) { return t.other == c.other; });
  if (!touching_.empty()) return;  // still on another piece of scenery
  leaving_ = false;
  driveOn();
}

bool BoatCollision::headingAway() const {
  const glm::vec3 f = gameObject()->transform().forward();
  glm::vec2 ahead(f.x, f.z);
  const float len = glm::length(ahead);
  if (len < 1e-4f) return false;
  ahead /= len;
  for (const Touch& t : touching_)
    if (glm::dot(ahead, t.away) < kLeavingCos) return false;
  return true;
}

void BoatCollision::update() {
  if (touching_.empty() || heldByTheGame()) return;
  const bool away = headingAway();
  if (away && !leaving_) {
    leaving_ = true;
    driveOn();
  } else if (!away && leaving_) {
    leaving_ = false;
    stopBoat();
  }
}
