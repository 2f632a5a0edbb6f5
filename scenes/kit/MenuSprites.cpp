/*
 * Draws the game's small icons in code and hands them out as shared sprites. The item and weapon
 * shapes are plain functions from a point to a strength between 0 and 1, which uikit::drawnIcon
 * takes together with a colour, while the level button is filled in pixel by pixel. Each public
 * function keeps its results in local statics, so repeated calls return the same sprite object and
 * a change to its pixels reaches every holder.
 */
#include "scenes/kit/MenuSprites.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <string>

#include "engine/ui.h"
#include "scenes/kit/UiKit.h"

using eng::Color;

namespace {

using uikit::toSegment;

// The item and weapon shapes, u and v in -1..1.
float rifle(float u, float v) {
  // The barrel starts at u = -0.2 and the stock ends at -0.4, both inside the body's -0.45 to
  // 0.25, so the parts join without gaps.
  const bool barrel = toSegment(u, v, -0.2f, 0.12f, 0.95f, 0.12f) < 0.06f;
  const bool body = u > -0.45f && u < 0.25f && v > -0.02f && v < 0.2f;
  const bool stock = toSegment(u, v, -0.95f, -0.12f, -0.4f, 0.08f) < 0.12f;
  const bool scope = u > -0.2f && u < 0.2f && v > 0.25f && v < 0.38f;
  const bool grip = toSegment(u, v, -0.25f, 0.f, -0.32f, -0.3f) < 0.07f;
  return barrel || body || stock || scope || grip ? 1.f : 0.f;
}

float spear(float u, float v) {
  if (toSegment(u, v, -0.9f, -0.9f, 0.45f, 0.45f) < 0.06f) return 0.85f;
  // The blade: a diamond along the shaft's line.
  const float a = (u + v) * 0.7071f, b = (u - v) * 0.7071f;
  // a runs along the shaft and b across it. The half-width is 0.2 at a = 0.95 and falls to zero
  // 0.38 either side, at 0.57 and 1.33. The shaft ends at a = 0.64, so it overlaps the blade's
  // base and, being tested first, wins there.
  return std::abs(b) < 0.2f * (1.f - std::abs(a - 0.95f) / 0.38f) && a > 0.57f && a < 1.33f ? 1.f : 0.f;
}

float bow(float u, float v) {
  // The limb is part of a ring centred at u = -0.55. Where the string stands, at u = 0.06, the
  // ring's inner edge is at v = 0.855 or so, which is why the string stops at 0.85.
  const float r = std::sqrt((u + 0.55f) * (u + 0.55f) + v * v);
  const bool limb = r > 1.05f && r < 1.18f && u > -0.1f;
  const bool string = std::abs(u - 0.06f) < 0.03f && std::abs(v) < 0.85f;
  const bool arrow = std::abs(v) < 0.035f && u > -0.85f && u < 0.7f;
  const bool head = u >= 0.7f && u < 0.95f && std::abs(v) < (0.95f - u) * 0.6f;
  return limb || string || arrow || head ? 1.f : 0.f;
}

float clock(float u, float v) {
  const float r = std::sqrt(u * u + v * v);
  if (r > 0.9f) return 0.f;
  if (r > 0.74f) return 1.f;
  const bool hands =
      toSegment(u, v, 0.f, 0.f, 0.f, 0.55f) < 0.07f || toSegment(u, v, 0.f, 0.f, 0.4f, -0.1f) < 0.07f;
  return hands ? 1.f : 0.35f;
}

float boatShape(float u, float v) {
  // The hull's half-width shrinks from 0.95 at v = -0.1 to 0.59 at v = -0.55.
  const bool hull = v > -0.55f && v < -0.1f && std::abs(u) < 0.95f - (-0.1f - v) * 0.8f;
  const bool cabin = u > -0.35f && u < 0.25f && v >= -0.1f && v < 0.3f;
  const bool mast = std::abs(u - 0.45f) < 0.05f && v > -0.1f && v < 0.5f;
  const bool wave = std::abs(v + 0.72f - 0.06f * std::sin(u * 9.f)) < 0.05f;
  return hull ? 1.f : (cabin || mast ? 0.8f : (wave ? 0.6f : 0.f));
}

using Shape = float (*)(float, float);
Shape shapeOf(int position) {
  // The order here gives each item position its shape; weaponSprite has its own order, with the
  // spear before the bow.
  static const Shape shapes[5] = {rifle, clock, boatShape, bow, spear};
  return shapes[std::clamp(position, 0, 4)];
}

// The badge colours of upgrade levels 1 to 3: bronze, silver, gold.
const Color kBadge[3] = {Color(0.8f, 0.5f, 0.25f), Color(0.85f, 0.88f, 0.92f), Color(1.f, 0.8f, 0.2f)};

}  // namespace

std::shared_ptr<eng::Sprite> weaponSprite(int world) {
  static std::shared_ptr<eng::Sprite> s[3] = {
      uikit::drawnIcon("RifleIcon", Color(0.95f, 0.95f, 0.95f), rifle),
      uikit::drawnIcon("SpearIcon", Color(0.95f, 0.95f, 0.95f), spear),
      uikit::drawnIcon("BowIcon", Color(0.95f, 0.95f, 0.95f), bow),
  };
  return s[std::clamp(world, 1, 3) - 1];
}

std::shared_ptr<eng::Sprite> itemSprite(int position, int level) {
  static std::shared_ptr<eng::Sprite> cache[5][4];
  // Both values are clamped before they index the cache, so out-of-range input shares the nearest
  // valid entry.
  position = std::clamp(position, 0, 4);
  level = std::clamp(level, 0, 3);
  auto& s = cache[position][level];
  if (s) return s;
  const Shape shape = shapeOf(position);
  const Color body = level == 0 ? Color(0.85f, 0.9f, 0.95f) : kBadge[level - 1];
  // The level shows as the item's colour and as a badge with 1-3 notches in the corner.
  s = uikit::drawnIcon(
      "Item" + std::to_string(position) + "L" + std::to_string(level), body,
      [shape, level](float u, float v) {
        const float du = u - 0.7f, dv = v + 0.7f;
        if (level > 0 && du * du + dv * dv < 0.09f) {
          // The notches are 0.16 apart and centred on the badge: level 2 puts them at u = 0.62 and
          // 0.78, level 3 at 0.54, 0.70 and 0.86.
          for (int k = 0; k < level; ++k)
            if (std::abs(u - (0.7f + (static_cast<float>(k) - (level - 1) * 0.5f) * 0.16f)) < 0.04f &&
                std::abs(dv) < 0.14f)
              return 0.3f;
          return 1.f;
        }
        // Scaling the coordinates up draws the shape smaller, at about 87% of its size.
        return shape(u * 1.15f, v * 1.15f);
      });
  return s;
}

std::shared_ptr<eng::Sprite> levelButtonSprite(bool unlocked) {
  static std::shared_ptr<eng::Sprite> s[2];
  auto& out = s[unlocked ? 1 : 0];
  if (out) return out;
  out = std::make_shared<eng::Sprite>();
  out->name = unlocked ? "LevelOn" : "LevelOff";
  const int w = 176, h = 152, r = 22;
  out->width = w;
  out->height = h;
  out->pixels.assign(static_cast<std::size_t>(w * h * 4), 0);
  const Color top = unlocked ? Color(0.2f, 0.62f, 0.95f) : Color(0.3f, 0.34f, 0.38f);
  const Color foot = unlocked ? Color(0.08f, 0.34f, 0.66f) : Color(0.18f, 0.2f, 0.23f);
  const auto lock = uikit::lockIcon();
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      const float cx = static_cast<float>(std::clamp(x, r, w - 1 - r)) + 0.5f;
      const float cy = static_cast<float>(std::clamp(y, r, h - 1 - r)) + 0.5f;
      const float dx = static_cast<float>(x) + 0.5f - cx, dy = static_cast<float>(y) + 0.5f - cy;
      // The distance is taken to the nearest point of a rectangle inset by r, which rounds the
      // corners and leaves a one-pixel soft edge. Halfway down the left side, x = 0 gives 22 - 22
      // = 0 and is skipped, while x = 1 gives 1.
      const float a = std::clamp(static_cast<float>(r) - std::sqrt(dx * dx + dy * dy), 0.f, 1.f);
      if (a <= 0.f) continue;
      Color c = Color::lerp(top, foot, static_cast<float>(y) / static_cast<float>(h));
      // A light rim.
      if (x < 4 || y < 4 || x >= w - 4 || y >= h - 4) c = c * 1.25f;
      if (!unlocked) {
        // The padlock under the level's number, 40 pixels (the 64-pixel icon, scaled down).
        constexpr int side = 40, bottomGap = 14;
        const int lx = x - (w - side) / 2, ly = y - (h - bottomGap - side);
        if (lx >= 0 && ly >= 0 && lx < side && ly < side) {
          // The mean cover of the icon's pixels under this one.
          float cover = 0.f;
          int n = 0;
          // Averages the icon's alpha over the block this pixel covers, one or two source pixels
          // each way: lx = 0 reads column 0, lx = 1 reads columns 1 and 2. The indexing relies on
          // lockIcon being 64 pixels wide with four bytes per pixel.
          for (int sy = ly * 64 / side; sy < (ly + 1) * 64 / side; ++sy)
            for (int sx = lx * 64 / side; sx < (lx + 1) * 64 / side; ++sx, ++n)
              cover += static_cast<float>(lock->pixels[static_cast<std::size_t>((sy * 64 + sx) * 4 + 3)]);
          const float la = (n ? cover / static_cast<float>(n) : 0.f) / 255.f * 0.8f;
          c = Color::lerp(c, Color(0.75f, 0.78f, 0.82f), la);
        }
      }
      uint8_t* q = &out->pixels[static_cast<std::size_t>((y * w + x) * 4)];
      // The rim's 1.25 factor can lift a channel above 1 (0.95 becomes 1.19), so it is capped
      // before the conversion to a byte.
      q[0] = static_cast<uint8_t>(std::min(1.f, c.r) * 255.f);
      q[1] = static_cast<uint8_t>(std::min(1.f, c.g) * 255.f);
      q[2] = static_cast<uint8_t>(std::min(1.f, c.b) * 255.f);
      q[3] = static_cast<uint8_t>(a * 255.f);
    }
  return out;
}
