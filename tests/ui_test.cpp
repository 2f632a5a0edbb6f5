// The user interface: layout of rect transforms, hit testing front to back, taps through the
// engine's input and frames, button tints, scrollbar drags and fill amounts.
#include "engine/ui.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "engine/backend/headless/HeadlessBackend.h"
#include "engine/engine.h"
#include "engine/input.h"
#include "engine/log.h"
#include "engine/physics.h"
#include "engine/platform.h"
#include "engine/render.h"
#include "engine/scene.h"

using namespace eng;

namespace {

// Counts the taps that reach it.
class TapCounter : public Component {
  ENG_COMPONENT(TapCounter)
 public:
  int taps = 0;
  void hit() { ++taps; }
};
// The name given here is the part after the dot in "TapCounter.hit", the string the tests pass to
// bind; renaming one without the other breaks the click bindings.
ENG_DEFINE_COMPONENT(TapCounter) { b.op("hit", &TapCounter::hit); }

// Records the presses and releases its object receives.
class PressProbe : public Component {
  ENG_COMPONENT(PressProbe)
 public:
  // Words are appended with a trailing space, so "down up " checks the number and the order of the
  // events at once.
  std::string log;
  void onPointerDown() override { log += "down "; }
  void onPointerUp() override { log += "up "; }
};
ENG_DEFINE_COMPONENT(PressProbe) {}

// Starts each test with one canvas and a tap counter that sits outside it. The expected numbers
// assume a 1280 x 720 screen, where the canvas scale is 1 and canvas units equal pixels.
class UiTest : public ::testing::Test {
 protected:
  void SetUp() override {
    Engine::reset();
    UI::reset();
    Engine::setBackend(std::make_unique<HeadlessBackend>(60.0));
    canvasObj = GameObject::create("Canvas");
    canvas = canvasObj->addComponent<Canvas>();
    canvasObj->addComponent<RectTransform>();
    counter = GameObject::create("Counter")->addComponent<TapCounter>();
  }
  void TearDown() override {
    Engine::reset();
    UI::reset();
    // One test changes the screen size, and the other tests' coordinates depend on it, so it is
    // put back here.
    Platform::setScreenSize(1280, 720);
  }

  // A fixed-size rect at canvas point `pos` (bottom-left anchored) under `parent`.
  static GameObject* panel(GameObject* parent, const std::string& name, glm::vec2 pos, glm::vec2 size) {
    auto* o = GameObject::create(name, parent);
    o->addComponent<RectTransform>()->place({0.f, 0.f}, pos, size);
    o->getComponent<RectTransform>()->pivot = {0.f, 0.f};
    // The image is what hit testing finds; without an enabled one the panel would have a rect but
    // could not be hit.
    o->addComponent<Image>();
    return o;
  }
  // Buttons made here report to the same counter, so its count is a total over the whole test
  // unless a test replaces onClick.
  Button* button(GameObject* parent, const std::string& name, glm::vec2 pos, glm::vec2 size) {
    auto* o = panel(parent, name, pos, size);
    auto* b = o->addComponent<Button>();
    b->onClick.push_back(bind(counter->gameObject(), "TapCounter.hit"));
    return b;
  }
  // Press and release are each followed by a frame, so the UI handles them as two separate steps.
  // Both use touch 0 at the same point, which is what makes it a click.
  static void tap(glm::vec2 p) {
    Input::injectTouch(TouchPhase::Began, 0, p);
    Engine::frame();
    Input::injectTouch(TouchPhase::Ended, 0, p);
    Engine::frame();
  }

  GameObject* canvasObj = nullptr;
  Canvas* canvas = nullptr;
  TapCounter* counter = nullptr;
};

TEST_F(UiTest, RectsResolveThroughAnchorsPivotsScaleAndNestedParents) {
  // The parent: 400 x 200, centred on the 1280 x 720 canvas -> (440, 260) .. (840, 460).
  auto* parent = GameObject::create("parent", canvasObj);
  auto* prt = parent->addComponent<RectTransform>();
  // Anchors and pivot keep their defaults, which put the rect in the middle: 640 - 200 = 440 and
  // 360 - 100 = 260.
  prt->sizeDelta = {400.f, 200.f};
  // The expected rects below are worked out from this one, so the test stops here if it is wrong.
  ASSERT_EQ(prt->rect(), Rect(440.f, 260.f, 400.f, 200.f));

  struct Case {
    const char* what;
    glm::vec2 anchorMin, anchorMax, pivot, sizeDelta, anchoredPosition, scale;
    Rect expected;
  };
  // A side's length is the anchor span times the parent's length plus sizeDelta, and the pivot
  // point is placed at the anchor plus anchoredPosition. For the margins case the width is 400 -
  // 20 = 380, and x is 440 + 200 - 190 = 450. For the top-right case x is 840 - 10 - 100 = 730.
  const Case cases[] = {
      {"centred point anchor",
       {.5f, .5f},
       {.5f, .5f},
       {.5f, .5f},
       {100, 50},
       {0, 0},
       {1, 1},
       {590, 335, 100, 50}},
      {"top-right corner, pivot top right",
       {1, 1},
       {1, 1},
       {1, 1},
       {100, 50},
       {-10, -20},
       {1, 1},
       {730, 390, 100, 50}},
      {"bottom-left, pivot bottom left",
       {0, 0},
       {0, 0},
       {0, 0},
       {80, 40},
       {5, 6},
       {1, 1},
       {445, 266, 80, 40}},
      {"stretched with margins",
       {0, 0},
       {1, 1},
       {.5f, .5f},
       {-20, -40},
       {0, 0},
       {1, 1},
       {450, 280, 380, 160}},
      {"stretched horizontally, fixed height",
       {0, 1},
       {1, 1},
       {.5f, 1},
       {0, 30},
       {0, 0},
       {1, 1},
       {440, 430, 400, 30}},
      {"scaled about its pivot",
       {.5f, .5f},
       {.5f, .5f},
       {0, 0},
       {100, 50},
       {0, 0},
       {2, 0.5f},
       {640, 360, 200, 25}},
  };
  for (const Case& c : cases) {
    auto* o = GameObject::create(c.what, parent);
    auto* rt = o->addComponent<RectTransform>();
    rt->anchorMin = c.anchorMin;
    rt->anchorMax = c.anchorMax;
    rt->pivot = c.pivot;
    rt->sizeDelta = c.sizeDelta;
    rt->anchoredPosition = c.anchoredPosition;
    // Scale lives on the ordinary transform and acts around the pivot. In the last case the pivot
    // is the lower-left corner at (640, 360), so that corner stays put while 100 x 50 becomes 200
    // x 25.
    o->transform().localScale = glm::vec3(c.scale, 1.f);
    const Rect r = rt->rect();
    EXPECT_NEAR(r.x, c.expected.x, 1e-3f) << c.what;
    EXPECT_NEAR(r.y, c.expected.y, 1e-3f) << c.what;
    EXPECT_NEAR(r.width, c.expected.width, 1e-3f) << c.what;
    EXPECT_NEAR(r.height, c.expected.height, 1e-3f) << c.what;
    // The parent rect must stay the same whatever anchors, pivot or scale the child has.
    EXPECT_EQ(rt->parentRect(), prt->rect()) << c.what;
  }
}

TEST_F(UiTest, AParentsScaleCarriesItsChildrenAndAnObjectWithoutRectFillsItsParent) {
  auto* parent = GameObject::create("parent", canvasObj);
  auto* prt = parent->addComponent<RectTransform>();
  prt->sizeDelta = {400.f, 200.f};
  parent->transform().localScale = glm::vec3(0.5f, 0.5f, 1.f);  // about its centre (640, 360)
  // A plain object in between passes its parent's space through.
  auto* holder = GameObject::create("holder", parent);
  auto* child = GameObject::create("child", holder);
  auto* crt = child->addComponent<RectTransform>();
  crt->place({1.f, 1.f}, {0.f, 0.f}, {100.f, 100.f});  // pivot at the parent's top right
  // Halving 400 x 200 around (640, 360) leaves x from 540 to 740 and y from 310 to 410.
  EXPECT_EQ(prt->rect(), Rect(540.f, 310.f, 200.f, 100.f));
  // The child's 100 units shrink to 50 with its parent, and its top-right corner stays on the
  // parent's at (740, 410), which gives a lower-left corner of (690, 360).
  EXPECT_EQ(crt->rect(), Rect(690.f, 360.f, 50.f, 50.f));
  EXPECT_EQ(UI::rectOf(holder), prt->rect());
  EXPECT_EQ(crt->centre(), glm::vec2(715.f, 385.f));
}

TEST_F(UiTest, TheRootCanvasRectIsTheWholeCanvas) {
  // A deliberately wrong size: the root canvas must take its rect from the screen and ignore its
  // own sizeDelta.
  canvasObj->getComponent<RectTransform>()->sizeDelta = {3.f, 3.f};
  EXPECT_EQ(UI::canvasSize(), glm::vec2(1280.f, 720.f));
  EXPECT_EQ(canvasObj->getComponent<RectTransform>()->rect(), Rect(0.f, 0.f, 1280.f, 720.f));
}

TEST_F(UiTest, TheCanvasKeepsTheReferenceBoxAndWidensToTheScreensAspect) {
  auto* corner = GameObject::create("corner", canvasObj);
  auto* rt = corner->addComponent<RectTransform>();
  rt->place({1.f, 1.f}, {-10.f, -10.f}, {100.f, 50.f});  // pinned to the top right
  // The scale is the smaller of width / 1280 and height / 720, so the reference box fits whole and
  // the other axis gains room. For 2400 x 1080 the ratios are 1.875 and 1.5; 1.5 wins and the
  // canvas is 2400 / 1.5 = 1600 wide. For 1024 x 768 the width wins with 0.8, so the height grows
  // to 960.
  const struct {
    int w, h;
    float scale;
    glm::vec2 canvas;
  } cases[] = {{1280, 720, 1.f, {1280, 720}},
               {1920, 1080, 1.5f, {1280, 720}},
               {2400, 1080, 1.5f, {1600, 720}},  // a long phone
               {1024, 768, 0.8f, {1280, 960}}};
  for (const auto& c : cases) {
    // No frame runs between this and the checks, so scale, canvas size and rects have to follow
    // the new screen size at once.
    Platform::setScreenSize(c.w, c.h);
    EXPECT_FLOAT_EQ(Canvas::scaleFactor(), c.scale) << c.w;
    EXPECT_EQ(UI::canvasSize(), c.canvas) << c.w;
    // The corner sits 10 units in from the top right, so its origin is 10 + 100 back in x and 10 +
    // 50 back in y.
    EXPECT_EQ(rt->rect(), Rect(c.canvas.x - 110.f, c.canvas.y - 60.f, 100.f, 50.f)) << c.w;
  }
}

TEST_F(UiTest, TheFrontMostOfOverlappingGraphicsWinsByCanvasOrderThenHierarchy) {
  // On the canvas, a covers 100 to 300 and b covers 150 to 350 on both axes, so (120, 120) lies in
  // a alone and (340, 340) in b alone.
  auto* a = panel(canvasObj, "a", {100, 100}, {200, 200});
  auto* aChild = panel(a, "aChild", {50, 50}, {50, 50});    // (150..200) inside a
  auto* b = panel(canvasObj, "b", {150, 150}, {200, 200});  // later sibling: over a and its child
  EXPECT_EQ(UI::hitTest({120, 120}), a);
  EXPECT_EQ(UI::hitTest({160, 160}), b);  // a, aChild and b overlap here; b is drawn last
  EXPECT_EQ(UI::hitTest({340, 340}), b);
  EXPECT_EQ(UI::hitTest({20, 20}), nullptr);

  // A second canvas with a higher sort order is on top even though it was made later...
  auto* top = GameObject::create("TopCanvas");
  top->addComponent<Canvas>()->sortOrder = 5;
  // Reaches to 170 on both axes, so it overlaps a, aChild and b at (160, 160) and is alone at (60,
  // 60).
  auto* cover = panel(top, "cover", {0, 0}, {170, 170});
  EXPECT_EQ(UI::hitTest({160, 160}), cover);
  // ...and below when its order is lower.
  top->getComponent<Canvas>()->sortOrder = -1;
  EXPECT_EQ(UI::hitTest({160, 160}), b);
  // Being on the lower canvas does not make it unreachable: nothing on the main canvas covers this
  // point.
  EXPECT_EQ(UI::hitTest({60, 60}), cover);
  b->setActive(false);
  // With b gone the child wins over a, because children are drawn over their parent.
  EXPECT_EQ(UI::hitTest({160, 160}), aChild);
}

TEST_F(UiTest, InactiveDisabledAndNonRaycastGraphicsAreIgnored) {
  auto* under = panel(canvasObj, "under", {100, 100}, {200, 200});
  struct Case {
    const char* what;
    void (*hide)(GameObject* over, GameObject* canvasObj);
  };
  const Case cases[] = {
      {"inactive object", [](GameObject* o, GameObject*) { o->setActive(false); }},
      {"raycastTarget off",
       [](GameObject* o, GameObject*) { o->getComponent<Image>()->raycastTarget = false; }},
      {"image component disabled",
       [](GameObject* o, GameObject*) { o->getComponent<Image>()->setEnabled(false); }},
      {"inactive parent", [](GameObject* o, GameObject*) { o->parent()->setActive(false); }},
      {"disabled nested canvas",
       [](GameObject* o, GameObject*) { o->parent()->addComponent<Canvas>()->setEnabled(false); }},
  };
  for (const Case& c : cases) {
    // A holder per case lets the parent cases switch off a whole branch without touching "under".
    // It has no rect transform, so it passes the canvas space on and "over" lies exactly on top of
    // "under".
    auto* holder = GameObject::create(std::string("holder ") + c.what, canvasObj);
    auto* over = panel(holder, c.what, {100, 100}, {200, 200});
    // Shows that "over" is in front before it is hidden; otherwise a case could pass without its
    // hiding step doing anything.
    ASSERT_EQ(UI::hitTest({150, 150}), over) << c.what;
    c.hide(over, canvasObj);
    EXPECT_EQ(UI::hitTest({150, 150}), under) << c.what;
    World::get().destroy(holder);
    Engine::frame();
  }
  // A disabled canvas hides everything on it.
  canvas->setEnabled(false);
  EXPECT_EQ(UI::hitTest({150, 150}), nullptr);
}

TEST_F(UiTest, ATapOnAButtonInvokesItsBoundOperationOnce) {
  Button* b = button(canvasObj, "Play", {500, 300}, {200, 100});
  tap(UI::controlCentre(b->gameObject()));
  EXPECT_EQ(counter->taps, 1);
  // Further frames without input must not repeat the click.
  Engine::frames(5);
  EXPECT_EQ(counter->taps, 1);
  // Only the front-most control gets the tap.
  Button* over = button(canvasObj, "Over", {550, 320}, {100, 60});
  auto* second = GameObject::create("Second")->addComponent<TapCounter>();
  // Assigning a new list drops the binding to the shared counter, so the two counts tell which of
  // the overlapping buttons was clicked.
  over->onClick = {bind(second->gameObject(), "TapCounter.hit")};
  tap({600, 350});
  EXPECT_EQ(counter->taps, 1);
  EXPECT_EQ(second->taps, 1);
}

TEST_F(UiTest, ALabelOnTopDoesNotStealTheTapAndAChildImageBelongsToItsButton) {
  Button* b = button(canvasObj, "Play", {500, 300}, {200, 100});
  // Covers (510, 310) to (550, 350) on the canvas and has no button of its own.
  auto* icon = panel(b->gameObject(), "icon", {10, 10}, {40, 40});
  auto* label = GameObject::create("label", canvasObj);
  // Stretched over the whole canvas and created last, the label would be in front everywhere if
  // text took part in hit testing.
  label->addComponent<RectTransform>()->stretch();
  label->addComponent<Text>()->text = "PLAY";
  // The two queries differ on purpose: hitTest returns the graphic itself, here the icon, while
  // controlAt returns the button that graphic belongs to.
  EXPECT_EQ(UI::controlAt({515, 315}), b);  // on the icon, under the full-screen label
  EXPECT_EQ(UI::hitTest({515, 315}), icon);
  tap({515, 315});
  EXPECT_EQ(counter->taps, 1);
}

TEST_F(UiTest, ANonInteractableDisabledOrHiddenButtonDoesNothing) {
  struct Case {
    const char* what;
    void (*spoil)(Button*);
  };
  const Case cases[] = {
      {"not interactable", [](Button* b) { b->interactable = false; }},
      {"component disabled", [](Button* b) { b->setEnabled(false); }},
      {"object inactive", [](Button* b) { b->gameObject()->setActive(false); }},
  };
  for (const Case& c : cases) {
    Button* b = button(canvasObj, c.what, {500, 300}, {200, 100});
    c.spoil(b);
    tap({600, 350});
    // The count is never reset between cases, so one wrong click also fails the cases after it.
    EXPECT_EQ(counter->taps, 0) << c.what;
    // The spoiled button is removed so that the next one, placed at the same spot, is tested
    // alone.
    World::get().destroy(b->gameObject());
    Engine::frame();
  }
  // The same fixture with a sound button clicks.
  button(canvasObj, "sound", {500, 300}, {200, 100});
  tap({600, 350});
  EXPECT_EQ(counter->taps, 1);
}

TEST_F(UiTest, APressThatLeavesTheButtonBeforeReleaseDoesNotClick) {
  button(canvasObj, "Fire", {500, 300}, {200, 100});
  Input::injectTouch(TouchPhase::Began, 0, {600, 350});
  Engine::frame();
  // The button spans (500, 300) to (700, 400), so this point is well outside it. A click needs
  // both the press and the release on the button.
  Input::injectTouch(TouchPhase::Moved, 0, {900, 600});
  Engine::frame();
  Input::injectTouch(TouchPhase::Ended, 0, {900, 600});
  Engine::frame();
  EXPECT_EQ(counter->taps, 0);
  // Pressed elsewhere and released over it: no click either.
  Input::injectTouch(TouchPhase::Began, 0, {900, 600});
  Engine::frame();
  Input::injectTouch(TouchPhase::Ended, 0, {600, 350});
  Engine::frame();
  EXPECT_EQ(counter->taps, 0);
  // A cancelled touch never clicks.
  Input::injectTouch(TouchPhase::Began, 0, {600, 350});
  Engine::frame();
  Input::injectTouch(TouchPhase::Canceled, 0, {600, 350});
  Engine::frame();
  EXPECT_EQ(counter->taps, 0);
}

TEST_F(UiTest, ThePressedUiObjectHearsThePressAndItsReleaseWherever) {
  // A plain image with no button: pointer events reach its other components too, which is what a
  // drag knob needs.
  auto* knob = panel(canvasObj, "knob", {1000, 100}, {120, 120})->addComponent<PressProbe>();
  Button* fire = button(canvasObj, "fire", {1000, 400}, {120, 120});
  auto* fireProbe = fire->gameObject()->addComponent<PressProbe>();
  panel(fire->gameObject(), "icon", {10, 10}, {50, 50});

  Input::injectTouch(TouchPhase::Began, 0, {1050, 150});
  Engine::frame();
  EXPECT_EQ(knob->log, "down ");
  Input::injectTouch(TouchPhase::Moved, 0, {300, 300});  // dragged off the knob
  Engine::frame();
  Input::injectTouch(TouchPhase::Ended, 0, {300, 300});
  Engine::frame();
  // The release goes to the object that took the press, not to what lies under the finger at that
  // moment, so a held control cannot get stuck down.
  EXPECT_EQ(knob->log, "down up ");

  // The icon has no probe, so the event has to pass up to the button's object, where both the
  // probe and the click receive it.
  tap({1015, 415});  // on the button's icon: the button's object hears it
  EXPECT_EQ(fireProbe->log, "down up ");
  EXPECT_EQ(counter->taps, 1);
  tap({200, 600});  // nothing there
  EXPECT_EQ(knob->log, "down up ");
  EXPECT_EQ(fireProbe->log, "down up ");
}

TEST_F(UiTest, APressWithNoControlUnderItReachesThe3DColliderInFrontOfTheMainCamera) {
  auto* cam = GameObject::create("cam");
  // The tag marks this as the main camera, the one whose view is used to turn the touch into a
  // ray.
  cam->tag = "MainCamera";
  cam->addComponent<Camera>();
  // A crate straight ahead and another behind it: the nearer one gets the press.
  auto* crate = GameObject::create("crate");
  crate->transform().setPosition({0, 0, 10});
  // A 2-unit cube centred at z = 10 has its near face at z = 9, while the sphere behind it begins
  // at z = 17, so the middle ray meets the crate first.
  crate->addComponent<BoxCollider>()->size = glm::vec3(2.f);
  auto* probe = crate->addComponent<PressProbe>();
  auto* far = GameObject::create("far");
  far->transform().setPosition({0, 0, 20});
  far->addComponent<SphereCollider>()->radius = 3.f;
  auto* farProbe = far->addComponent<PressProbe>();
  Engine::frame();

  // The screen's middle is (640, 360), which looks straight along the camera's forward axis
  // through both colliders.
  const glm::vec2 centre = UI::canvasSize() * 0.5f;
  Input::injectTouch(TouchPhase::Began, 0, centre);
  Engine::frame();
  EXPECT_EQ(probe->log, "down ");
  Input::injectTouch(TouchPhase::Moved, 0, {10, 10});
  Engine::frame();
  Input::injectTouch(TouchPhase::Ended, 0, {10, 10});  // released elsewhere: still its release
  Engine::frame();
  EXPECT_EQ(probe->log, "down up ");
  EXPECT_EQ(farProbe->log, "");

  tap({10, 10});  // empty sky
  EXPECT_EQ(probe->log, "down up ");

  // A button over the crate takes the press; the crate hears nothing.
  button(canvasObj, "over", centre - glm::vec2(50.f), {100, 100});
  tap(centre);
  EXPECT_EQ(counter->taps, 1);
  EXPECT_EQ(probe->log, "down up ");
  EXPECT_EQ(farProbe->log, "");
}

TEST_F(UiTest, AButtonTintsItsTargetGraphicByState) {
  Button* b = button(canvasObj, "Zoom", {500, 300}, {200, 100});
  b->normalColor = Color(0.5f, 0.5f, 0.5f, 1.f);
  b->pressedColor = Color::red;
  b->disabledColor = Color(1.f, 1.f, 1.f, 0.25f);
  Image* img = b->getComponent<Image>();
  img->color = Color(1.f, 1.f, 1.f, 0.5f);
  Engine::frame();
  // The shown colour is the image's own colour times the tint, channel by channel: 1 x 0.5 for
  // red, green and blue, and 0.5 x 1 for alpha.
  EXPECT_EQ(img->displayedColor(), Color(0.5f, 0.5f, 0.5f, 0.5f));
  Input::injectTouch(TouchPhase::Began, 0, {600, 350});
  Engine::frame();
  EXPECT_EQ(b->state(), SelectionState::Pressed);
  // The tint is checked rather than the displayed colour, which would also carry the image's own
  // half alpha.
  EXPECT_EQ(img->tint, Color::red);
  Input::injectTouch(TouchPhase::Ended, 0, {600, 350});
  // Switched off before the frame that handles the release, so the button has to go from pressed
  // to disabled and not stop at its normal tint.
  b->interactable = false;
  Engine::frame();
  EXPECT_EQ(img->tint, Color(1.f, 1.f, 1.f, 0.25f));
}

TEST_F(UiTest, FillAmountIsClampedOnWrite) {
  // Has to exist before the writes below, since it is what records the message for the NaN case.
  LogCapture log;
  auto* img = panel(canvasObj, "timer", {0, 0}, {10, 10})->getComponent<Image>();
  img->type = ImageType::Filled;
  struct Case {
    float in, out;
  };
  // Infinity clamps to 1 like any large value. NaN compares false with everything, so plain range
  // checks would not settle it; it becomes 0 and is logged.
  const Case cases[] = {{-0.5f, 0.f},        {0.f, 0.f},  {0.25f, 0.25f},
                        {1.f, 1.f},          {1.7f, 1.f}, {std::numeric_limits<float>::infinity(), 1.f},
                        {std::nanf(""), 0.f}};
  for (const Case& c : cases) {
    img->setFillAmount(c.in);
    EXPECT_EQ(img->fillAmount(), c.out) << c.in;
  }
  EXPECT_TRUE(log.contains("fill amount NaN"));
}

TEST_F(UiTest, DraggingAScrollbarHandleMovesItsValueWithinZeroToOne) {
  // A 600-pixel bar with a handle a fifth of its length: 480 pixels of travel.
  auto* bar = panel(canvasObj, "bar", {100, 100}, {600, 40});
  auto* handle = panel(bar, "handle", {0, 0}, {0, 0});
  // With no size of its own, the handle gets its extent from the scrollbar, which spreads it over
  // a part of the bar.
  handle->getComponent<RectTransform>()->sizeDelta = {0.f, 0.f};
  auto* sb = bar->addComponent<Scrollbar>();
  sb->handleRect = handle->getComponent<RectTransform>();
  sb->setSize(0.2f);
  std::vector<float> seen;
  // Listeners and bound operations are two separate ways to hear a change; both are attached so
  // that their counts can be compared.
  sb->addListener([&](float v) { seen.push_back(v); });
  sb->onValueChanged.push_back(bind(counter->gameObject(), "TapCounter.hit"));
  Engine::frame();
  // A fifth of 600 is 120, and at value 0 the handle rests against the bar's left end.
  EXPECT_EQ(handle->getComponent<RectTransform>()->rect(), Rect(100.f, 100.f, 120.f, 40.f));

  Input::injectTouch(TouchPhase::Began, 0, {150, 120});
  Engine::frame();
  Input::injectTouch(TouchPhase::Moved, 0, {270, 120});  // +120 px = a quarter of the travel
  Engine::frame();
  EXPECT_NEAR(sb->value(), 0.25f, 1e-5f);
  // The handle follows the value: 100 + 0.25 x 480 = 220.
  EXPECT_NEAR(handle->getComponent<RectTransform>()->rect().x, 220.f, 1e-3f);
  Input::injectTouch(TouchPhase::Moved, 0, {1200, 120});  // far past the end
  Engine::frame();
  // The finger has moved 1050 pixels from the press, more than twice the travel, and the value
  // stops at exactly 1.
  EXPECT_EQ(sb->value(), 1.f);
  Input::injectTouch(TouchPhase::Ended, 0, {1200, 120});
  Engine::frame();
  // One notice for 0.25 and one for 1. Pressing on the handle and letting go change nothing, so
  // they add none.
  ASSERT_EQ(seen.size(), 2u);
  EXPECT_EQ(counter->taps, 2);

  sb->setValue(-3.f);
  EXPECT_EQ(sb->value(), 0.f);
  sb->setValue(0.f);  // no change, no notice
  // The third notice came from setValue(-3), which moved the value from 1 to 0.
  EXPECT_EQ(seen.size(), 3u);
  sb->interactable = false;
  Input::injectTouch(TouchPhase::Began, 0, {150, 120});
  Engine::frame();
  // A drag of 250 pixels would give about 0.52 if the bar still reacted.
  Input::injectTouch(TouchPhase::Moved, 0, {400, 120});
  Engine::frame();
  EXPECT_EQ(sb->value(), 0.f);
}

TEST_F(UiTest, ControlCentreOfAnObjectWithoutRectIsLoggedAndOffTheCanvas) {
  LogCapture log;
  auto* plain = GameObject::create("plain");
  // The point (-1, -1) lies outside the canvas, so a tap aimed at the result cannot land on some
  // other control by accident.
  EXPECT_EQ(UI::controlCentre(plain), glm::vec2(-1.f));
  EXPECT_TRUE(log.contains("'plain' has no rect transform"));
}

}  // namespace
