/*
 * Lays out the UI, finds what lies under the pointer and turns presses into clicks, drags and
 * pointer calls. Layout is computed on demand by climbing the parents, while the draw list is
 * cached and rebuilt when the world's structure or the drawn canvases change. UI::pass runs the
 * frame: press, drag, release, controller focus, button tints, then a last refresh of the draw
 * list. Hit tests walk that same list backwards, so what is drawn on top is what gets pressed.
 * Canvases, graphics, buttons and scrollbars register themselves on construction for these walks.
 */
#include "engine/ui.h"

#include <algorithm>
#include <cmath>
#include <type_traits>
#include <utility>

#include "engine/input.h"
#include "engine/log.h"
#include "engine/physics.h"
#include "engine/render.h"

namespace eng {

namespace {

bool live(const Component* c) { return c && c->isActiveAndEnabled() && !c->removalPending(); }

// The kind bits the UI's own kinds set in their constructors: the UI pass walks every UI
// object each frame, and a cast there was most of its cost.
constexpr uint8_t kCanvasKind = 1, kRectKind = 2, kGraphicKind = 4, kButtonKind = 8, kScrollbarKind = 16;
// The match is exact: a type derived from one of these gets 0 and takes the dynamic_cast path in
// as().
template <class T>
constexpr uint8_t kindOf() {
  if constexpr (std::is_same_v<T, Canvas>) return kCanvasKind;
  if constexpr (std::is_same_v<T, RectTransform>) return kRectKind;
  if constexpr (std::is_same_v<T, Graphic>) return kGraphicKind;
  if constexpr (std::is_same_v<T, Button>) return kButtonKind;
  if constexpr (std::is_same_v<T, Scrollbar>) return kScrollbarKind;
  return 0;
}

// Whether a component is a T. The UI's kinds answer from their bits; any other kind is cast.
template <class T>
T* as(Component* c) {
  // The static_cast holds because a bit is set by the constructor of that very kind, so derived
  // objects carry it too.
  if constexpr (kindOf<T>() != 0)
    return (c->engineKinds() & kindOf<T>()) ? static_cast<T*>(c) : nullptr;
  else
    return dynamic_cast<T*>(c);
}

// The first live (not being removed) T on the object.
template <class T>
T* find(const GameObject* o) {
  // A disabled component still counts: a disabled RectTransform keeps laying out its children, and
  // a disabled Canvas still makes the canvases below it nested.
  for (const auto& c : o->components())
    if (T* p = as<T>(c.get()); p && !p->removalPending()) return p;
  return nullptr;
}

// std::clamp would let NaN through, since every comparison with it is false.
float clamp01(float v) { return std::isnan(v) ? 0.f : std::clamp(v, 0.f, 1.f); }

// A rect in an object's own layout space and the map of that space to the canvas
// (canvas = offset + scale * point).
struct LayoutSpace {
  Rect rect;
  glm::vec2 scale{1.f};
  glm::vec2 offset{0.f};
  Rect toCanvas(const Rect& r) const {
    glm::vec2 a = offset + scale * r.min(), b = offset + scale * r.max();
    // A negative scale swaps the corners. With scale -1 and offset 40, x from 10 to 30 maps to 30
    // and 10; sorting them gives a rect at 10 with width 20.
    glm::vec2 lo = glm::min(a, b), hi = glm::max(a, b);
    return Rect(lo.x, lo.y, hi.x - lo.x, hi.y - lo.y);
  }
};

LayoutSpace canvasSpace() {
  const glm::vec2 s = UI::canvasSize();
  return LayoutSpace{Rect(0.f, 0.f, s.x, s.y)};
}

// Declared early because spaceOf and ownSpace call each other, one step up the hierarchy at a
// time, until a root canvas or the top is reached.
LayoutSpace ownSpace(const RectTransform& rt);

// The layout space an object's children live in.
LayoutSpace spaceOf(const GameObject* o) {
  // Objects without a rect transform are passed over, so their children are laid out in the
  // nearest ancestor that has one.
  for (; o; o = o->parent())
    if (const RectTransform* rt = find<RectTransform>(o)) return ownSpace(*rt);
  return canvasSpace();
}

bool isRootCanvasObject(const GameObject* o) {
  const Canvas* c = find<Canvas>(o);
  return c && c->isRootCanvas();
}

LayoutSpace ownSpace(const RectTransform& rt) {
  const GameObject* o = rt.gameObject();
  // The root canvas's rect is the whole canvas, whatever its fields say.
  if (!o || isRootCanvasObject(o)) return canvasSpace();
  // Nothing is cached: each call climbs to the root again, so a changed field takes effect at the
  // next query.
  const LayoutSpace parent = spaceOf(o->parent());
  const Rect& p = parent.rect;
  const glm::vec2 amin = p.min() + rt.anchorMin * p.size();
  const glm::vec2 amax = p.min() + rt.anchorMax * p.size();
  // With both anchors at one point, size is just sizeDelta. With anchors 0 and 1 in a parent 200
  // wide, a sizeDelta of -20 gives 180.
  const glm::vec2 size = (amax - amin) + rt.sizeDelta;
  const glm::vec2 pivotPos = amin + (amax - amin) * rt.pivot + rt.anchoredPosition;
  // In a parent from 0 to 200 with anchors and pivot 0.5, position 10 and size 100, the pivot
  // lands at 110 and the rect starts at 60.
  const glm::vec2 min = pivotPos - size * rt.pivot;
  // Only the local scale is taken from the transform; its position and rotation play no part in UI
  // layout.
  const glm::vec2 scale(o->transform().localScale.x, o->transform().localScale.y);
  LayoutSpace s;
  s.rect = Rect(min.x, min.y, size.x, size.y);
  // Scaling about the pivot: canvas = parent(pivot + (p - pivot) * scale).
  s.scale = parent.scale * scale;
  // For a pivot at 110 and scale 2 under an unscaled parent the offset is -110: the pivot stays at
  // 110, and a rect from 60 to 160 covers 10 to 210.
  s.offset = parent.offset + parent.scale * (pivotPos * (glm::vec2(1.f) - scale));
  return s;
}

}  // namespace

// ---------------------------------------------------------------------------------------
// Canvas

ENG_DEFINE_COMPONENT(Canvas) { b.field("sortOrder", &Canvas::sortOrder); }

// all_ gets a bare pointer, so the destructor must take it out again before the UI walks the list.
// Graphic, Button and Scrollbar follow the same pattern.
Canvas::Canvas() {
  engineKinds_ |= kCanvasKind;
  all_.add(this);
}
Canvas::~Canvas() { all_.remove(this); }

float Canvas::scaleFactor() { return Screen::canvasScale(); }

// Depends on the ancestors alone: one canvas anywhere above makes this one nested. A canvas not on
// an object is never a root.
bool Canvas::isRootCanvas() const {
  if (!gameObject()) return false;
  for (const GameObject* o = gameObject()->parent(); o; o = o->parent())
    if (find<Canvas>(o)) return false;
  return true;
}

// ---------------------------------------------------------------------------------------
// Rect transform

ENG_DEFINE_COMPONENT(RectTransform) {}

RectTransform::RectTransform() { engineKinds_ |= kRectKind; }

// The pivot is left as it was, because it cancels out when the rect has its parent's size and no
// offset.
void RectTransform::stretch() {
  anchorMin = glm::vec2(0.f);
  anchorMax = glm::vec2(1.f);
  sizeDelta = glm::vec2(0.f);
  anchoredPosition = glm::vec2(0.f);
}

// One point serves as both anchors and the pivot, so position is the distance between matching
// points. Anchor (1,1) with position (-10,-10) puts the rect's maximum corner 10 units inside the
// parent's.
void RectTransform::place(glm::vec2 anchor, glm::vec2 position, glm::vec2 size) {
  anchorMin = anchorMax = pivot = anchor;
  anchoredPosition = position;
  sizeDelta = size;
}

Rect RectTransform::rect() const {
  const LayoutSpace s = ownSpace(*this);
  return s.toCanvas(s.rect);
}

// Without an object or a laid-out ancestor this is the whole canvas.
Rect RectTransform::parentRect() const {
  const LayoutSpace s = spaceOf(gameObject() ? gameObject()->parent() : nullptr);
  return s.toCanvas(s.rect);
}

// ---------------------------------------------------------------------------------------
// Graphics

Graphic::Graphic() {
  engineKinds_ |= kGraphicKind;
  all_.add(this);
}
Graphic::~Graphic() { all_.remove(this); }

Rect Graphic::rect() const { return UI::rectOf(gameObject()); }

// The climb does not stop at the first canvas: each one found replaces the last, so nested
// canvases yield to the outermost. Null when there is none.
Canvas* Graphic::canvas() const {
  Canvas* found = nullptr;
  for (const GameObject* o = gameObject(); o; o = o->parent())
    if (Canvas* c = find<Canvas>(o)) found = c;
  return found;
}

ENG_DEFINE_COMPONENT(Image) {}

void Image::setFillAmount(float v) {
  if (std::isnan(v))
    Log::warn("Image '" + (gameObject() ? gameObject()->name : std::string()) +
              "': fill amount NaN, using 0");
  // Values outside 0 to 1 are clamped silently; NaN alone is logged.
  fillAmount_ = clamp01(v);
}

ENG_DEFINE_COMPONENT(Text) {
  b.field("text", &Text::text);
  b.field("fontSize", &Text::fontSize);
}

// Labels let a press through to the graphic behind them unless this is switched on again.
Text::Text() { raycastTarget = false; }

// ---------------------------------------------------------------------------------------
// Button

ENG_DEFINE_COMPONENT(Button) { b.field("interactable", &Button::interactable); }

Button::Button() {
  engineKinds_ |= kButtonKind;
  all_.add(this);
}
Button::~Button() { all_.remove(this); }

// Whether the button can be clicked is asked once, at the start: a handler that disables it does
// not stop the remaining handlers. Returns false when nothing was run.
bool Button::click() {
  if (!canClick()) return false;
  // By index and by copy: a handler may add or clear bindings of this very button.
  for (std::size_t i = 0; i < onClick.size(); ++i) {
    const Binding b = onClick[i];
    b.invoke();
  }
  // Listeners run after all the bindings, with the same care about changes to the list.
  for (std::size_t i = 0; i < listeners_.size(); ++i) {
    const std::function<void()> f = listeners_[i];
    guarded(this, "onClick", f);
  }
  return true;
}

// The order of the tests is the priority: disabled wins over pressed, and pressed over hover.
// Controller focus looks the same as hover.
SelectionState Button::state() const {
  if (!canClick()) return SelectionState::Disabled;
  if (pressed_) return SelectionState::Pressed;
  if (hovered_ || UI::focused() == this) return SelectionState::Highlighted;
  return SelectionState::Normal;
}

// An explicit target wins; otherwise the first graphic on the button's own object is used, and its
// children are not searched.
Graphic* Button::resolvedTarget() const {
  if (Graphic* g = targetGraphic.get()) return g;
  return gameObject() ? find<Graphic>(gameObject()) : nullptr;
}

// Runs for every button in each UI pass, so a tint set elsewhere on the target graphic is
// overwritten. Lasting colour belongs in the graphic's color or in the four state colours.
void Button::applyTint() {
  Graphic* g = resolvedTarget();
  if (!g) return;
  switch (state()) {
    case SelectionState::Normal:
      g->tint = normalColor;
      break;
    case SelectionState::Highlighted:
      g->tint = highlightedColor;
      break;
    case SelectionState::Pressed:
      g->tint = pressedColor;
      break;
    case SelectionState::Disabled:
      g->tint = disabledColor;
      break;
  }
}

// ---------------------------------------------------------------------------------------
// Scrollbar

ENG_DEFINE_COMPONENT(Scrollbar) { b.field("interactable", &Scrollbar::interactable); }

Scrollbar::Scrollbar() {
  engineKinds_ |= kScrollbarKind;
  all_.add(this);
}
Scrollbar::~Scrollbar() { all_.remove(this); }

void Scrollbar::setValue(float v) {
  if (std::isnan(v))
    Log::warn("Scrollbar '" + (gameObject() ? gameObject()->name : std::string()) + "': value NaN, using 0");
  v = clamp01(v);
  // An unchanged value calls nobody, which also ends the recursion when a handler sets the same
  // value again.
  if (v == value_) return;
  value_ = v;
  // The value is stored and the handle moved before any handler runs, so handlers see the new
  // state.
  updateHandle();
  for (std::size_t i = 0; i < onValueChanged.size(); ++i) {
    const Binding b = onValueChanged[i];
    b.invoke();
  }
  for (std::size_t i = 0; i < listeners_.size(); ++i) {
    const std::function<void(float)> f = listeners_[i];
    // Listeners receive the value of this call, even if an earlier handler has set another one
    // meanwhile.
    guarded(this, "onValueChanged", [&] { f(v); });
  }
}

// The size is the handle's share of the track. Changing it moves the handle but notifies no one,
// as the value stays the same.
void Scrollbar::setSize(float s) {
  size_ = clamp01(s);
  updateHandle();
}

void Scrollbar::updateHandle() {
  RectTransform* h = handleRect.get();
  if (!h) return;
  // The value spans only the free part of the track, so the handle never leaves it. With size 0.2,
  // value 0.5 starts at 0.4 and ends at 0.6, and value 1 covers 0.8 to 1.
  const float start = value_ * (1.f - size_);
  switch (direction) {
    case ScrollDirection::LeftToRight:
      h->anchorMin.x = start, h->anchorMax.x = start + size_;
      h->anchorMin.y = 0.f, h->anchorMax.y = 1.f;
      break;
    // The reversed directions mirror the span: start 0.2 with size 0.2 gives anchors 0.6 and 0.8.
    // Only anchors are written, so the handle's own sizeDelta and position still add to the
    // result.
    case ScrollDirection::RightToLeft:
      h->anchorMin.x = 1.f - start - size_, h->anchorMax.x = 1.f - start;
      h->anchorMin.y = 0.f, h->anchorMax.y = 1.f;
      break;
    case ScrollDirection::BottomToTop:
      h->anchorMin.y = start, h->anchorMax.y = start + size_;
      h->anchorMin.x = 0.f, h->anchorMax.x = 1.f;
      break;
    case ScrollDirection::TopToBottom:
      h->anchorMin.y = 1.f - start - size_, h->anchorMax.y = 1.f - start;
      h->anchorMin.x = 0.f, h->anchorMax.x = 1.f;
      break;
  }
}

// Assigning direction or handleRect moves nothing by itself; enabling brings the handle in line
// with them.
void Scrollbar::onEnable() { updateHandle(); }

void Scrollbar::drag(glm::vec2 delta) {
  if (!interactable || !isActiveAndEnabled()) return;
  const RectTransform* h = handleRect.get();
  // The track is measured on the canvas, with every parent scale applied, because the pointer's
  // movement is in canvas units too.
  const Rect track = h ? h->parentRect() : UI::rectOf(gameObject());
  const bool horizontal =
      direction == ScrollDirection::LeftToRight || direction == ScrollDirection::RightToLeft;
  // A track of 200 with size 0.2 leaves 160 to move in, so a drag of 40 changes the value by 0.25.
  const float movable = (horizontal ? track.width : track.height) * (1.f - size_);
  // A handle that fills its track has nowhere to go, and the division below would blow up.
  if (movable <= 1e-3f) return;
  float d = (horizontal ? delta.x : delta.y) / movable;
  if (direction == ScrollDirection::RightToLeft || direction == ScrollDirection::TopToBottom) d = -d;
  // setValue clamps, and movement past an end is not remembered: the handle follows at once when
  // the pointer turns back.
  setValue(value_ + d);
}

// ---------------------------------------------------------------------------------------
// Queries

glm::vec2 UI::canvasSize() { return Screen::canvasSize(); }

// An object without a rect transform answers with its nearest ancestor's rect, and null with the
// whole canvas.
Rect UI::rectOf(const GameObject* o) {
  const LayoutSpace s = spaceOf(o);
  return s.toCanvas(s.rect);
}

namespace {
// Appends the visible graphics under o, depth first, later siblings after earlier ones.
void collect(const GameObject* o, bool root, std::vector<Graphic*>& out) {
  // An inactive object hides its whole subtree. The root's own Canvas is not tested below, since
  // refreshDrawList has already checked it.
  if (!o->activeInHierarchy() || o->removalPending()) return;
  // Marks where this object's graphics begin, so those already added can be dropped if a disabled
  // canvas turns up later among its components.
  const std::size_t mark = out.size();
  for (const auto& c : o->components()) {
    Component* p = c.get();
    if (p->removalPending()) continue;
    // A disabled nested canvas hides its whole subtree.
    if (const Canvas* nested = root ? nullptr : as<Canvas>(p); nested && !nested->enabled()) {
      out.resize(mark);
      return;
    }
    // A disabled graphic drops out alone; the children are still walked.
    if (auto* g = as<Graphic>(p); g && g->enabled()) out.push_back(g);
  }
  for (const GameObject* ch : o->children()) collect(ch, false, out);
}
// A canvas drawn after a camera shows only while that camera does; one whose camera is
// gone draws as an overlay.
bool drawnNow(const Canvas* c) {
  if (c->renderMode != RenderMode::ScreenSpaceCamera) return true;
  const Camera* cam = c->worldCamera.get();
  return !cam || live(cam);
}
}  // namespace

void UI::refreshDrawList() {
  // Called before each hit test as well as at the end of the pass, so it must stay cheap when
  // nothing has changed. The list runs back to front, with a lower sortOrder first.
  canvasScratch_.clear();
  for (Canvas* c : Canvas::all())
    if (live(c) && c->isRootCanvas() && drawnNow(c)) canvasScratch_.push_back(c);
  // Insertion sort: stable, and unlike std::stable_sort it needs no buffer (a few canvases).
  for (std::size_t i = 1; i < canvasScratch_.size(); ++i)
    for (std::size_t j = i; j > 0 && canvasScratch_[j - 1]->sortOrder > canvasScratch_[j]->sortOrder; --j)
      std::swap(canvasScratch_[j - 1], canvasScratch_[j]);
  // The same canvases in the same order over a world whose objects have not come, gone,
  // switched or moved since the last walk draw the same graphics: the walk (every object
  // under every canvas, the radar's dots among them) is kept.
  const uint64_t version = World::get().structureVersion();
  // Both tests are needed: a new sortOrder or a camera switching canvases on or off shows up in
  // the canvas list, whether or not it counts as a structure change.
  if (version == drawListVersion_ && canvasScratch_ == drawnCanvases_) return;
  drawList_.clear();
  for (Canvas* c : canvasScratch_) collect(c->gameObject(), true, drawList_);
  drawnCanvases_ = canvasScratch_;
  drawListVersion_ = version;
}

Graphic* UI::hitGraphic(glm::vec2 p) {
  refreshDrawList();
  // The last drawn graphic is on top, so the search goes from the end.
  for (auto it = drawList_.rbegin(); it != drawList_.rend(); ++it) {
    Graphic* g = *it;
    // Rects are computed here and not stored in the list, so moving or resizing a graphic needs no
    // rebuild.
    if (g->raycastTarget && rectOf(g->gameObject()).contains(p)) return g;
  }
  return nullptr;
}

GameObject* UI::hitTest(glm::vec2 p) {
  Graphic* g = hitGraphic(p);
  return g ? g->gameObject() : nullptr;
}

Component* UI::controlAt(glm::vec2 p) {
  Graphic* g = hitGraphic(p);
  // Only the topmost graphic is considered: one without a control above it hides any button
  // beneath.
  if (!g) return nullptr;
  // The nearest enabled control on the graphic's object or above it takes the press.
  for (const GameObject* o = g->gameObject(); o; o = o->parent()) {
    for (const auto& c : o->components()) {
      Component* comp = c.get();
      // A disabled control is passed over in favour of one higher up. Whether a button can be
      // clicked is not asked, so such a button still takes the press.
      if (comp->removalPending() || !comp->enabled()) continue;
      if (as<Button>(comp) || as<Scrollbar>(comp)) return comp;
    }
  }
  return nullptr;
}

// The object needs a rect transform of its own here. Failure is reported as (-1,-1), a point
// outside the canvas, and being covered or inactive is not checked.
glm::vec2 UI::controlCentre(GameObject* o) {
  if (!o) {
    Log::warn("UI: no object to find the centre of");
    return glm::vec2(-1.f);
  }
  const RectTransform* rt = find<RectTransform>(o);
  if (!rt) {
    Log::warn("UI: object '" + o->name + "' has no rect transform; nothing to tap");
    return glm::vec2(-1.f);
  }
  return rt->centre();
}

// ---------------------------------------------------------------------------------------
// The pass

namespace {

// Calls onPointerDown or onPointerUp on the object's live components. A handler may add
// components, so the list is taken first (a press, not a frame: the copy is fine).
void pointerCall(GameObject* o, bool down) {
  std::vector<Component*> targets;
  for (const auto& c : o->components()) targets.push_back(c.get());
  for (Component* c : targets) {
    // Tested just before each turn, because an earlier handler may have removed or disabled this
    // component.
    if (c->removalPending() || !c->enabled()) continue;
    if (down)
      guarded(c, "onPointerDown", [c] { c->onPointerDown(); });
    else
      guarded(c, "onPointerUp", [c] { c->onPointerUp(); });
  }
}

// The object of the 3D collider under a canvas point, seen from the main camera (solid
// colliders and triggers alike: a pickup may be a trigger).
GameObject* colliderUnder(glm::vec2 p) {
  const Camera* cam = Camera::main();
  if (!cam) return nullptr;
  const Ray ray = cam->screenPointToRay(p);
  RaycastHit hit;
  // Planes set the wrong way round give a reach of 0 instead of a negative one.
  const float reach = std::max(cam->farClipPlane - cam->nearClipPlane, 0.f);
  if (!Physics::raycast(ray.origin, ray.direction, reach, hit, true) || !hit.collider) return nullptr;
  return hit.collider->gameObject();
}

}  // namespace

void UI::press(glm::vec2 p) {
  pressActive_ = true;
  // What an earlier press left behind is dropped first, so a release cannot reach an old target.
  pressedControl_.reset();
  pressedUi_.reset();
  pressed3D_.reset();
  Graphic* g = hitGraphic(p);
  Component* control = g ? controlAt(p) : nullptr;
  if (control) {
    pressedControl_ = control;
    if (auto* b = as<Button>(control)) b->pressed_ = true;
  }
  if (g) {
    // When the hit graphic is only a part of a control, such as an icon inside a button, the call
    // goes to the control's object.
    GameObject* target = control ? control->gameObject() : g->gameObject();
    pressedUi_ = target;
    if (target->activeInHierarchy()) pointerCall(target, true);
  }
  // Only a control keeps the press from the 3D world. Under a plain graphic the collider gets
  // onPointerDown as well.
  if (control) return;
  if (GameObject* o = colliderUnder(p)) {
    pressed3D_ = o;
    pointerCall(o, true);
  }
}

void UI::release(glm::vec2 p) {
  // A cancelled touch (the system took it) never clicks.
  bool canceled = false;
  for (const Touch& t : Input::touches())
    if (t.fingerId == 0 && t.phase == TouchPhase::Canceled) canceled = true;
  pressActive_ = false;
  Component* pressed = pressedControl_.get();
  pressedControl_.reset();
  // The release reaches the pressed object first, then the click (a handler of the release
  // may still make the button non-interactable).
  if (GameObject* o = pressedUi_.get()) {
    pressedUi_.reset();
    // The release arrives even when the pointer has left the object or the touch was cancelled, so
    // a handler that started something on the press can end it.
    if (o->activeInHierarchy()) pointerCall(o, false);
  }
  if (auto* b = pressed ? as<Button>(pressed) : nullptr) {
    b->pressed_ = false;
    // The button must still be under the pointer, so sliding off before letting go cancels the
    // click. It is looked up after the release handlers, whose changes therefore count.
    if (!canceled && controlAt(p) == b) b->click();
  }
  if (GameObject* o = pressed3D_.get()) {
    pressed3D_.reset();
    if (o->activeInHierarchy()) pointerCall(o, false);
  }
}

void UI::pass() {
  const glm::vec2 p = Input::pointerPosition();
  if (Input::pointerButtonDown()) {
    press(p);
    // Dragging is measured from the press point, so a scrollbar does not jump when it is first
    // touched.
    lastPointer_ = p;
  }
  if (pressActive_ && Input::pointerButton() && p != lastPointer_) {
    if (Component* c = pressedControl_.get())
      if (auto* s = as<Scrollbar>(c)) s->drag(p - lastPointer_);
    // Updated whatever was pressed, so each drag step covers only the movement since the previous
    // one.
    lastPointer_ = p;
  }
  // Comes after the press, so a tap that starts and ends within one frame still clicks.
  if (pressActive_ && Input::pointerButtonUp()) release(p);

  // A game controller: the D-pad moves the focus, A taps the focused button.
  static constexpr std::pair<Key, glm::vec2> kPadMoves[] = {{Key::PadUp, {0.f, 1.f}},
                                                            {Key::PadDown, {0.f, -1.f}},
                                                            {Key::PadLeft, {-1.f, 0.f}},
                                                            {Key::PadRight, {1.f, 0.f}}};
  for (const auto& [key, direction] : kPadMoves)
    if (Input::keyDown(key)) moveFocus(direction);
  if (Input::keyDown(Key::PadA)) tapFocused();

  // No button is hovered while the pointer is held down, or as long as hover_ is off.
  Component* hovered = hover_ && !Input::pointerButton() ? controlAt(p) : nullptr;
  for (Button* b : Button::all()) {
    b->hovered_ = b == hovered;
    b->applyTint();
  }
  // Handlers run above may have added, hidden or removed objects, so the list is brought up to
  // date once more.
  refreshDrawList();
}

bool UI::tappable(const Button* b) {
  if (!b || !b->canClick()) return false;
  GameObject* o = const_cast<Button*>(b)->gameObject();
  const Rect r = rectOf(o);
  // An empty rect has no point to tap.
  if (r.width <= 0.f || r.height <= 0.f) return false;
  // The centre must lead back to this very button: another control's graphic on top rules it out,
  // while the button's own child graphics do not.
  return controlAt(glm::vec2(r.x + r.width / 2, r.y + r.height / 2)) == b;
}

// The focused button may have gone since it was chosen, so callers must expect null.
Button* UI::focused() {
  Component* c = focused_.get();
  return c ? as<Button>(c) : nullptr;
}

void UI::moveFocus(glm::vec2 direction) {
  const auto centreOf = [](Button* b) {
    const Rect r = rectOf(b->gameObject());
    return glm::vec2(r.x + r.width / 2, r.y + r.height / 2);
  };
  Button* current = focused();
  // A focus that has become covered or disabled no longer serves as the starting point.
  if (!tappable(current)) current = nullptr;
  const glm::vec2 from = current ? centreOf(current) : canvasSize() * 0.5f;
  // Without a usable focus, or with a zero direction, the closest button wins, measured from the
  // canvas centre if there is no current one.
  const bool nearest = !current || direction == glm::vec2(0.f);
  Button* best = nullptr;
  float bestScore = 0.f;
  for (Button* b : Button::all()) {
    if (b == current || !tappable(b)) continue;
    const glm::vec2 d = centreOf(b) - from;
    float score = 0.f;
    if (nearest) {
      score = d.x * d.x + d.y * d.y;
    } else {
      const float along = d.x * direction.x + d.y * direction.y;
      // A button must lie more than one unit ahead, so those level with the current one are left
      // out.
      if (along <= 1.f) continue;  // not that way
      const float across = std::abs(d.x * direction.y - d.y * direction.x);
      // Sideways distance counts double, which favours buttons straight ahead. Going right, one at
      // (100,0) scores 100 and beats one at (60,30), which scores 60 + 60 = 120.
      score = along + 2.f * across;
    }
    // On a tie the button met first is kept.
    if (!best || score < bestScore) best = b, bestScore = score;
  }
  if (best) {
    focused_ = best;
  } else if (!current) {
    // With no candidate a usable focus stays where it is; only an unusable one is cleared.
    focused_.reset();
  }
}

bool UI::tapFocused() {
  Button* b = focused();
  if (!tappable(b)) {
    // The first tap without a usable focus only selects a button and clicks nothing, so the player
    // sees what the next tap will do.
    moveFocus(glm::vec2(0.f));
    return false;
  }
  return b->click();
}

void UI::reset() {
  focused_.reset();
  // These lists hold bare pointers and must not outlive the objects they point at.
  drawList_.clear();
  canvasScratch_.clear();
  drawnCanvases_.clear();
  drawListVersion_ = 0;
  pressedControl_.reset();
  pressedUi_.reset();
  pressed3D_.reset();
  pressActive_ = false;
  lastPointer_ = glm::vec2(0.f);
  // Hover has to be switched on again after a reset.
  hover_ = false;
}

// ---------------------------------------------------------------------------------------
// Makers

GameObject* uiRect(GameObject* parent, const std::string& name, glm::vec2 anchor, glm::vec2 pos,
                   glm::vec2 size, bool active) {
  auto* o = GameObject::create(name, parent, active);
  auto* rt = o->addComponent<RectTransform>();
  rt->place(anchor, pos, size);
  // Must follow place(), which sets the pivot to the anchor. With a central pivot pos locates the
  // middle: anchor (0,0), pos (50,20) and size (100,40) cover 0 to 100 and 0 to 40.
  rt->pivot = {0.5f, 0.5f};
  return o;
}

GameObject* uiFill(GameObject* parent, const std::string& name, bool active) {
  auto* o = GameObject::create(name, parent, active);
  o->addComponent<RectTransform>()->stretch();
  return o;
}

Image* addImage(GameObject* o, Color c, bool raycastTarget) {
  auto* img = o->addComponent<Image>();
  img->color = c;
  // Pass false for decoration, which would otherwise hide the controls drawn beneath it.
  img->raycastTarget = raycastTarget;
  return img;
}

Text* addText(GameObject* o, const std::string& text, int fontSize, Color c, bool bold) {
  // raycastTarget keeps the false set by the constructor, so a label does not block presses.
  auto* t = o->addComponent<Text>();
  t->text = text;
  t->fontSize = fontSize;
  t->color = c;
  t->bold = bold;
  return t;
}

namespace systems {
void uiPass() { UI::pass(); }
}  // namespace systems

}  // namespace eng
