#pragma once
// On the part of the boat that has a collider: scenery ("Environment") stops the boat, its
// wake and its engine sound; the end of that contact starts all three again.
#include "engine/scene.h"

class BoatCollision : public eng::Component {
  ENG_COMPONENT(BoatCollision)

 public:
  void onContactBegin(const eng::Contact& c) override;
  void onContactEnd(const eng::Contact& c) override;
};
