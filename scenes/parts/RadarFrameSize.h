#pragma once
// The radar frame's size control: follows the frame animator's state ("Enlarged" or not)
// by growing or shrinking the frame and the display in it, so the radar can be read at a
// glance or kept small.
#include <glm/vec2.hpp>
#include <string>

#include "engine/animator.h"
#include "engine/scene.h"
#include "engine/ui.h"

class RadarFrameSize : public eng::Component {
  ENG_COMPONENT(RadarFrameSize)
 public:
  eng::Ref<eng::Animator> animator;
  std::string enlargedState = "Enlarged";
  eng::Ref<eng::RectTransform> display;  // the radar inside the frame
  float enlarged = 1.5f;                 // size factor when enlarged
  float seconds = 0.3f;                  // time of a whole change

  void start() override;
  void update() override;
  float factor() const { return factor_; }

 private:
  glm::vec2 frameSize_{0.f}, framePosition_{0.f}, displaySize_{0.f};
  float factor_ = 1.f;
};
