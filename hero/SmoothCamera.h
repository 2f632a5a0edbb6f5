#pragma once
// A follow camera: keeps the offset from the player that it had at creation, rises towards
// a point above the player while something hides the player, and turns smoothly to look at
// the player. Steps with the physics.
#include "engine/scene.h"

class SmoothCamera : public eng::Component {
  ENG_COMPONENT(SmoothCamera)

 public:
  float smooth = 1.5f;               // follow rate per second
  eng::Ref<eng::GameObject> player;  // the followed object

  void awake() override;
  void fixedUpdate() override;

  const glm::vec3& chosenViewpoint() const { return newPos; }

 private:
  bool viewingPosCheck(const glm::vec3& checkPos) const;

  glm::vec3 relCameraPos{0.f};
  float relCameraPosMag = 0.f;
  glm::vec3 newPos{0.f};
};
