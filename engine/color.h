/*
 * Does channel-by-channel colour arithmetic that also works in constant expressions, and names
 * some common colours. The operators treat alpha like the other channels and clamp nothing, so a
 * sum can exceed 1. Each operation returns a new value and leaves its operands alone.
 */
#pragma once
// A linear RGBA colour with float channels, as materials, lights, UI graphics and particles use.
#include <glm/vec4.hpp>

namespace eng {

struct Color {
  float r = 1.f, g = 1.f, b = 1.f, a = 1.f;

  constexpr Color() = default;
  constexpr Color(float r_, float g_, float b_, float a_ = 1.f) : r(r_), g(g_), b(b_), a(a_) {}
  explicit constexpr Color(const glm::vec4& v) : r(v.x), g(v.y), b(v.z), a(v.w) {}
  // From 0..255 channels, as art tools show them.
  static constexpr Color rgb255(int r, int g, int b, int a = 255) {
    // The float divisor matters: integer division would turn every channel from 0 to 254 into 0.
    return Color(r / 255.f, g / 255.f, b / 255.f, a / 255.f);
  }

  constexpr glm::vec4 vec4() const { return glm::vec4(r, g, b, a); }
  constexpr bool operator==(const Color&) const = default;
  constexpr Color operator*(const Color& o) const { return Color(r * o.r, g * o.g, b * o.b, a * o.a); }
  // Alpha is scaled too: white * 0.5f is half transparent, so follow with withAlpha() to keep it
  // opaque.
  constexpr Color operator*(float s) const { return Color(r * s, g * s, b * s, a * s); }
  constexpr Color operator+(const Color& o) const { return Color(r + o.r, g + o.g, b + o.b, a + o.a); }
  constexpr Color withAlpha(float alpha) const { return Color(r, g, b, alpha); }

  // t is clamped to 0..1.
  static constexpr Color lerp(const Color& x, const Color& y, float t) {
    // With t = 1.5 the result is y, not a colour beyond it.
    t = t < 0.f ? 0.f : (t > 1.f ? 1.f : t);
    return Color(x.r + (y.r - x.r) * t, x.g + (y.g - x.g) * t, x.b + (y.b - x.b) * t, x.a + (y.a - x.a) * t);
  }

  static const Color white, black, clear, red, green, blue, yellow, cyan, magenta, grey;
};

// Defined out here because Color is incomplete inside its own body; inline lets several source
// files include the header.
inline constexpr Color Color::white{1.f, 1.f, 1.f, 1.f};
inline constexpr Color Color::black{0.f, 0.f, 0.f, 1.f};
inline constexpr Color Color::clear{0.f, 0.f, 0.f, 0.f};
inline constexpr Color Color::red{1.f, 0.f, 0.f, 1.f};
inline constexpr Color Color::green{0.f, 1.f, 0.f, 1.f};
inline constexpr Color Color::blue{0.f, 0.f, 1.f, 1.f};
inline constexpr Color Color::yellow{1.f, 0.92f, 0.016f, 1.f};
inline constexpr Color Color::cyan{0.f, 1.f, 1.f, 1.f};
inline constexpr Color Color::magenta{1.f, 0.f, 1.f, 1.f};
inline constexpr Color Color::grey{0.5f, 0.5f, 0.5f, 1.f};

}  // namespace eng
