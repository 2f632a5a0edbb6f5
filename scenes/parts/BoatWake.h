#pragma once
// The boat's mark on the sea: tells the water's material where the boat is, which way it
// heads and how fast it goes, and the water draws the spreading, fading wake behind it and
// the foam where the hull cuts the water ("_Wake..." values). The sea is the scene's object
// named "Water", found once; a scene without one gets no wake.
#include "engine/render.h"
#include "engine/scene.h"

class BoatWake : public eng::Component {
  ENG_COMPONENT(BoatWake)
 public:
  float hullHalfLength = 2.3f;  // metres, bow to the middle
  float fullSpeed = 9.f;        // metres a second at which the wake is whitest

  void start() override;
  void lateUpdate() override;
  void onDisable() override;

 private:
  eng::Ref<eng::MeshRenderer> water_;
  glm::vec3 last_{0.f};
  bool placed_ = false;
  float speed_ = 0.f;
  eng::PropertyId x_ = -1, z_ = -1, dirX_ = -1, dirZ_ = -1, speedId_ = -1, hull_ = -1;
};
