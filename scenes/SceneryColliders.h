#pragma once
// Solid colliders for scenery, kept apart from the render code that builds the scenery.
#include <glm/vec3.hpp>

namespace eng {
class GameObject;
}

class SceneryColliders {
 public:
  // A solid box of `size` centred at `centre` (the object's local space).
  static void addBox(eng::GameObject* o, const glm::vec3& centre, const glm::vec3& size);
  // A solid sphere.
  static void addSphere(eng::GameObject* o, const glm::vec3& centre, float radius);
};
