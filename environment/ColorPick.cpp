/*
 * Samples one texel a frame: update floors the pointer position to whole coordinates, texel wraps
 * them and reads the bytes, and the swatch and readout are rewritten if needed.
 */
#include "environment/ColorPick.h"

#include <cmath>
#include <string>

#include "engine/input.h"
#include "engine/ui.h"

ENG_DEFINE_COMPONENT(ColorPick) {}

eng::Color ColorPick::texel(const eng::Sprite& texture, int x, int y) {
  const int w = texture.width, h = texture.height;
  if (w <= 0 || h <= 0 || texture.pixels.size() != static_cast<std::size_t>(w) * h * 4)
    return eng::Color::clear;
  // % keeps the sign, so w is added: with w = 8, x = -1 gives -1, then 7.
  x = ((x % w) + w) % w;
  y = ((y % h) + h) % h;
  // Sprite rows run from the top.
  const std::size_t i = (static_cast<std::size_t>(h - 1 - y) * w + x) * 4;
  const uint8_t* p = &texture.pixels[i];
  return eng::Color::rgb255(p[0], p[1], p[2], p[3]);
}

void ColorPick::update() {
  if (!mytex) return;
  const glm::vec2 at = eng::Input::pointerPosition();
  const eng::Color was = pixelColor;
  pixelColor = texel(*mytex, static_cast<int>(std::floor(at.x)), static_cast<int>(std::floor(at.y)));
  // The empty-text test forces a first write even when the colour equals the starting one.
  if (pixelColor == was && readout && !readout->text.empty()) return;
  if (eng::Image* s = swatch.get()) s->color = pixelColor.withAlpha(1.f);
  if (eng::Text* t = readout.get()) {
    auto channel = [](float v) { return std::to_string(static_cast<int>(std::lround(v * 255.f))); };
    t->text = channel(pixelColor.r) + " " + channel(pixelColor.g) + " " + channel(pixelColor.b);
  }
}
