#pragma once
// Slides a HUD panel between its hidden and shown places, following the state of an
// animator (the target display's "Hidden" / "Shown"), and points its slide control's arrow
// the way the panel will go on the next tap.
#include <glm/vec2.hpp>
#include <string>

#include "engine/animator.h"
#include "engine/scene.h"

namespace eng {
class Text;
}

class PanelSlide : public eng::Component {
  ENG_COMPONENT(PanelSlide)
 public:
  eng::Ref<eng::Animator> animator;
  std::string shownState = "Shown";
  glm::vec2 hiddenPosition{0.f};
  glm::vec2 shownPosition{0.f};
  float seconds = 0.3f;           // time of a whole slide
  eng::Ref<eng::Text> arrow;      // the slide control's caption, if any
  std::string hiddenArrow = ">";  // while hidden: tap to slide out
  std::string shownArrow = "<";   // while shown: tap to slide back

  void start() override;
  void update() override;

 private:
  int arrowShown_ = -1;  // 1 shown, 0 hidden, -1 not yet set
};
