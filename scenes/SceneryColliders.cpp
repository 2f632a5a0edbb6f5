/*
 * Attaches colliders to scenery objects if the physics header is found at compile time; otherwise
 * the same calls log a warning, so callers need no conditions of their own.
 */
#include "scenes/SceneryColliders.h"

#include "engine/log.h"
#include "engine/scene.h"

#if __has_include("engine/physics.h")
#include "engine/physics.h"
#define SH_SCENERY_PHYSICS 1
#endif

void SceneryColliders::addBox(eng::GameObject* o, const glm::vec3& centre, const glm::vec3& size) {
  // Leaving early on null also protects the o->name in the warning branch.
  if (!o) return;
#ifdef SH_SCENERY_PHYSICS
  auto* c = o->addComponent<eng::BoxCollider>();
  c->center = centre;
  c->size = size;
#else
  (void)centre;
  (void)size;
  eng::Log::warn("scenery: no physics in this build, " + o->name + " has no collider");
#endif
}

void SceneryColliders::addSphere(eng::GameObject* o, const glm::vec3& centre, float radius) {
  if (!o) return;
#ifdef SH_SCENERY_PHYSICS
  auto* c = o->addComponent<eng::SphereCollider>();
  c->center = centre;
  c->radius = radius;
#else
  (void)centre;
  (void)radius;
  eng::Log::warn("scenery: no physics in this build, " + o->name + " has no collider");
#endif
}
