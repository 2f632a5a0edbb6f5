// makeicon: draws the game's icon (a slate-blue shark fin cutting the sea at dawn, inside
// the sniper scope's red ring) as PNG files, each size drawn afresh with 4x4 samples a pixel
// so that the small ones stay crisp.
//
//   makeicon OUT.png SIZE [OUT.png SIZE]...
//
// Exit status 0 when every file was written, 1 otherwise, 2 on a bad command line.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"
#pragma GCC diagnostic ignored "-Wunused-function"
#define STB_IMAGE_WRITE_IMPLEMENTATION
#define STB_IMAGE_WRITE_STATIC
#include <stb_image_write.h>
#pragma GCC diagnostic pop

namespace {

struct Rgba {
  float r = 0, g = 0, b = 0, a = 0;
};

Rgba mix(const Rgba& a, const Rgba& b, float t) {
  t = std::clamp(t, 0.f, 1.f);
  return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t, a.a + (b.a - a.a) * t};
}

// Paints `top` over `under` where `cover` (0..1) says.
Rgba over(const Rgba& under, const Rgba& top, float cover) { return mix(under, top, cover * top.a); }

const Rgba kSkyHigh{0.99f, 0.80f, 0.52f, 1}, kSkyLow{0.62f, 0.84f, 0.93f, 1};
const Rgba kSeaHigh{0.08f, 0.48f, 0.58f, 1}, kSeaLow{0.02f, 0.18f, 0.30f, 1};
const Rgba kFin{0.23f, 0.31f, 0.42f, 1}, kFinEdge{0.45f, 0.55f, 0.66f, 1};
const Rgba kFoam{0.93f, 0.97f, 1.f, 1}, kRing{0.93f, 0.22f, 0.14f, 1};
constexpr float kHorizon = 0.60f;

// Inside the rounded square of the icon's tile (x, y in 0..1, y down)?
bool inTile(float x, float y) {
  const float margin = 0.03f, radius = 0.19f;
  const float qx = std::max(std::abs(x - 0.5f) - (0.5f - margin - radius), 0.f);
  const float qy = std::max(std::abs(y - 0.5f) - (0.5f - margin - radius), 0.f);
  return qx * qx + qy * qy <= radius * radius;
}

// The dorsal fin: a swept-back leading edge, a hollow trailing edge, the tip at (0.60, 0.20).
// 0 outside, 1 inside, 2 on the lit leading edge.
int fin(float x, float y) {
  const float base = kHorizon + 0.01f, tipY = 0.20f;
  if (y > base || y < tipY) return 0;
  const float t = (base - y) / (base - tipY);                           // 0 at the water, 1 at the tip
  const float lead = 0.26f + (0.64f - 0.26f) * t * t;                   // rounded, swept back
  const float trail = 0.64f + (0.76f - 0.64f) * (1.f - t) * (1.f - t);  // hollow
  if (x < lead || x > trail) return 0;
  return x < lead + 0.03f * (1.f - t) + 0.006f ? 2 : 1;
}

Rgba sample(float x, float y) {
  if (!inTile(x, y)) return {};
  Rgba c = y < kHorizon ? mix(kSkyHigh, kSkyLow, y / kHorizon)
                        : mix(kSeaHigh, kSeaLow, (y - kHorizon) / (1.f - kHorizon));
  // Two long swells on the sea.
  for (float row : {0.74f, 0.86f}) {
    const float wave = row + 0.012f * std::sin(x * 18.f + row * 10.f);
    if (std::abs(y - wave) < 0.008f) c = over(c, kSeaHigh, 0.8f);
  }
  // The shark's back just breaking the water, its fin, and the foam along it.
  const float bx = (x - 0.52f) / 0.36f, by = (y - (kHorizon + 0.035f)) / 0.05f;
  if (bx * bx + by * by < 1.f && y < kHorizon + 0.03f) c = kFin;
  if (int f = fin(x, y)) c = f == 2 ? kFinEdge : kFin;
  const float foamY = kHorizon + 0.03f + 0.006f * std::sin(x * 40.f);
  if (std::abs(y - foamY) < 0.012f && x > 0.12f && x < 0.92f) {
    const float edge = std::min(x - 0.12f, 0.92f - x) / 0.12f;
    c = over(c, kFoam, std::clamp(edge, 0.f, 1.f));
  }
  // The scope: a ring and four ticks pointing at the fin.
  const float cx = 0.5f, cy = 0.46f, dx = x - cx, dy = y - cy;
  const float d = std::sqrt(dx * dx + dy * dy);
  const float ringR = 0.31f, ringW = 0.035f;
  if (std::abs(d - ringR) < ringW / 2) c = kRing;
  const bool tickH = std::abs(dy) < ringW / 2 && std::abs(dx) > ringR - 0.11f && std::abs(dx) < ringR;
  const bool tickV = std::abs(dx) < ringW / 2 && std::abs(dy) > ringR - 0.11f && std::abs(dy) < ringR;
  if (tickH || tickV) c = kRing;
  c.a = 1;
  return c;
}

std::vector<unsigned char> draw(int size) {
  constexpr int n = 4;  // samples a side
  std::vector<unsigned char> px(static_cast<std::size_t>(size) * size * 4);
  for (int py = 0; py < size; ++py) {
    for (int pxl = 0; pxl < size; ++pxl) {
      float r = 0, g = 0, b = 0, a = 0;
      for (int sy = 0; sy < n; ++sy) {
        for (int sx = 0; sx < n; ++sx) {
          const Rgba s = sample(
              (static_cast<float>(pxl) + (static_cast<float>(sx) + 0.5f) / n) / static_cast<float>(size),
              (static_cast<float>(py) + (static_cast<float>(sy) + 0.5f) / n) / static_cast<float>(size));
          r += s.r * s.a, g += s.g * s.a, b += s.b * s.a, a += s.a;
        }
      }
      unsigned char* out = &px[(static_cast<std::size_t>(py) * size + pxl) * 4];
      const float alpha = a / (n * n);
      const auto byte = [](float v) {
        return static_cast<unsigned char>(std::lround(std::clamp(v, 0.f, 1.f) * 255.f));
      };
      // Colours unpremultiplied, so that an edge pixel keeps the colour of what it covers.
      out[0] = byte(a > 0 ? r / a : 0), out[1] = byte(a > 0 ? g / a : 0), out[2] = byte(a > 0 ? b / a : 0);
      out[3] = byte(alpha);
    }
  }
  return px;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 3 || argc % 2 != 1) {
    std::fprintf(stderr, "usage: makeicon OUT.png SIZE [OUT.png SIZE]...\n");
    return 2;
  }
  int status = 0;
  for (int i = 1; i + 1 < argc; i += 2) {
    char* end = nullptr;
    const long size = std::strtol(argv[i + 1], &end, 10);
    if (!end || *end != '\0' || size < 8 || size > 1024) {
      std::fprintf(stderr, "makeicon: a size is 8 to 1024 pixels, got '%s'\n", argv[i + 1]);
      return 2;
    }
    const int s = static_cast<int>(size);
    const std::vector<unsigned char> px = draw(s);
    if (!stbi_write_png(argv[i], s, s, 4, px.data(), s * 4)) {
      std::fprintf(stderr, "makeicon: cannot write %s\n", argv[i]);
      status = 1;
    }
  }
  return status;
}
