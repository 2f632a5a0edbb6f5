/*
 * Each late update derives the boat's ground speed from its change of position, smooths it, and
 * writes position, heading, speed and hull length into the sea's material. start() has to come
 * first, as it looks up the property ids and the renderer. Without a renderer the updates do
 * nothing.
 */
#include "scenes/parts/BoatWake.h"

#include <algorithm>
#include <cmath>

#include "engine/time.h"

ENG_DEFINE_COMPONENT(BoatWake) {
  b.field("hullHalfLength", &BoatWake::hullHalfLength);
  b.field("fullSpeed", &BoatWake::fullSpeed);
}

void BoatWake::start() {
  x_ = eng::Material::propertyId("_WakeX");
  z_ = eng::Material::propertyId("_WakeZ");
  dirX_ = eng::Material::propertyId("_WakeDirX");
  dirZ_ = eng::Material::propertyId("_WakeDirZ");
  speedId_ = eng::Material::propertyId("_WakeSpeed");
  hull_ = eng::Material::propertyId("_WakeHull");
  if (eng::GameObject* sea = eng::World::get().find("Water")) {
    auto* r = sea->getComponent<eng::MeshRenderer>();
    if (r && r->sharedMaterial() && r->sharedMaterial()->role() == eng::RenderRole::Water) water_ = r;
  }
}

void BoatWake::lateUpdate() {
  eng::MeshRenderer* sea = water_.get();
  if (!sea || !sea->sharedMaterial()) return;
  const float dt = eng::Time::deltaTime();
  const glm::vec3 at = transform().position();
  // The first update measures from the boat's own position, so its distance from the origin
  // doesn't count as speed.
  if (!placed_) last_ = at, placed_ = true;
  if (dt > 0.f) {
    const glm::vec3 moved = at - last_;
    // The cap tames teleports: 100 m in 0.02 s would be 5000, but counts as 40.
    const float now = std::min(std::sqrt(moved.x * moved.x + moved.z * moved.z) / dt, 40.f);
    // At dt 0.02 this closes 4% of the gap; the limit of 1 stops long frames overshooting.
    speed_ += (now - speed_) * std::min(dt * 2.f, 1.f);
  }
  last_ = at;
  glm::vec3 f = transform().forward();
  f.y = 0.f;
  const float len = std::sqrt(f.x * f.x + f.z * f.z);
  // A boat pointing straight up has no ground heading, so +z stands in and avoids dividing by
  // zero.
  f = len > 1e-4f ? f / len : glm::vec3(0.f, 0.f, 1.f);
  // The weather may swap the sea's material: write to the one it has now.
  eng::Material& m = *sea->sharedMaterial();
  m.setFloat(x_, at.x);
  m.setFloat(z_, at.z);
  m.setFloat(dirX_, f.x);
  m.setFloat(dirZ_, f.z);
  m.setFloat(speedId_, std::clamp(speed_ / std::max(fullSpeed, 0.1f), 0.f, 1.f));
  m.setFloat(hull_, hullHalfLength);
}

void BoatWake::onDisable() {
  if (eng::MeshRenderer* sea = water_.get(); sea && hull_ >= 0 && sea->sharedMaterial())
    sea->sharedMaterial()->setFloat(hull_, 0.f);
}
