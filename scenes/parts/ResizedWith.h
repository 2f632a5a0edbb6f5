#pragma once
// Gives other rectangles one size while its own object is up and another when it goes: the
// exit panel's box closes up round its question and its two controls while the promotion
// shows its (empty) loading indicator, and opens to hold the games when they come.
#include <vector>

#include "engine/scene.h"
#include "engine/ui.h"

class ResizedWith : public eng::Component {
  ENG_COMPONENT(ResizedWith)
 public:
  struct Sized {
    eng::Ref<eng::RectTransform> rect;
    glm::vec2 whileUp{0.f};
    glm::vec2 otherwise{0.f};
  };
  std::vector<Sized> rects;

  void onEnable() override;
  void onDisable() override;
};
