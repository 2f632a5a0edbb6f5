/*
 * Paints the video's pictures pixel by pixel in code instead of loading image files. Each world
 * starts as a zeroed sprite, gets sky and water from one shared pass, and then has its land laid
 * over them by a second pass; the fin is a sprite of its own, left transparent around its shape.
 * Shapes are functions of u and v, so they do not depend on the pixel size. The finished sprites
 * are held by shared pointers and outlive the painters that filled them.
 */
#include "services/HouseVideo.h"

#include <algorithm>
#include <cmath>
#include <memory>

#include "engine/color.h"
#include "engine/ui.h"

using eng::Color;

namespace {

// --- the pictures ----------------------------------------------------------------------

constexpr int kPicW = 384, kPicH = 216;
// Water and land are both cut at this value, so changing it moves them together. Since v grows
// downward, heights are subtracted from it.
constexpr float kHorizon = 0.52f;  // share of the height above the water line

// Holds only a reference, so the sprite must outlive the painter.
class Painter {
 public:
  Painter(eng::Sprite& s) : s_(s) {}
  // Blends `c` into the pixel (x, y), row 0 at the top.
  void blend(int x, int y, Color c) {
    if (x < 0 || y < 0 || x >= s_.width || y >= s_.height) return;
    uint8_t* p = &s_.pixels[static_cast<std::size_t>((y * s_.width + x) * 4)];
    const float a = std::clamp(c.a, 0.f, 1.f);
    // Moves the old byte toward the new channel by the alpha: 100 under a channel of 1.0 at alpha
    // 0.25 gives 75 + 63.75, stored as 138.
    auto mix = [a](uint8_t d, float v) {
      return static_cast<uint8_t>(std::clamp(d * (1.f - a) + v * 255.f * a, 0.f, 255.f));
    };
    p[0] = mix(p[0], c.r);
    p[1] = mix(p[1], c.g);
    p[2] = mix(p[2], c.b);
    // The pixel ends opaque whatever the alpha of c was, so a sprite stays see-through only where
    // nothing was blended.
    p[3] = 255;
  }
  // Every pixel where shape(u, v) gives a coverage above 0 (u, v in 0..1, v down).
  template <class F>
  void fill(F shape) {
    for (int y = 0; y < s_.height; ++y)
      for (int x = 0; x < s_.width; ++x) {
        // Samples at pixel centres: the first column of a picture 384 wide has u = 0.5 / 384,
        // about 0.0013.
        const float u = (x + 0.5f) / s_.width, v = (y + 0.5f) / s_.height;
        Color c = shape(u, v);
        if (c.a > 0.f) blend(x, y, c);
      }
  }

 private:
  eng::Sprite& s_;
};

std::shared_ptr<eng::Sprite> newSprite(const char* name, int w, int h) {
  auto s = std::make_shared<eng::Sprite>();
  s->name = name;
  s->width = w;
  s->height = h;
  s->pixels.assign(static_cast<std::size_t>(w * h * 4), 0);
  return s;
}

struct WorldLook {
  const char* name;
  Color skyTop, skyLow, waterFar, waterNear, land, landLight;
};

// Sky, sun and swell, shared by the three worlds.
void paintSkyAndWater(Painter& p, const WorldLook& w) {
  p.fill([&](float u, float v) {
    if (v < kHorizon) {
      Color c = Color::lerp(w.skyTop, w.skyLow, v / kHorizon);
      // 0.5625 is 216 / 384, the picture's height over its width; without it the sun would be an
      // ellipse. Its radius of 0.05 is about 19 pixels.
      const float du = u - 0.78f, dv = (v - 0.18f) * 0.5625f;
      const float sun = std::sqrt(du * du + dv * dv);
      if (sun < 0.05f) c = Color::lerp(c, Color(1.f, 0.96f, 0.82f), 0.9f);
      return c;
    }
    const float t = (v - kHorizon) / (1.f - kHorizon);
    Color c = Color::lerp(w.waterFar, w.waterNear, t);
    // The product passes 0.55 only where both waves are strong and have the same sign, which
    // leaves separate glints. Their white fades from 18 percent at the horizon to 9 at the bottom
    // edge.
    const float swell = std::sin(u * 40.f + t * t * 60.f) * std::sin(u * 13.f - t * 21.f);
    if (swell > 0.55f) c = Color::lerp(c, Color::white, 0.18f * (1.f - t * 0.5f));
    return c;
  });
}

// A range of peaks along the horizon: height of the ridge at u.
float ridge(float u, float a, float b, float c) {
  // The weights add up to 1 and each term is an absolute sine, so the result stays between 0 and
  // 1.
  return 0.5f * std::abs(std::sin(u * a + 0.7f)) + 0.3f * std::abs(std::sin(u * b + 2.1f)) +
         0.2f * std::abs(std::sin(u * c + 4.f));
}

std::shared_ptr<eng::Sprite> paintMountain() {
  const WorldLook w{"Mountain",
                    Color(0.42f, 0.6f, 0.74f),
                    Color(0.78f, 0.84f, 0.84f),
                    Color(0.2f, 0.42f, 0.44f),
                    Color(0.05f, 0.2f, 0.24f),
                    Color(0.3f, 0.4f, 0.33f),
                    Color(0.5f, 0.58f, 0.5f)};
  auto s = newSprite("HousePromotionMountain", kPicW, kPicH);
  Painter p(*s);
  paintSkyAndWater(p, w);
  p.fill([&](float u, float v) {
    // The highest possible peak is at v = 0.52 - 0.34 = 0.18. Snow lies above v = 0.22, so only
    // ridge values over about 0.88 get a white cap.
    const float top = kHorizon - 0.34f * ridge(u, 7.f, 13.f, 29.f);
    if (v < top || v >= kHorizon) return Color::clear;
    const float snow = kHorizon - 0.3f;
    return v < snow ? Color(0.92f, 0.94f, 0.95f) : Color::lerp(w.landLight, w.land, (v - top) / 0.2f);
  });
  return s;
}

std::shared_ptr<eng::Sprite> paintIsland() {
  const WorldLook w{"Island",
                    Color(0.2f, 0.55f, 0.92f),
                    Color(0.75f, 0.9f, 0.98f),
                    Color(0.2f, 0.75f, 0.78f),
                    Color(0.05f, 0.5f, 0.62f),
                    Color(0.93f, 0.85f, 0.6f),
                    Color(0.2f, 0.55f, 0.25f)};
  auto s = newSprite("HousePromotionIsland", kPicW, kPicH);
  Painter p(*s);
  paintSkyAndWater(p, w);
  // A sandy island with two palms.
  p.fill([&](float u, float v) {
    // The upper half of an ellipse, reaching 0.22 to each side of u = 0.32. It is tested first, so
    // the sand hides the feet of the trunks.
    const float du = (u - 0.32f) / 0.22f, dv = (v - kHorizon) / 0.05f;
    if (v <= kHorizon && du * du + dv * dv < 1.f) return w.land;
    for (float x : {0.26f, 0.36f}) {
      // The trunk shifts right as it rises: 0.2 above the water it has moved by 0.05, which brings
      // its top under the crown centred 0.055 to the right.
      const float lean = (kHorizon - v) * 0.25f;
      if (v < kHorizon && v > kHorizon - 0.22f && std::abs(u - x - lean) < 0.006f)
        return Color(0.42f, 0.3f, 0.18f);
      const float lu = (u - x - 0.055f) / 0.07f, lv = (v - (kHorizon - 0.23f)) / 0.03f;
      if (lu * lu + lv * lv < 1.f) return w.landLight;
    }
    return Color::clear;
  });
  return s;
}

std::shared_ptr<eng::Sprite> paintSnow() {
  const WorldLook w{"Snow",
                    Color(0.52f, 0.62f, 0.74f),
                    Color(0.88f, 0.91f, 0.94f),
                    Color(0.3f, 0.42f, 0.55f),
                    Color(0.1f, 0.2f, 0.32f),
                    Color(0.96f, 0.98f, 1.f),
                    Color(0.72f, 0.82f, 0.92f)};
  auto s = newSprite("HousePromotionSnow", kPicW, kPicH);
  Painter p(*s);
  paintSkyAndWater(p, w);
  // Icebergs: flat-topped blocks, lit on the left and shaded on the right.
  struct Berg {
    float x, half, height;
  };
  const Berg bergs[] = {{0.14f, 0.09f, 0.16f}, {0.5f, 0.05f, 0.1f}, {0.7f, 0.12f, 0.2f}};
  p.fill([&](float u, float v) {
    for (const Berg& b : bergs) {
      // The cube keeps the top nearly flat: halfway to the edge the height is still 1 - 0.125 =
      // 87.5 percent. Beyond the half width h turns negative, so testing h > 0 also bounds the
      // berg sideways.
      const float h = b.height * (1.f - std::pow(std::abs(u - b.x) / b.half, 3.f));
      if (h > 0.f && v < kHorizon && v > kHorizon - h) return u < b.x ? w.land : w.landLight;
      // The part under the water, faintly.
      if (h > 0.f && v >= kHorizon && v < kHorizon + h * 0.35f) return w.landLight.withAlpha(0.25f);
    }
    return Color::clear;
  });
  return s;
}

// A dorsal fin, dark slate, its back edge curved.
std::shared_ptr<eng::Sprite> paintFin() {
  auto s = newSprite("HousePromotionFin", 64, 48);
  Painter p(*s);
  p.fill([](float u, float v) {
    const float h = 1.f - v;                    // 0 at the base, 1 at the tip
    // At the base the fin spans u from 0.15 to 0.75; at the tip the edges are at 0.70 and about
    // 0.71, so it narrows nearly to a point.
    const float front = 0.15f + 0.55f * h * h;  // leading edge sweeps back
    const float back = 0.75f + 0.1f * std::sin(h * 3.f) - 0.05f * h;
    return u > front && u < back && h > 0.02f ? Color(0.22f, 0.28f, 0.36f) : Color::clear;
  });
  return s;
}

}  // namespace

// Paints all four sprites anew on each call; nothing is cached here.
eng::HouseVideo makeHouseVideo() {
  eng::HouseVideo v;
  v.title = "SHARK HUNT";
  v.slides = {
      {paintMountain(), "MOUNTAIN: hunt blue and black sharks in deep green bays"},
      {paintIsland(), "ISLAND: turquoise shallows, palms and white sharks"},
      {paintSnow(), "SNOW: steel-blue water among the icebergs"},
  };
  v.crosser = paintFin();
  return v;
}
