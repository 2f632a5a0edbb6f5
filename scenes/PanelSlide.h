#pragma once
// Slides a HUD panel between its hidden and shown places, following the state of an
// animator (the target display's "Hidden" / "Shown").
#include <glm/vec2.hpp>
#include <string>

#include "engine/animator.h"
#include "engine/scene.h"

class PanelSlide : public eng::Component {
  ENG_COMPONENT(PanelSlide)
 public:
  eng::Ref<eng::Animator> animator;
  std::string shownState = "Shown";
  glm::vec2 hiddenPosition{0.f};
  glm::vec2 shownPosition{0.f};
  float seconds = 0.3f;  // time of a whole slide

  void start() override;
  void update() override;
};
