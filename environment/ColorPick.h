#pragma once
// A colour probe: each frame it reads the texel of `mytex` under the pointer (the pointer's
// canvas position in pixels taken as texel coordinates, x from the left, y from the bottom,
// wrapping outside the texture) into `pixelColor`. A debug tool: the gameplay scenes show it
// with its readout when the setting "ColorProbe" is 1.
#include <memory>

#include "engine/color.h"
#include "engine/scene.h"

namespace eng {
class Image;
class Text;
struct Sprite;
}  // namespace eng

class ColorPick : public eng::Component {
  ENG_COMPONENT(ColorPick)

 public:
  std::shared_ptr<eng::Sprite> mytex;
  eng::Color pixelColor = eng::Color::clear;
  // The readout, when shown: a swatch in the colour and its channels as 0..255 figures.
  eng::Ref<eng::Image> swatch;
  eng::Ref<eng::Text> readout;

  void update() override;
  // The texel at (x, y), y counted from the bottom row; clear without a texture.
  static eng::Color texel(const eng::Sprite& texture, int x, int y);
};
