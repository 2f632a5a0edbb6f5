#pragma once
// An axis-aligned rectangle: x, y of the bottom-left corner, width and height. UI rects are in
// canvas pixels (origin bottom left); camera viewports are normalised (0..1).
#include <glm/vec2.hpp>

namespace eng {

struct Rect {
  float x = 0.f, y = 0.f, width = 0.f, height = 0.f;

  constexpr Rect() = default;
  constexpr Rect(float x_, float y_, float w_, float h_) : x(x_), y(y_), width(w_), height(h_) {}

  constexpr glm::vec2 min() const { return {x, y}; }
  constexpr glm::vec2 max() const { return {x + width, y + height}; }
  constexpr glm::vec2 size() const { return {width, height}; }
  constexpr glm::vec2 centre() const { return {x + width * 0.5f, y + height * 0.5f}; }
  // Edges included, so a tap on a button's border counts.
  constexpr bool contains(glm::vec2 p) const {
    return p.x >= x && p.y >= y && p.x <= x + width && p.y <= y + height;
  }
  constexpr bool operator==(const Rect&) const = default;
};

}  // namespace eng
