#pragma once
// A fish that wanders about the point it started at: it swims (1 unit a second) to a random
// point within `maxDist` at its starting height, turning smoothly towards it, and picks the
// next on arrival. Bumping into anything sends it off along the contact's normal.
#include <glm/gtc/quaternion.hpp>
#include <glm/vec3.hpp>

#include "engine/scene.h"

class FishMovements : public eng::Component {
  ENG_COMPONENT(FishMovements)

 public:
  glm::vec3 startingPoint{0.f};
  float maxDist = 3.f;  // radius of the wandering area
  glm::vec3 rndShift{0.f};

  static constexpr float arrival = 0.1f;

  void start() override;
  void update() override;
  void onContactBegin(const eng::Contact& c) override;

 private:
  void pickTarget();
  void startTurn(const glm::quat& from);

  glm::vec3 lookWay_{0.f};  // the way `look_` faces (zero: none yet)
  glm::quat look_{1.f, 0.f, 0.f, 0.f};
  // The turn towards `look_` as a spherical blend gives it, a fraction of the angle left each
  // frame: the rotation stays on one great circle, look_ * cos(a) + turnAxis_ * sin(a), so a
  // frame only shrinks the angle a. Begun again when the heading changes or the rotation is
  // not the one the fish last set.
  glm::quat turnAxis_{1.f, 0.f, 0.f, 0.f};
  float turnAngle_ = -1.f;  // below 0: no turn begun
  glm::quat placed_{1.f, 0.f, 0.f, 0.f};
};
