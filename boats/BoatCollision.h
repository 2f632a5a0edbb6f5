#pragma once
// On the part of the boat that has a collider: scenery ("Environment") stops the boat, its
// wake and its engine sound; the end of that contact starts all three again.
//
// While the hull still touches, the boat drives off once its heading leads away from every
// shore it touches (from the nearest point of that shore towards the hull, looked at again
// each frame) and no shore lies just ahead of its bow (a boat does not cross a bay narrower
// than its hull into the far shore): a hull that brushed a rock beside its
// middle, or ran up onto a shelf, touches in every heading it can turn to in place, and
// without that it would stand there for good. With two pieces of scenery touching at once,
// the end of one contact leaves the boat stopped at the other.
#include <glm/vec2.hpp>
#include <vector>

#include "engine/object.h"
#include "engine/scene.h"

namespace eng {
class Collider;
}

class BoatCollision : public eng::Component {
  ENG_COMPONENT(BoatCollision)

 public:
  void onContactBegin(const eng::Contact& c) override;
  void onContactEnd(const eng::Contact& c) override;
  void update() override;

  // How far the heading has to lead off a shore (the cosine with the push away from it).
  static constexpr float kLeavingCos = 0.05f;
  // Shore nearer than this ahead of the bow keeps the boat stopped (metres).
  static constexpr float kBowClearance = 1.f;

 private:
  struct Touch {
    eng::Ref<eng::Collider> other;
    glm::vec2 away;  // on the water, from the shore towards the hull
  };
  std::vector<Touch> touching_;
  bool leaving_ = false;  // driving off a shore it still touches
  void stopBoat();
  void driveOn();
  bool headingAway();
};
