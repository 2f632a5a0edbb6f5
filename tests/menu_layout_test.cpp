// The menu's screens at a desktop window's shape and a wide phone's: every control that is
// up lies on the screen, is at least 64 canvas pixels across, and no two of them overlap
// (a control inside another, such as a world's UNLOCK on its card, belongs to it); the
// headings stand clear of the controls.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/animator.h"
#include "engine/platform.h"
#include "engine/ui.h"
#include "menu/MainUI.h"
#include "tests/data_support.h"

namespace {

// Measures the laid-out menu at two screen shapes and fails where a control leaves the canvas, is
// too small or covers another. For both shapes the test builds a fresh menu, shows one panel at a
// time and runs the same geometry check over the live buttons and headings. The screen size is
// shared platform state, so it is set before the scene is built and put back after the test.
struct Shape {
  int w, h;
};
const Shape kShapes[] = {{1280, 720}, {2400, 1080}};

// The comparisons are strict, so rectangles that touch do not overlap: one from x 0 with width 64
// is clear of one starting at x 64.
bool overlap(const eng::Rect& a, const eng::Rect& b) {
  return a.x < b.x + b.width && b.x < a.x + a.width && a.y < b.y + b.height && b.y < a.y + a.height;
}
// The walk starts at the parent of b, so an object does not count as its own ancestor.
bool isAncestor(const eng::GameObject* a, const eng::GameObject* b) {
  for (const eng::GameObject* o = b->parent(); o; o = o->parent())
    if (o == a) return true;
  return false;
}
std::string describe(const eng::GameObject* o) {
  const eng::Rect r = eng::UI::rectOf(o);
  return o->name + " (" + std::to_string(r.x) + ", " + std::to_string(r.y) + ", " + std::to_string(r.width) +
         " x " + std::to_string(r.height) + ")";
}

class MenuLayout : public datatest::DataFixture {
 protected:
  void TearDown() override {
    eng::Platform::setScreenSize(1280, 720);
    DataFixture::TearDown();
  }
  void open(const Shape& s) {
    // The previous scene and its connection go before a new database is put in place, and the
    // screen size is set before the scene loads so that the layout is built for it.
    eng::Engine::reset();
    ConnectDBTest::disconnect();
    eng::Platform::setScreenSize(s.w, s.h);
    eng::Settings::setInt("Story", 1);
    prepareWorking("UPDATE MainTable SET Level=4 WHERE Scene=1");
    loadScene(0, 2);
  }
  // Switches the panels directly instead of through the fade, then runs two frames so that the
  // rectangles are settled when they are read.
  static void show(const eng::Ref<eng::GameObject>& screen) {
    MainUI& m = *MainUI::instance;
    for (auto* p : {&m.background, &m.sceneSelectPanel, &m.LevelSelection, &m.StoreHandle})
      (*p)->setActive(false);
    screen->setActive(true);
    eng::Engine::frames(2);
  }
  static void expectTidy() {
    const eng::Rect screen{0.f, 0.f, eng::UI::canvasSize().x, eng::UI::canvasSize().y};
    // The settings panel waits off the edge until it is opened (checked open on its own).
    const bool settingsOpen = MainUI::instance->settingAnimator->getBool("Open");
    const eng::GameObject* settings = MainUI::instance->settingAnimator->gameObject();
    std::vector<eng::GameObject*> controls;
    for (eng::Button* b : eng::Button::all())
      if (b->isActiveAndEnabled() && (settingsOpen || !isAncestor(settings, b->gameObject())))
        controls.push_back(b->gameObject());
    // An empty list would let the loops below pass without checking anything.
    ASSERT_GT(controls.size(), 3u);
    for (std::size_t i = 0; i < controls.size(); ++i) {
      const eng::Rect r = eng::UI::rectOf(controls[i]);
      // The shorter side is what counts, so a control 300 wide and 50 high fails.
      EXPECT_GE(std::min(r.width, r.height), 64.f) << describe(controls[i]);
      EXPECT_TRUE(r.x >= 0.f && r.y >= 0.f && r.x + r.width <= screen.width &&
                  r.y + r.height <= screen.height)
          << describe(controls[i]) << " leaves the screen";
      // Starting at i + 1 compares a pair once and keeps a control from being compared with
      // itself.
      for (std::size_t j = i + 1; j < controls.size(); ++j) {
        if (isAncestor(controls[i], controls[j]) || isAncestor(controls[j], controls[i])) continue;
        EXPECT_FALSE(overlap(r, eng::UI::rectOf(controls[j])))
            << describe(controls[i]) << " overlaps " << describe(controls[j]);
      }
    }
    for (eng::Graphic* g : eng::Graphic::all()) {
      auto* t = dynamic_cast<eng::Text*>(g);
      if (!t || !t->isActiveAndEnabled() || t->gameObject()->name != "Heading") continue;
      // A heading that is part of a control, as on a card, is left out.
      for (eng::GameObject* c : controls)
        if (!isAncestor(c, t->gameObject())) {
          EXPECT_FALSE(overlap(eng::UI::rectOf(t->gameObject()), eng::UI::rectOf(c)))
              << "heading '" << t->text << "' overlaps " << describe(c);
        }
    }
  }
};

TEST_F(MenuLayout, EveryScreenKeepsItsControlsOnScreenLargeAndApart) {
  for (const Shape& s : kShapes) {
    SCOPED_TRACE(std::to_string(s.w) + " x " + std::to_string(s.h));
    open(s);
    MainUI& m = *MainUI::instance;
    {
      SCOPED_TRACE("home");
      show(m.background);
      expectTidy();
    }
    {
      SCOPED_TRACE("home with the settings open");
      m.settingButtonClicked();
      // The panel slides, so it gets 40 frames to arrive before it is measured, and again to leave
      // before the next screen.
      eng::Engine::frames(40);
      expectTidy();
      m.settingButtonClicked();
      eng::Engine::frames(40);
    }
    {
      SCOPED_TRACE("worlds");
      show(m.sceneSelectPanel);
      expectTidy();
    }
    {
      SCOPED_TRACE("levels");
      // This fills the grid for world 1. The totals are then hidden by hand, because the panel is
      // shown here without the usual fade.
      m.sceneButtonClick(1);
      m.TotalConsShow->setActive(false);
      m.TotalDiamondsShow->setActive(false);
      show(m.LevelSelection);
      expectTidy();
    }
    {
      SCOPED_TRACE("store");
      show(m.StoreHandle);
      expectTidy();
    }
  }
}

}  // namespace
