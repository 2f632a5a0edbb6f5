#include "scenes/GameplayRadar.h"

#include <cmath>
#include <memory>

#include "engine/animator.h"
#include "engine/ui.h"
#include "scenes/parts/RadarFrameSize.h"
#include "sharks/MakeRadarObject.h"
#include "sharks/Radar.h"

using eng::Color;
using eng::GameObject;

namespace radar {

namespace {

// A square sprite of n x n pixels painted by `paint(u, v)` (u, v in -1..1, v up), which
// returns a colour with alpha.
template <class F>
std::shared_ptr<eng::Sprite> paintSprite(const char* name, int n, F paint) {
  auto s = std::make_shared<eng::Sprite>();
  s->name = name;
  s->width = s->height = n;
  s->pixels.assign(static_cast<std::size_t>(n * n * 4), 0);
  for (int y = 0; y < n; ++y)
    for (int x = 0; x < n; ++x) {
      const float h = 0.5f * static_cast<float>(n);
      const float u = (static_cast<float>(x) + 0.5f) / h - 1.f, v = 1.f - (static_cast<float>(y) + 0.5f) / h;
      const Color c = paint(u, v);
      uint8_t* p = &s->pixels[static_cast<std::size_t>((y * n + x) * 4)];
      p[0] = static_cast<uint8_t>(c.r * 255.f);
      p[1] = static_cast<uint8_t>(c.g * 255.f);
      p[2] = static_cast<uint8_t>(c.b * 255.f);
      p[3] = static_cast<uint8_t>(c.a * 255.f);
    }
  return s;
}

// The display: a dark green disc with range rings, a cross and a bright rim.
std::shared_ptr<eng::Sprite> scopeSprite() {
  static auto s = paintSprite("RadarScope", 192, [](float u, float v) {
    const float r = std::sqrt(u * u + v * v);
    if (r > 1.f) return Color(0.f, 0.f, 0.f, 0.f);
    const Color line(0.45f, 1.f, 0.6f, 1.f);
    if (r > 0.96f) return line;
    const float px = 2.f / 192.f * 1.2f;
    if (std::abs(r - 0.33f) < px || std::abs(r - 0.66f) < px || std::abs(u) < px || std::abs(v) < px)
      return Color(0.25f, 0.7f, 0.4f, 0.9f);
    return Color(0.03f, 0.22f, 0.14f, 0.88f);
  });
  return s;
}

// A dot with a rim of `rim` colour.
std::shared_ptr<eng::Sprite> dotSprite(const char* name, Color fill, Color rim) {
  return paintSprite(name, 32, [fill, rim](float u, float v) {
    const float r = std::sqrt(u * u + v * v);
    return r > 1.f ? Color(0.f, 0.f, 0.f, 0.f) : (r > 0.7f ? rim : fill);
  });
}

// The boat at the centre: a white arrow pointing ahead.
std::shared_ptr<eng::Sprite> boatSprite() {
  static auto s = paintSprite("RadarBoat", 32, [](float u, float v) {
    const bool inside =
        v > -0.8f && v < 0.9f && std::abs(u) < (0.9f - v) * 0.45f && !(v < -0.3f && std::abs(u) < 0.25f);
    return inside ? Color(1.f, 1.f, 1.f, 1.f) : Color(0.f, 0.f, 0.f, 0.f);
  });
  return s;
}

struct IconSpec {
  const char* name;
  Color fill, rim;
  float size;
};
const IconSpec kIcons[] = {
    {"BlueSharkDot", Color(0.35f, 0.65f, 1.f), Color(0.9f, 0.95f, 1.f), 16.f},
    {"BlackSharkDot", Color(0.08f, 0.08f, 0.1f), Color(1.f, 0.35f, 0.3f), 20.f},
    {"WhiteSharkDot", Color(1.f, 0.95f, 0.8f), Color(1.f, 0.75f, 0.2f), 22.f},
};

eng::Ref<eng::Image> gIcons[3];

}  // namespace

eng::Image* icon(Icon kind) {
  const int i = static_cast<int>(kind);
  if (!gIcons[i]) {
    // Templates are inactive: only their copies on the radar are drawn.
    auto* o = GameObject::create(kIcons[i].name, nullptr, false);
    o->addComponent<eng::RectTransform>()->sizeDelta = glm::vec2(kIcons[i].size);
    auto* img = o->addComponent<eng::Image>();
    img->sprite = dotSprite(kIcons[i].name, kIcons[i].fill, kIcons[i].rim);
    img->raycastTarget = false;
    gIcons[i] = img;
  }
  return gIcons[i].get();
}

void addMarker(GameObject* o, Icon kind) { o->addComponent<MakeRadarObject>()->image = icon(kind); }

void fitRadar(GameObject* frame, GameObject* display, GameObject* hero) {
  auto* img = display->getComponent<eng::Image>();
  if (!img) img = display->addComponent<eng::Image>();
  img->sprite = scopeSprite();
  img->color = Color::white;
  img->raycastTarget = false;
  // The boat's arrow at the centre, under the dots.
  auto* boat = GameObject::create("RadarBoat", display);
  boat->addComponent<eng::RectTransform>()->place({0.5f, 0.5f}, {0.f, 0.f}, {18.f, 18.f});
  auto* boatImg = boat->addComponent<eng::Image>();
  boatImg->sprite = boatSprite();
  boatImg->raycastTarget = false;
  auto* r = display->addComponent<Radar>();
  r->playerPos = hero;
  auto* size = frame->addComponent<RadarFrameSize>();
  size->animator = frame->getComponent<eng::Animator>();
  size->display = display->getComponent<eng::RectTransform>();
  for (Icon k : {Icon::Blue, Icon::Black, Icon::White}) icon(k);
}

}  // namespace radar
