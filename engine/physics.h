#pragma once
// Physics: sphere, box, capsule and triangle-mesh colliders (solid or trigger), ray casts
// and sphere overlaps, contact begin and end once per physics step, rigid bodies moved by
// velocity and gravity, and the capsule character controller that walkers and the hero use.
//
// Shapes follow their object's transform (position, rotation, lossy scale). The physics world
// keeps each enabled collider's world shape and reads the placements again at every physics
// step, ray cast, overlap and controller move, so queries always see where objects are now.
//
// Every overlapping pair of enabled colliders makes a contact, with or without rigid bodies
// (the game moves most objects by their transforms). Rigid bodies are integrated (gravity,
// drag, velocity) and report contacts; they are not pushed apart from other colliders. Solid
// response is the character controller's job.
#include <algorithm>
#include <cstdint>
#include <glm/gtc/quaternion.hpp>
#include <glm/vec3.hpp>
#include <memory>
#include <vector>

#include "engine/bounds.h"
#include "engine/scene.h"

namespace eng {

class RigidBody;

class MeshCollider;
class Mesh;

// A collider's shape in world space. Spheres and capsules are a segment (a == b for a sphere)
// swept by a radius; boxes are oriented boxes; a triangle solid is its collider's triangles
// placed at `center` by `rotation` and the uniform scale `radius`.
struct WorldShape {
  enum Kind : uint8_t { Segment, Box, Triangles } kind = Segment;
  glm::vec3 a{0.f}, b{0.f};  // segment ends (Segment)
  float radius = 0.f;        // (Segment; the scale of Triangles)
  glm::vec3 center{0.f};     // (Box, Triangles)
  glm::quat rotation{1.f, 0.f, 0.f, 0.f};
  glm::vec3 halfExtents{0.f};
  const MeshCollider* triangles = nullptr;  // (Triangles)
  Bounds bounds;
};

struct RaycastHit {
  Collider* collider = nullptr;
  glm::vec3 point{0.f};
  glm::vec3 normal{0.f};
  float distance = 0.f;
  GameObject* gameObject() const;
};

// Base of every collider. Registers with the physics world while enabled and active.
class Collider : public Component {
 public:
  bool isTrigger = false;
  glm::vec3 center{0.f};  // offset of the shape in local space

  // World shape and bounds from the current transform (computed now).
  WorldShape worldShape() const;
  Bounds bounds() const { return worldShape().bounds; }
  // The rigid body on this object or the nearest ancestor that has one.
  RigidBody* attachedRigidBody() const;
  // Ray against this collider alone; a ray that starts inside the shape does not hit it.
  bool raycast(const glm::vec3& origin, const glm::vec3& direction, float maxDistance, RaycastHit& out) const;
  // Closest point of the shape to p (p itself when inside).
  glm::vec3 closestPoint(const glm::vec3& p) const;
  bool registered() const { return proxy_ >= 0; }

  void onEnable() override;
  void onDisable() override;
  ~Collider() override;

 protected:
  virtual void buildShape(WorldShape& s) const = 0;
  // The shape's own numbers (centre, radius, size ...), so the world can tell when they change.
  static constexpr int kShapeParams = 8;
  virtual void shapeParams(float (&out)[kShapeParams]) const = 0;

 private:
  friend class PhysicsWorld;
  int proxy_ = -1;  // index in the physics world's table while registered
};

class SphereCollider : public Collider {
  ENG_COMPONENT(SphereCollider)
 public:
  float radius = 0.5f;

 protected:
  void buildShape(WorldShape& s) const override;
  void shapeParams(float (&out)[kShapeParams]) const override;
};

class BoxCollider : public Collider {
  ENG_COMPONENT(BoxCollider)
 public:
  glm::vec3 size{1.f};

 protected:
  void buildShape(WorldShape& s) const override;
  void shapeParams(float (&out)[kShapeParams]) const override;
};

class CapsuleCollider : public Collider {
  ENG_COMPONENT(CapsuleCollider)
 public:
  float radius = 0.5f;
  float height = 2.f;  // end to end, caps included
  int direction = 1;   // local axis: 0 x, 1 y, 2 z

 protected:
  void buildShape(WorldShape& s) const override;
  void shapeParams(float (&out)[kShapeParams]) const override;
};

// A solid that is a closed, outward-wound triangle mesh (the scenery): rays stop at its drawn
// surface and capsules and spheres touch it there. The triangles are copied from the mesh
// when it is set (set it again after changing the mesh); the shape takes the object's
// uniform scale (the largest axis of a lossy one). Two triangle solids never touch each
// other; a box that reaches into one touches it with no depth.
class MeshCollider : public Collider {
  ENG_COMPONENT(MeshCollider)
 public:
  struct Triangle {
    glm::vec3 a, b, c;
    glm::vec3 normal;  // outwards
    glm::vec3 lo, hi;  // its box
  };
  void setMesh(const Mesh& mesh);
  // The same for a shared mesh: colliders made one after another of the very same mesh, its
  // vertices and indices unchanged, share one copy of its triangles (scenery that places one
  // model many times builds them once).
  void setMesh(const std::shared_ptr<const Mesh>& mesh);
  const std::vector<Triangle>& triangles() const { return *tris_; }
  // The local box around the triangles.
  glm::vec3 localMin() const { return lo_; }
  glm::vec3 localMax() const { return hi_; }

 protected:
  void buildShape(WorldShape& s) const override;
  void shapeParams(float (&out)[kShapeParams]) const override;

 private:
  std::shared_ptr<const std::vector<Triangle>> tris_ = std::make_shared<const std::vector<Triangle>>();
  glm::vec3 lo_{0.f}, hi_{0.f};
  float version_ = 0.f;  // bumped by each setMesh, so the world rebuilds the shape
};

enum class ForceMode { Force, Impulse, Acceleration, VelocityChange };

// Moves its object by velocity and gravity each physics step. Removing it stops the motion.
class RigidBody : public Component {
  ENG_COMPONENT(RigidBody)
 public:
  glm::vec3 velocity{0.f};
  glm::vec3 angularVelocity{0.f};  // degrees per second about the world axes
  bool useGravity = true;
  bool isKinematic = false;  // moved by game code only
  bool freezeRotation = false;
  float mass = 1.f;
  float drag = 0.f;
  float angularDrag = 0.05f;

  // Applied at the next physics step.
  void addForce(const glm::vec3& force, ForceMode mode = ForceMode::Force);

  void onEnable() override;
  void onDisable() override;
  ~RigidBody() override;

 private:
  friend class PhysicsWorld;
  void integrate(float dt);
  glm::vec3 pendingForce_{0.f};     // divided by mass over the step
  glm::vec3 pendingVelocity_{0.f};  // added as is
  int index_ = -1;
};

// Flags of the last CharacterController::move.
enum CollisionFlags : unsigned {
  CollisionNone = 0,
  CollisionSides = 1,
  CollisionAbove = 2,
  CollisionBelow = 4,
};

// An upright capsule moved by game code that slides along solid colliders, keeping a skin
// gap to them. It is itself a solid collider for ray casts and contacts: a solid it touches
// (within its contact offset) is in contact with it, so running into the scenery begins a
// contact and moving away ends it. It ignores the colliders of its own object and children.
class CharacterController : public Collider {
  ENG_COMPONENT(CharacterController)
 public:
  float radius = 0.5f;
  float height = 2.f;
  float slopeLimit = 45.f;  // steeper contacts count as sides
  float skinWidth = 0.01f;  // gap kept to solid colliders

  // Moves by delta (world units), sliding along what it hits; returns CollisionFlags.
  unsigned move(const glm::vec3& delta);
  // Moves horizontally at speed (units per second) this frame and falls under gravity.
  bool simpleMove(const glm::vec3& speed);
  bool isGrounded() const { return (flags_ & CollisionBelow) != 0; }
  unsigned collisionFlags() const { return flags_; }
  glm::vec3 velocity() const { return velocity_; }
  // Solids closer than this touch the controller: they set its flags and make contacts.
  static float contactOffsetFor(float skinWidth) { return 2.f * std::max(skinWidth, 1e-4f); }

 protected:
  void buildShape(WorldShape& s) const override;
  void shapeParams(float (&out)[kShapeParams]) const override;

 private:
  unsigned flags_ = CollisionNone;
  glm::vec3 velocity_{0.f};
  float fallSpeed_ = 0.f;  // simpleMove's gravity
};

class Physics {
 public:
  static constexpr float gravity = -9.81f;

  // Nearest hit along the ray within maxDistance; triggers only when asked.
  static bool raycast(const glm::vec3& origin, const glm::vec3& direction, float maxDistance, RaycastHit& out,
                      bool includeTriggers = false);
  // Every hit along the ray, nearest first; returns the count.
  static std::size_t raycastAll(const glm::vec3& origin, const glm::vec3& direction, float maxDistance,
                                std::vector<RaycastHit>& out, bool includeTriggers = false);
  // Colliders that overlap the sphere (replaces out's contents); returns the count.
  static std::size_t overlapSphere(const glm::vec3& center, float radius, std::vector<Collider*>& out,
                                   bool includeTriggers = false);
  // Number of overlapping pairs after the last step (for tests and the state dump).
  static std::size_t contactPairCount();
};

// The engine loop's hook: one physics step of dt seconds (bodies, controllers, contacts).
namespace systems {
void physicsStep(float dt);
}  // namespace systems

}  // namespace eng
