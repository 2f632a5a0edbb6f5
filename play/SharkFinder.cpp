/*
 * Draws the shark markers, the aiming ring, the edge pointer and the bearing strip anew each frame
 * from the spawner's pools and the remaining targets in GameUI. lateUpdate first asks showing
 * whether play is visible and through which camera, and hides everything if not. One pass over the
 * wanted kinds then places markers and finds the nearest shark, which the pointer step uses if
 * that shark is off screen. The strip is filled last, from the radar's objects, and only in the
 * sniper view. Markers and strip dots are fixed pools: used entries are filled from the front and
 * the rest hidden.
 */
#include "play/SharkFinder.h"

#include <algorithm>
#include <cmath>
#include <glm/geometric.hpp>
#include <string>

#include "data/Names.h"
#include "engine/fpskit/ActionCamera.h"
#include "engine/fpskit/HitReceiver.h"
#include "engine/physics.h"
#include "engine/render.h"
#include "engine/ui.h"
#include "hero/PlayerController.h"
#include "play/GameManager.h"
#include "play/GameUI.h"
#include "sharks/Radar.h"
#include "sharks/SharkSpawner.h"

ENG_DEFINE_COMPONENT(SharkFinder) {
  b.field("pointerShown", &SharkFinder::pointerShown);
  b.field("pointerX", &SharkFinder::pointerX);
  b.field("pointerY", &SharkFinder::pointerY);
  b.field("pointerAngle", &SharkFinder::pointerAngle);
  b.field("pointerDistance", &SharkFinder::pointerDistance);
  b.field("markersShown", &SharkFinder::markersShown);
  b.field("onTarget", &SharkFinder::onTarget);
  b.field("stripDotsShown", &SharkFinder::stripDotsShown);
  b.instance(&SharkFinder::instance);
}

namespace {

// Touches the object only when its state differs, so calling this every frame causes no repeated
// activation. Null is ignored.
void show(eng::GameObject* o, bool on) {
  if (o && o->activeSelf() != on) o->setActive(on);
}

void place(eng::GameObject* o, glm::vec2 canvasPoint, float size) {
  auto* rt = o->getComponent<eng::RectTransform>();
  if (!rt) return;
  // The layer stretches over the canvas, anchored at its bottom left.
  rt->anchorMin = rt->anchorMax = rt->pivot = glm::vec2(0.5f);
  const glm::vec2 canvas = eng::UI::canvasSize();
  // Turns a point measured from the bottom left into an offset from the centre: on a 1280 by 720
  // canvas, (640, 500) becomes (0, 140).
  rt->anchoredPosition = canvasPoint - canvas * 0.5f;
  rt->sizeDelta = glm::vec2(size);
}

// Unit direction on the ground plane. A vector pointing straight up or down has no such direction
// and gives +z instead of a division by zero.
glm::vec3 flat(glm::vec3 v) {
  v.y = 0.f;
  const float l = glm::length(v);
  return l > 1e-5f ? v / l : glm::vec3(0.f, 0.f, 1.f);
}

}  // namespace

void SharkFinder::awake() { instance = this; }

void SharkFinder::onDestroy() {
  if (instance.get() == this) instance.reset();
}

// Fills view and sniper only once the play state allows drawing. The view may be null or disabled
// when this returns false, so callers must not use it then.
bool SharkFinder::showing(const eng::Camera*& view, bool& sniper) const {
  const GameUI* ui = GameUI::instance.get();
  const GameManager* gm = GameManager::instance.get();
  const PlayerController* pc = PlayerController::instance.get();
  if (!ui || !gm || !pc || ui->gameOver || ui->gamePaused || ui->playerDead) return false;
  if (gm->gamePaused && !gm->showinghelp) return false;  // under the target popup or paused
  if (const eng::ActionCamera* a = gm->actionCamera.get(); a && a->inAction()) return false;
  if (const eng::GameObject* attack = pc->attackCamera.get(); attack && attack->activeInHierarchy())
    if (const auto* c = attack->getComponent<eng::Camera>(); c && c->enabled()) return false;
  sniper = pc->sniperView();
  view = sniper ? pc->fpsCamera.get() : pc->boatCamera.get();
  return view && view->isActiveAndEnabled();
}

void SharkFinder::hideAll() {
  // Markers, ring and pointer go with their layer; the strip is switched separately. The last
  // pointer position and distance stay in their fields, so they mean something only while
  // pointerShown is true.
  show(layer.get(), false);
  show(strip.get(), false);
  pointerShown = false;
  markersShown = 0;
  onTarget = false;
  stripDotsShown = 0;
}

// The first hit with a HitReceiver decides, and its root object is returned for comparison with
// the pool entries. A solid collider met before it blocks the aim, while a trigger without a
// receiver is looked through.
eng::GameObject* SharkFinder::sharkUnderCrosshair(const eng::Camera& view) const {
  static std::vector<eng::RaycastHit> hits;  // shared scratch: no allocation once grown
  const eng::Transform& t = view.transform();
  eng::Physics::raycastAll(t.position(), t.forward(), reach, hits, true);
  for (const eng::RaycastHit& h : hits) {
    eng::GameObject* o = h.gameObject();
    const auto* r = o ? o->getComponent<eng::HitReceiver>() : nullptr;
    if (r) return r->rootObject();
    if (h.collider && !h.collider->isTrigger) return nullptr;
  }
  return nullptr;
}

void SharkFinder::lateUpdate() {
  const eng::Camera* view = nullptr;
  bool sniper = false;
  const SharkSpawner* spawner = SharkSpawner::instance.get();
  const GameUI* ui = GameUI::instance.get();
  if (!spawner || !showing(view, sniper)) {
    hideAll();
    return;
  }
  show(layer.get(), true);
  const glm::vec2 canvas = eng::UI::canvasSize();
  const glm::vec3 eye = view->transform().position();
  eng::GameObject* aimed = sniper ? sharkUnderCrosshair(*view) : nullptr;
  onTarget = false;

  struct Kind {
    const std::vector<eng::Ref<eng::GameObject>>* pool;
    const char* tag;
    int wanted;
    eng::Color colour;
  };
  const Kind kinds[] = {{&spawner->sceneBlueSharks, tags::blueShark, ui->targetBlueSharks, blueColour},
                        {&spawner->sceneBlackSharks, tags::blackShark, ui->targetBlackSharks, blackColour},
                        {&spawner->sceneWhiteSharks, tags::whiteShark, ui->targetWhiteSharks, whiteColour}};
  std::size_t used = 0;
  const eng::GameObject* nearest = nullptr;
  float nearestDistance = 0.f;
  eng::Color nearestColour;
  for (const Kind& k : kinds) {
    // A kind whose target is used up gets no marker, ring or pointer, even with its sharks still
    // swimming.
    if (k.wanted <= 0) continue;
    for (const auto& ref : *k.pool) {
      eng::GameObject* s = ref.get();
      if (!s || !s->activeInHierarchy() || !s->compareTag(k.tag)) continue;
      const glm::vec3 at = s->transform().position();
      const float d = glm::length(at - eye);
      // Measured before the screen test, so a shark out of view can be the nearest. If the nearest
      // is in view, no pointer shows, even with others off screen.
      if (!nearest || d < nearestDistance) {
        nearest = s;
        nearestDistance = d;
        nearestColour = k.colour;
      }
      // Over the shark by a fixed number of pixels, so a zoomed scope keeps it beside the shark.
      glm::vec3 p = view->worldToScreenPoint(at);
      if (p.z <= 0.f || p.x < 0.f || p.y < 0.f || p.x > canvas.x || p.y > canvas.y) continue;
      if (s == aimed && ring) {
        // The ring sits on the shark itself, in place of its marker: the shot is on.
        onTarget = true;
        place(ring->gameObject(), glm::vec2(p.x, p.y), onTargetSize);
        continue;
      }
      // Goes on rather than stopping when the pool is used up, because later sharks can still be
      // the nearest or the one under the crosshair.
      if (used >= markers.size()) continue;
      p.y += markerSize * 1.2f;
      eng::Image* m = markers[used++].get();
      if (!m) continue;
      show(m->gameObject(), true);
      place(m->gameObject(), glm::vec2(p.x, p.y), markerSize);
      m->color = k.colour;
    }
  }
  markersShown = static_cast<int>(used) + (onTarget ? 1 : 0);
  for (std::size_t i = used; i < markers.size(); ++i)
    if (markers[i]) show(markers[i]->gameObject(), false);
  if (ring) show(ring->gameObject(), onTarget);

  // The edge pointer, when the nearest wanted shark is out of the picture.
  pointerShown = false;
  if (nearest) {
    glm::vec3 p = view->worldToScreenPoint(nearest->transform().position());
    const bool inView = p.z > 0.f && p.x >= 0.f && p.y >= 0.f && p.x <= canvas.x && p.y <= canvas.y;
    if (!inView) {
      const glm::vec2 centre = canvas * 0.5f;
      glm::vec2 dir(p.x - centre.x, p.y - centre.y);
      if (p.z <= 0.f) dir = -dir;  // behind: the projection is mirrored
      // A shark exactly behind, or one projected onto the centre, gives no usable direction, so
      // the pointer goes to the bottom.
      if (glm::length(dir) < 1e-3f) dir = glm::vec2(0.f, -1.f);
      dir = glm::normalize(dir);
      // Inside a frame clear of the top bar and the screen's edges.
      const glm::vec2 lo(70.f, 70.f), hi(canvas.x - 70.f, canvas.y - 140.f);
      const glm::vec2 half = (hi - lo) * 0.5f, mid = (hi + lo) * 0.5f;
      const float sx = std::fabs(dir.x) > 1e-5f ? half.x / std::fabs(dir.x) : 1e9f;
      const float sy = std::fabs(dir.y) > 1e-5f ? half.y / std::fabs(dir.y) : 1e9f;
      // The smaller factor is the frame side reached first. On 1280 by 720 the middle is (640,
      // 325) and the half size (570, 255); direction (0.6, 0.8) gives 950 and 318.75, so the
      // pointer lands on the top side at (831.25, 580).
      glm::vec2 at = mid + dir * std::min(sx, sy);
      // Slid in towards the middle until it covers no control that is up.
      const auto covers = [this](glm::vec2 p) {
        // The same 96 pixel square that the pointer is drawn with below; change both together.
        const eng::Rect me(p.x - 48.f, p.y - 48.f, 96.f, 96.f);
        for (const auto& c : avoid) {
          const eng::GameObject* o = c.get();
          if (!o || !o->activeInHierarchy()) continue;
          const eng::Rect r = eng::UI::rectOf(o);
          if (me.x < r.x + r.width && r.x < me.x + me.width && me.y < r.y + r.height &&
              r.y < me.y + me.height)
            return true;
        }
        return false;
      };
      // Each step covers 6 % of the way left to the middle. After 80 steps under 1 % remains, so
      // the search ends even if a control covers the middle itself.
      for (int step = 0; step < 80 && covers(at); ++step) at += (mid - at) * 0.06f;
      pointerShown = true;
      pointerX = at.x;
      pointerY = at.y;
      // Up gives 0, right -90 and left 90, matching a counter-clockwise turn about z.
      pointerAngle = glm::degrees(std::atan2(-dir.x, dir.y));
      if (eng::GameObject* o = pointer.get()) {
        show(o, true);
        place(o, at, 96.f);
        if (eng::Image* a = pointerArrow.get()) {
          a->color = nearestColour;
          a->transform().setLocalEulerAngles(glm::vec3(0.f, 0.f, pointerAngle));
        }
      }
      // Rounded to the nearest ten, so 47 shows as 50 and 4 as 0. The label's text is rebuilt only
      // when this figure changes.
      const int metres = static_cast<int>(std::lround(nearestDistance / 10.f)) * 10;
      pointerDistance = metres;
      if (metres != shownDistance_)
        if (eng::Text* t = pointerLabel.get()) {
          shownDistance_ = metres;
          t->text = std::to_string(metres) + " m";
        }
    }
  }
  if (!pointerShown) show(pointer.get(), false);

  if (sniper)
    updateStrip(*view);
  else {
    show(strip.get(), false);
    stripDotsShown = 0;
  }
}

// Places a dot for each radar object with an active owner and an icon until the dots run out.
// Remaining targets are not looked at here, unlike for the markers.
void SharkFinder::updateStrip(const eng::Camera& view) {
  eng::GameObject* s = strip.get();
  if (!s) return;
  show(s, true);
  const glm::vec3 eye = view.transform().position();
  const glm::vec3 ahead = flat(view.transform().forward());
  // The ahead vector turned a quarter on the ground: looking along +z gives +x, so bearings to the
  // right come out positive.
  const glm::vec3 right(ahead.z, 0.f, -ahead.x);
  std::size_t used = 0;
  for (const RadarObject& r : Radar::radObjects()) {
    const eng::GameObject* owner = r.owner();
    const eng::Image* icon = r.icon();
    if (!owner || !owner->activeInHierarchy() || !icon || used >= stripDots.size()) continue;
    const glm::vec3 to = flat(owner->transform().position() - eye);
    const float bearing = glm::degrees(std::atan2(glm::dot(to, right), glm::dot(to, ahead)));
    eng::Image* dot = stripDots[used++].get();
    if (!dot) continue;
    show(dot->gameObject(), true);
    dot->sprite = icon->sprite;
    // With the default span of 60 degrees and half width of 270, a bearing of 30 lands at 135, and
    // one of 90 is held at the end, 270.
    const float x = std::clamp(bearing / stripHalfSpan, -1.f, 1.f) * stripHalfWidth;
    if (auto* rt = dot->getComponent<eng::RectTransform>()) rt->anchoredPosition = glm::vec2(x, 0.f);
    // Beyond the strip's span a dot waits at its end, dimmed.
    dot->color = std::fabs(bearing) > stripHalfSpan ? eng::Color(1.f, 1.f, 1.f, 0.45f) : eng::Color::white;
  }
  stripDotsShown = static_cast<int>(used);
  // Hides the dots left over from a frame that had more objects.
  for (std::size_t i = used; i < stripDots.size(); ++i)
    if (stripDots[i]) show(stripDots[i]->gameObject(), false);
}
