#pragma once
// The user interface: canvases in reference pixels (1280 x 720, scaled to the screen), rect
// transforms, images, texts, buttons and scrollbars, hit testing front to back, and the
// per-frame UI pass that turns touch 0 into clicks, drags and presses on 3D colliders.
//
// Canvas space: origin at the bottom left, y up, like touches. Its size is the reference size
// widened or heightened to the screen's aspect (Screen::canvasSize()); on a 16:9 screen it is
// exactly 1280 x 720. Drawing order: canvases by sort order (then creation), inside a canvas
// depth first in hierarchy order, later siblings on top. Hit testing walks that order from
// the front.
#include <functional>
#include <glm/vec2.hpp>
#include <memory>
#include <string>
#include <vector>

#include "engine/bindings.h"
#include "engine/color.h"
#include "engine/live_list.h"
#include "engine/rect.h"
#include "engine/scene.h"
#include "engine/screen.h"

namespace eng {

class Camera;
class Graphic;

// ---------------------------------------------------------------------------------------
// Canvas and layout

enum class RenderMode { ScreenSpaceOverlay, ScreenSpaceCamera };

// The root of a UI tree. Nested canvases are drawn as part of their root canvas.
class Canvas : public Component {
  ENG_COMPONENT(Canvas)
 public:
  Canvas();
  ~Canvas() override;

  static constexpr glm::vec2 referenceResolution = Screen::referenceResolution;

  RenderMode renderMode = RenderMode::ScreenSpaceOverlay;
  Ref<Camera> worldCamera;  // ScreenSpaceCamera: drawn after this camera
  int sortOrder = 0;

  // Screen pixels per canvas pixel.
  static float scaleFactor();
  bool isRootCanvas() const;

  // Every canvas in creation order.
  static const std::vector<Canvas*>& all() { return all_.items(); }

 private:
  static inline LiveList<Canvas> all_;
};

// Placement of a UI object inside its parent's rect. The rect's pivot point sits at
// anchoredPosition from the anchor reference point (the anchors' box at the pivot); the size
// is the anchors' box plus sizeDelta. The object's transform localScale (x, y) scales the
// rect and its children about the pivot. Rotation is not applied to rects (layout and hit
// testing ignore it); a simple image turned about z is drawn turned about its pivot.
class RectTransform : public Component {
  ENG_COMPONENT(RectTransform)
 public:
  RectTransform();
  glm::vec2 anchorMin{0.5f, 0.5f};
  glm::vec2 anchorMax{0.5f, 0.5f};
  glm::vec2 pivot{0.5f, 0.5f};
  glm::vec2 sizeDelta{100.f, 100.f};
  glm::vec2 anchoredPosition{0.f, 0.f};

  // Convenience for layout code: stretch to fill the parent (anchors 0..1, no size delta).
  void stretch();
  // Fixed size at a point of the parent: anchors and pivot at `anchor`, offset by position.
  void place(glm::vec2 anchor, glm::vec2 position, glm::vec2 size);

  // The rect on the canvas, resolved through the parent rect transforms (an object without
  // one under the canvas counts as filling its parent). Canvas pixels.
  Rect rect() const;
  glm::vec2 centre() const { return rect().centre(); }
  // The parent's rect this one is laid out in (the canvas for a top-level object).
  Rect parentRect() const;
};

// ---------------------------------------------------------------------------------------
// Graphics

// Something drawn on a canvas. The colour drawn is color x tint (a button sets the tint).
class Graphic : public Component {
 public:
  Color color = Color::white;
  bool raycastTarget = true;
  // Set by a Button on its target graphic from its transition colours.
  Color tint = Color::white;
  Color displayedColor() const { return color * tint; }

  RectTransform* rectTransform() const { return getComponent<RectTransform>(); }
  // Where it is drawn, in canvas pixels (UI::rectOf its object).
  Rect rect() const;
  // The canvas this graphic is drawn by (its root canvas), or null.
  Canvas* canvas() const;

  static const std::vector<Graphic*>& all() { return all_.items(); }

 protected:
  Graphic();
  ~Graphic() override;

 private:
  static inline LiveList<Graphic> all_;
};

// Image data shared by images: RGBA pixels (row 0 at the top), or no pixels for a plain
// quad in the image's colour. `border` (left, bottom, right, top, pixels) is the part that
// a sliced image keeps unstretched.
struct Sprite {
  std::string name;
  int width = 0;
  int height = 0;
  std::vector<uint8_t> pixels;  // width * height * 4, or empty
  glm::vec4 border{0.f};
  uint32_t version = 1;  // bump after editing pixels
  bool plain() const { return pixels.empty(); }
};

enum class ImageType { Simple, Sliced, Filled };
enum class FillMethod { Horizontal, Vertical, Radial360 };

class Image : public Graphic {
  ENG_COMPONENT(Image)
 public:
  std::shared_ptr<Sprite> sprite;
  ImageType type = ImageType::Simple;
  FillMethod fillMethod = FillMethod::Horizontal;
  // Where the fill starts. Horizontal: 0 left, 1 right. Vertical: 0 bottom, 1 top.
  // Radial 360: 0 bottom, 1 right, 2 top, 3 left.
  int fillOrigin = 0;
  bool fillClockwise = true;
  bool preserveAspect = false;

  float fillAmount() const { return fillAmount_; }
  // Clamped to 0..1; NaN reads as 0.
  void setFillAmount(float v);

 private:
  float fillAmount_ = 1.f;
};

enum class TextAnchor {
  UpperLeft,
  UpperCenter,
  UpperRight,
  MiddleLeft,
  MiddleCenter,
  MiddleRight,
  LowerLeft,
  LowerCenter,
  LowerRight
};

// A line or block of text in the game's font (DejaVu Sans). Lines break at '\n'; a backend
// wraps at the rect's width. Texts are not raycast targets unless set so: a label or a HUD
// figure never steals a tap from the control under it.
class Text : public Graphic {
  ENG_COMPONENT(Text)
 public:
  Text();
  std::string text;
  int fontSize = 28;  // canvas pixels
  TextAnchor alignment = TextAnchor::MiddleCenter;
  bool bold = false;
};

// ---------------------------------------------------------------------------------------
// Controls

// Tint states of a control's target graphic.
enum class SelectionState { Normal, Highlighted, Pressed, Disabled };

// A control that invokes its bindings when tapped: pressed and released over it while it is
// interactable and its component enabled.
class Button : public Component {
  ENG_COMPONENT(Button)
 public:
  Button();
  ~Button() override;

  bool interactable = true;
  std::vector<Binding> onClick;
  Ref<Graphic> targetGraphic;  // null: the image on this object, if any
  Color normalColor = Color::white;
  Color highlightedColor{0.96f, 0.96f, 0.96f, 1.f};
  Color pressedColor{0.78f, 0.78f, 0.78f, 1.f};
  Color disabledColor{0.78f, 0.78f, 0.78f, 0.5f};

  // Engine code (the video stand-in, tools) may listen with plain functions too; they run
  // after the bindings, each guarded.
  void addListener(std::function<void()> f) { listeners_.push_back(std::move(f)); }
  void removeAllListeners() { listeners_.clear(); }
  bool hasListeners() const { return !listeners_.empty(); }

  // Runs the bindings and listeners as a tap does (when interactable and enabled). True if
  // it ran.
  bool click();
  bool canClick() const { return interactable && isActiveAndEnabled(); }

  SelectionState state() const;
  Graphic* resolvedTarget() const;
  // Pushes the current state's tint to the target graphic; run by the UI pass.
  void applyTint();

  static const std::vector<Button*>& all() { return all_.items(); }

 private:
  friend class UI;
  std::vector<std::function<void()>> listeners_;
  bool pressed_ = false;
  bool hovered_ = false;
  static inline LiveList<Button> all_;
};

enum class ScrollDirection { LeftToRight, RightToLeft, BottomToTop, TopToBottom };

// A bar with a handle; dragging the handle (or the bar) moves the value 0..1. The handle's
// rect transform is laid out from the value and size (its anchors along the bar).
class Scrollbar : public Component {
  ENG_COMPONENT(Scrollbar)
 public:
  Scrollbar();
  ~Scrollbar() override;

  bool interactable = true;
  ScrollDirection direction = ScrollDirection::LeftToRight;
  Ref<RectTransform> handleRect;
  // Bindings run with their own arguments whenever the value changes; listeners get the value.
  std::vector<Binding> onValueChanged;
  void addListener(std::function<void(float)> f) { listeners_.push_back(std::move(f)); }

  float value() const { return value_; }
  // Clamped to 0..1 (NaN reads as 0); notifies when the value changes.
  void setValue(float v);
  float size() const { return size_; }
  void setSize(float s);  // handle length as a share of the bar, 0..1
  // Lays the handle out from value and size.
  void updateHandle();

  void onEnable() override;
  static const std::vector<Scrollbar*>& all() { return all_.items(); }

 private:
  friend class UI;
  // Moves the value by a drag of `delta` canvas pixels.
  void drag(glm::vec2 delta);
  float value_ = 0.f;
  float size_ = 0.2f;
  std::vector<std::function<void(float)>> listeners_;
  static inline LiveList<Scrollbar> all_;
};

// ---------------------------------------------------------------------------------------
// The UI pass and queries

class UI {
 public:
  // Canvas size in canvas pixels for the current screen (Platform screen size).
  static glm::vec2 canvasSize();

  // The object of the front-most active raycast-target graphic under a canvas point, or null.
  static GameObject* hitTest(glm::vec2 canvasPoint);
  // The front-most graphic itself.
  static Graphic* hitGraphic(glm::vec2 canvasPoint);
  // The control (Button or Scrollbar) that owns the front-most graphic under the point: the
  // nearest one on the graphic's object or its ancestors. Null when none.
  static Component* controlAt(glm::vec2 canvasPoint);
  // The centre of an object's rect in canvas pixels, for the script's tap. An object without
  // a rect transform is logged and gives (-1, -1), off the canvas, so the tap hits nothing.
  static glm::vec2 controlCentre(GameObject* o);
  // The canvas rect of an object: its rect transform's, or for an object without one, the
  // rect of its nearest ancestor with one (the whole canvas at the top).
  static Rect rectOf(const GameObject* o);

  // The graphics in drawing order (back to front), live and visible; rebuilt by each UI pass
  // (and by refreshDrawList) without allocating once grown. What a backend draws.
  static const std::vector<Graphic*>& drawList() { return drawList_; }
  static void refreshDrawList();

  // The window backend turns this on: the pointer hovering over a button highlights it.
  static void setHoverEnabled(bool on) { hover_ = on; }

  // A game controller's focus. The D-pad (Input's pad keys) moves it between the buttons that
  // can be tapped, each time to the nearest one in that direction (the first press takes the
  // one nearest the middle of the screen); A taps the focused button. A button can be tapped
  // when it answers and nothing lies over its centre. The focused button shows highlighted,
  // and the window draws a frame around it.
  static Button* focused();
  static void moveFocus(glm::vec2 direction);  // (0, 0): the button nearest the middle
  static bool tapFocused();                    // false (and focus taken) when none was focused

  // One frame of UI: presses of touch 0 (the pointer), clicks, scrollbar drags, 3D presses,
  // and button tints. A press on the UI calls onPointerDown() on the components of the pressed
  // control's object (the hit graphic's object when no control holds it), and onPointerUp()
  // there on release, wherever the release is (a knob held and let go). A press with no
  // control under it also goes to the 3D collider under the pointer, seen from the main
  // camera, with the same two calls.
  // and button tints. Called by systems::uiPass().
  static void pass();
  // Forgets presses in flight (engine reset).
  static void reset();

 private:
  static void press(glm::vec2 p);
  static void release(glm::vec2 p);
  static inline std::vector<Graphic*> drawList_;
  static inline std::vector<Canvas*> canvasScratch_;
  static inline std::vector<Canvas*> drawnCanvases_;  // the canvases drawList_ was walked from
  static inline uint64_t drawListVersion_ = 0;        // the world's structure it was walked in
  static inline Ref<Component> pressedControl_;
  static inline Ref<Component> focused_;
  static bool tappable(const Button* b);
  static inline Ref<GameObject> pressedUi_;
  static inline Ref<GameObject> pressed3D_;
  static inline glm::vec2 lastPointer_{0.f};
  static inline bool pressActive_ = false;
  static inline bool hover_ = false;
};

// ---------------------------------------------------------------------------------------
// Makers for code that lays out a screen (the engine's own screens; the game's UI kit builds
// on them)

// A rect named `name` under `parent`, its centre at `pos` from the parent's anchor point
// `anchor` (0..1 on each axis), of `size` canvas pixels.
GameObject* uiRect(GameObject* parent, const std::string& name, glm::vec2 anchor, glm::vec2 pos,
                   glm::vec2 size, bool active = true);
// A rect that fills its parent.
GameObject* uiFill(GameObject* parent, const std::string& name, bool active = true);
// A plain image in `c`; it takes taps when `raycastTarget`.
Image* addImage(GameObject* o, Color c, bool raycastTarget = true);
Text* addText(GameObject* o, const std::string& text, int fontSize, Color c = Color::white,
              bool bold = false);

// The engine loop's hook: hit testing, presses and 3D presses of this frame.
namespace systems {
void uiPass();
}  // namespace systems

}  // namespace eng
