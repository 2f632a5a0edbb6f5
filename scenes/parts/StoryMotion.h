#pragma once
// Small motion pieces of the introduction's set (the moves of its animator states are
// PoseTracks): FadeByState drives a fade image's alpha by its animator's state; FollowTarget keeps an object
// at an offset from another (a tracking camera, the sea sheet under the racing boat); PlaceFrom puts an
// object where it should appear relative to another at the moment it is shown.
#include <glm/vec3.hpp>
#include <vector>

#include "engine/scene.h"

namespace eng {
class Animator;
class Image;
}  // namespace eng

// Alpha of an image: states named "Cover..." go 0 -> 1, "Reveal..." 1 -> 0, others 0.
class FadeByState : public eng::Component {
  ENG_COMPONENT(FadeByState)
 public:
  eng::Ref<eng::Animator> animator;
  eng::Ref<eng::Image> image;

  void lateUpdate() override;
};

class FollowTarget : public eng::Component {
  ENG_COMPONENT(FollowTarget)
 public:
  eng::Ref<eng::GameObject> target;
  glm::vec3 offset{0.f};      // in world axes from the target
  bool keepHeight = false;    // follow x and z only (a sea sheet)
  bool lookAtTarget = false;  // turn to look at the target
  glm::vec3 lookOffset{0.f};  // looked-at point from the target

  void lateUpdate() override;
};

// Walks or swims straight ahead at a steady pace.
class MoveForward : public eng::Component {
  ENG_COMPONENT(MoveForward)
 public:
  float speed = 5.f;  // units per second

  void update() override;
};

class PlaceFrom : public eng::Component {
  ENG_COMPONENT(PlaceFrom)
 public:
  eng::Ref<eng::GameObject> reference;
  glm::vec3 offset{0.f};  // in the reference's own axes, on the water (y kept)
  float yaw = 0.f;        // degrees, relative to the reference's heading

  void onEnable() override;
};
