// A game controller, through the engine's input: the D-pad moves a focus over the controls
// that can be tapped and A taps it; in play the left stick steers and aims, the right trigger
// fires, the shoulders zoom and Start pauses, each through the control it stands for.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "engine/backend/headless/HeadlessBackend.h"
#include "engine/engine.h"
#include "engine/fpskit/Gun.h"
#include "engine/fpskit/GunHandler.h"
#include "engine/input.h"
#include "engine/scene.h"
#include "engine/ui.h"
#include "hero/PlayerController.h"
#include "tests/play_support.h"

namespace {

using namespace eng;

class PadFocus : public ::testing::Test {
 protected:
  void SetUp() override {
    Engine::reset();
    Engine::setBackend(std::make_unique<HeadlessBackend>(60.0));
    root_ = GameObject::create("Canvas");
    root_->addComponent<Canvas>();
    root_->addComponent<RectTransform>()->stretch();
  }
  void TearDown() override { Engine::reset(); }
  // A button of 200 x 100 canvas pixels centred at (x, y) from the bottom left.
  Button* button(const std::string& name, float x, float y) {
    auto* o = GameObject::create(name, root_);
    o->addComponent<RectTransform>()->place({0.f, 0.f}, {x, y}, {200.f, 100.f});
    o->addComponent<Image>();
    auto* b = o->addComponent<Button>();
    b->addListener([this, name] { tapped_.push_back(name); });
    return b;
  }
  void press(Key k) {
    Input::injectKey(k);
    Engine::frame();
  }
  GameObject* root_ = nullptr;
  std::vector<std::string> tapped_;
};

TEST_F(PadFocus, TheDpadMovesTheFocusBetweenTappableControlsAndATapsIt) {
  button("Left", 240, 360);
  Button* middle = button("Middle", 640, 360);
  button("Right", 1040, 360);
  Button* top = button("Top", 640, 620);
  button("Locked", 640, 100)->interactable = false;
  // A panel over the far right control: it cannot be tapped, so it cannot be focused.
  button("FarRight", 1200, 620);
  auto* cover = GameObject::create("Cover", root_);
  cover->addComponent<RectTransform>()->place({0.f, 0.f}, {1200.f, 620.f}, {240.f, 140.f});
  cover->addComponent<Image>();
  Engine::frame();

  EXPECT_EQ(UI::focused(), nullptr);
  press(Key::PadA);  // nothing focused: A takes the control nearest the middle, taps nothing
  EXPECT_EQ(UI::focused(), middle);
  EXPECT_TRUE(tapped_.empty());
  EXPECT_EQ(middle->state(), SelectionState::Highlighted);

  struct Step {
    Key key;
    const char* focused;
  };
  const Step steps[] = {
      {Key::PadRight, "Right"}, {Key::PadRight, "Right"},  // nothing further right
      {Key::PadLeft, "Middle"}, {Key::PadUp, "Top"},
      {Key::PadRight, "Right"},                            // the covered one beside Top is skipped
      {Key::PadLeft, "Middle"}, {Key::PadDown, "Middle"},  // the locked one below is skipped
      {Key::PadLeft, "Left"},
  };
  for (const Step& s : steps) {
    press(s.key);
    ASSERT_NE(UI::focused(), nullptr);
    EXPECT_EQ(UI::focused()->gameObject()->name, s.focused);
  }
  press(Key::PadA);
  EXPECT_EQ(tapped_, std::vector<std::string>{"Left"});

  // A focused control that goes away hands the focus to the nearest one at the next press.
  UI::moveFocus({0.f, 1.f});
  EXPECT_EQ(UI::focused(), top);
  top->gameObject()->setActive(false);
  Engine::frame();
  press(Key::PadA);
  EXPECT_EQ(UI::focused(), middle);
  EXPECT_EQ(tapped_.size(), 1u);
}

TEST_F(PadFocus, TheStickIsHeldClampedAndClearedByAReset) {
  Input::injectStick({0.5f, -2.f});
  Engine::frame();
  EXPECT_EQ(Input::stick(), glm::vec2(0.5f, -1.f));
  Engine::frame();  // held until the next injection
  EXPECT_EQ(Input::stick(), glm::vec2(0.5f, -1.f));
  Input::injectStick({NAN, 0.25f});
  Engine::frame();
  EXPECT_EQ(Input::stick(), glm::vec2(0.f, 0.25f));
  Input::reset();
  EXPECT_EQ(Input::stick(), glm::vec2(0.f));
}

using playtest::PlayScene;

float yawOf(const GameObject* o) { return o->transform().eulerAngles().y; }

// Degrees turned from `from` to `to`, the short way.
float turned(float from, float to) {
  float d = std::fmod(to - from + 540.f, 360.f) - 180.f;
  return std::abs(d);
}

TEST_F(PlayScene, AGameControllerSteersAimsZoomsFiresAndPauses) {
  startPlaying();
  PlayerController& pc = *PlayerController::instance;
  GameObject* boat = pc.boat.get();
  // Left alone the boat keeps its line; the stick held right turns it.
  float before = yawOf(boat);
  frames(60);
  const float alone = turned(before, yawOf(boat));
  before = yawOf(boat);
  Input::injectStick({1.f, 0.f});
  frames(60);
  EXPECT_GT(turned(before, yawOf(boat)), alone + 20.f);
  Input::injectStick({0.f, 0.f});

  Input::injectKey(Key::Tab);  // the sniper view
  frames(60);
  ASSERT_TRUE(pc.sniperView());
  Gun& gun = *GunHandler::instance->first();
  Input::injectKey(Key::PadRightShoulder);  // the scope comes up
  frames(1);
  EXPECT_TRUE(gun.zooming);
  Input::injectKey(Key::PadLeftShoulder);  // and down again from its widest step
  frames(1);
  EXPECT_FALSE(gun.zooming);

  // The stick aims: the rig turns.
  GameObject* rig = pc.player.get();
  before = yawOf(rig);
  Input::injectStick({1.f, 0.f});
  frames(30);
  Input::injectStick({0.f, 0.f});
  frames(1);
  EXPECT_GT(turned(before, yawOf(rig)), 2.f);

  Input::injectKey(Key::PadRightTrigger);
  frames(1);
  EXPECT_TRUE(gm().bulletMoving);
  frames(240);
  ASSERT_FALSE(gm().bulletMoving);
  Input::injectKey(Key::PadStart);
  frames(1);
  EXPECT_TRUE(gm().gamePaused);
}

}  // namespace
