#pragma once
// The bounds of the amounts the game keeps and banks. Coin and diamond totals (and the coins
// of one level) saturate at maxTotal, nine digits that every display has room for; lives
// saturate at maxLives; an item's value is read within 0..maxItemValue. None goes below 0.
#include <algorithm>
#include <cstdint>

struct Amounts {
  static constexpr int32_t maxTotal = 999'999'999;
  static constexpr int32_t maxLives = 9'999;
  static constexpr int32_t maxItemValue = 1'000'000;

  // a + b, kept within 0..hi: never wraps, never goes below 0.
  static constexpr int32_t add(int64_t a, int64_t b, int32_t hi = maxTotal) {
    return static_cast<int32_t>(std::clamp<int64_t>(a + b, 0, hi));
  }
};
