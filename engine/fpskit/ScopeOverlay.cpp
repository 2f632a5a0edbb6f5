/*
 * Lays a round sight or a crosshair over a gun's view, using two sprites painted in code. build()
 * creates both images hidden and hands them to the overlay; lateUpdate() then reads the gun's
 * camera and zooming flag each frame and shows at most one of them. Each sprite is painted on
 * first use and shared by the overlays built afterwards.
 */
#include "engine/fpskit/ScopeOverlay.h"

#include <cmath>
#include <memory>

#include "engine/fpskit/Gun.h"
#include "engine/render.h"
#include "engine/ui.h"

namespace eng {

ENG_DEFINE_COMPONENT(ScopeOverlay) {}

namespace {

void setShown(const Ref<GameObject>& o, bool on) {
  // setActive() is called only on a real change, so running this every frame costs little; an
  // empty reference is ignored.
  if (GameObject* g = o.get(); g && g->activeSelf() != on) g->setActive(on);
}

void put(Sprite& s, int x, int y, uint8_t r, uint8_t g, uint8_t b, uint8_t a) {
  if (x < 0 || y < 0 || x >= s.width || y >= s.height) return;
  // Rows of RGBA, four bytes a pixel: in a sprite 256 wide, pixel (3, 2) starts at byte (2 * 256 +
  // 3) * 4 = 2060.
  uint8_t* p = &s.pixels[static_cast<std::size_t>((y * s.width + x) * 4)];
  p[0] = r;
  p[1] = g;
  p[2] = b;
  p[3] = a;
}

// Black outside a circle, a thin dark ring, a fine cross with a gap in the middle.
std::shared_ptr<Sprite> scopeSprite() {
  static std::shared_ptr<Sprite> s = [] {
    auto sp = std::make_shared<Sprite>();
    sp->name = "Scope";
    sp->width = sp->height = 256;
    sp->pixels.assign(256 * 256 * 4, 0);
    // The middle of 256 pixels falls between 127 and 128. A corner pixel is about 180 away from
    // it, well past r, and so turns black.
    const float c = 127.5f, r = 124.f;
    for (int y = 0; y < 256; ++y)
      for (int x = 0; x < 256; ++x) {
        const float d = std::hypot(x - c, y - c);
        if (d > r)
          put(*sp, x, y, 0, 0, 0, 255);
        else if (d > r - 4.f)
          put(*sp, x, y, 10, 10, 10, 230);
        // The differences are whole numbers, so each arm is exactly one pixel wide, on row or
        // column 128. It is painted after the ring and covers it where they meet.
        const bool onCross = (std::abs(x - 128) <= 0 || std::abs(y - 128) <= 0) && d < r;
        if (onCross && d > 6.f) put(*sp, x, y, 15, 15, 15, d < 60.f ? 200 : 255);
      }
    // The red dot comes last and fills only the middle of the gap the cross left.
    for (int i = -1; i <= 1; ++i)
      for (int j = -1; j <= 1; ++j) put(*sp, 128 + i, 128 + j, 220, 30, 30, 255);
    return sp;
  }();
  return s;
}

std::shared_ptr<Sprite> crosshairSprite() {
  static std::shared_ptr<Sprite> s = [] {
    auto sp = std::make_shared<Sprite>();
    sp->name = "Crosshair";
    sp->width = sp->height = 64;
    sp->pixels.assign(64 * 64 * 4, 0);
    for (int i = 0; i < 64; ++i) {
      const int d = std::abs(i - 32);
      // Leaves d from 6 to 28, so the arms cover pixels 4 to 26 and 38 to 60.
      if (d < 6 || d > 28) continue;
      for (int w = -1; w <= 1; ++w) {
        const uint8_t a = w == 0 ? 255 : 120;
        put(*sp, i, 32 + w, 255, 255, 255, a);
        put(*sp, 32 + w, i, 255, 255, 255, a);
      }
    }
    for (int i = -1; i <= 1; ++i)
      for (int j = -1; j <= 1; ++j) put(*sp, 32 + i, 32 + j, 255, 60, 40, 255);
    return sp;
  }();
  return s;
}

GameObject* imageNode(GameObject* parent, const char* name, std::shared_ptr<Sprite> sprite, glm::vec2 size) {
  auto* o = uiRect(parent, name, {0.5f, 0.5f}, {0.f, 0.f}, size);
  addImage(o, Color::white, false)->sprite = std::move(sprite);
  return o;
}

}  // namespace

ScopeOverlay* ScopeOverlay::build(GameObject* canvasParent, Gun* g) {
  auto* o = uiFill(canvasParent, "ScopeOverlay");
  auto* overlay = o->addComponent<ScopeOverlay>();
  overlay->gun = g;
  // The scope is a square as tall as the screen, with black bars filling the sides.
  auto* scope = uiFill(o, "Scope");
  imageNode(scope, "Sight", scopeSprite(), {720.f, 720.f});
  // Each bar is centred 760 from the middle and is 800 wide, so it begins at 360, just where the
  // 720 wide sight ends.
  for (float side : {-1.f, 1.f}) {
    addImage(uiRect(scope, side < 0 ? "BarLeft" : "BarRight", {0.5f, 0.5f}, {side * (360.f + 400.f), 0.f},
                    {800.f, 720.f}),
             Color::black, false);
  }
  overlay->scope = scope;
  overlay->crosshair = imageNode(o, "Crosshair", crosshairSprite(), {64.f, 64.f});
  scope->setActive(false);
  overlay->crosshair->setActive(false);
  return overlay;
}

bool ScopeOverlay::scopeShown() const { return scope && scope->activeSelf(); }
bool ScopeOverlay::crosshairShown() const { return crosshair && crosshair->activeSelf(); }

void ScopeOverlay::lateUpdate() {
  Gun* g = gun.get();
  Camera* cam = g ? g->viewCamera.get() : nullptr;
  // cam is non-null only when g is, so g may be read here and wherever ok holds.
  const bool view = cam && cam->isActiveAndEnabled() && g->isActiveAndEnabled();
  const bool ok = view && (!allowed || allowed());
  setShown(scope, ok && g->zooming);
  setShown(crosshair, ok && !g->zooming);
}

}  // namespace eng
