#pragma once
// Sine, cosine and arc cosine for the per-frame paths that take many of them (particle
// emission, turns of the small movers): straight polynomials with no library call, within
// 1e-6 of the library's figures (angles up to a million turns either way).
#include <cmath>

namespace eng {

struct SinCos {
  float sin, cos;
};

// sin and cos of `turns` whole turns (1 = 360 degrees).
inline SinCos sinCosTurns(float turns) {
  // The nearest quarter turn, and what is left of the angle: at most an eighth of a turn.
  // (Adding and taking away 1.5 * 2^23 rounds to the nearest whole number in any rounding
  // mode's default, without a library call.)
  constexpr float kRound = 12582912.f;
  const float quarters = (turns * 4.f + kRound) - kRound;
  const float r = (turns - quarters * 0.25f) * 6.28318531f;  // radians, |r| <= pi/4
  const float r2 = r * r;
  // Taylor series to r^11 / r^10: the first term left out is below 3e-9 at pi/4.
  const float s =
      r * (1.f +
           r2 * (-1.f / 6.f + r2 * (1.f / 120.f +
                                    r2 * (-1.f / 5040.f + r2 * (1.f / 362880.f - r2 * (1.f / 39916800.f))))));
  const float c =
      1.f +
      r2 * (-0.5f + r2 * (1.f / 24.f + r2 * (-1.f / 720.f + r2 * (1.f / 40320.f - r2 * (1.f / 3628800.f)))));
  // Turn the pair by the quarter turns: 0 (s, c), 1 (c, -s), 2 (-s, -c), 3 (-c, s).
  const int q = static_cast<int>(quarters) & 3;
  const float ss = (q & 1) ? c : s, cc = (q & 1) ? s : c;
  return {(q & 2) ? -ss : ss, ((q + 1) & 2) ? -cc : cc};
}

// sin and cos of an angle in radians.
inline SinCos sinCos(float radians) { return sinCosTurns(radians * 0.159154943f); }

// The angle in radians whose cosine is x, for x in [-1, 1] (clamped): a polynomial in x
// times sqrt(1 - x) (the classic eight-term fit, off by at most 2e-8 before rounding).
inline float acosOf(float x) {
  x = x < -1.f ? -1.f : (x > 1.f ? 1.f : x);
  const float a = x < 0.f ? -x : x;
  const float p =
      1.5707963050f +
      a * (-0.2145988016f +
           a * (0.0889789874f +
                a * (-0.0501743046f +
                     a * (0.0308918810f + a * (-0.0170881256f + a * (0.0066700901f - a * 0.0012624911f))))));
  const float r = std::sqrt(1.f - a) * p;
  return x < 0.f ? 3.14159265f - r : r;
}

}  // namespace eng
