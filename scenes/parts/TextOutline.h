#pragma once
// A dark outline round a text that sits over the 3D scene, so it stays readable over bright
// water, sky and snow. The text the game writes (`source`, not drawn itself) is copied, when
// it changes, into the outline copies and the face drawn over them; colour, size and alignment
// follow too (the outline takes the source's alpha, so a fading text fades whole).
#include <vector>

#include "engine/scene.h"

namespace eng {
class Text;
}

class TextOutline : public eng::Component {
  ENG_COMPONENT(TextOutline)
 public:
  eng::Ref<eng::Text> source, face;
  std::vector<eng::Ref<eng::Text>> outline;
  float outlineAlpha = 0.85f;

  void onEnable() override { follow(); }
  void lateUpdate() override { follow(); }
  void follow();
};
