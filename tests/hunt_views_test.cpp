// The hero's two views in the real gameplay scene: the component table of each view, the
// two-finger rule of the sniper button, and the ready animation that leads into the sniper view.
#include <gtest/gtest.h>

#include "boats/BoatController.h"
#include "boats/BoatInputControllerMobile.h"
#include "engine/animator.h"
#include "engine/fpskit/CharacterMotor.h"
#include "engine/fpskit/Gun.h"
#include "engine/fpskit/GunHandler.h"
#include "engine/input.h"
#include "engine/render.h"
#include "hero/FPSInputControllerMobile.h"
#include "hero/PlayerController.h"
#include "tests/play_support.h"

namespace {

using playtest::PlayScene;

// Snapshots which of fourteen parts of the boat and sniper views are on, so that a whole view is
// compared in one step. The tests drive the scene through taps, touches, keys or direct controller
// calls, run frames so that it can react, and then compare a fresh snapshot with one of two
// constant tables. A snapshot reads PlayerController::instance, so play must have started before
// it is taken.
struct ViewState {
  bool boatMotor, boatController, boatInput, boatManager, boatCamera, radar, rigMotor, rigInput, fpsCamera,
      gunCamera, zoom, fire, sniper, boatIcon;
  bool operator==(const ViewState&) const = default;
};

// The values are matched to the ViewState fields by position, so a new field needs its entry at
// the same place here and in both tables.
ViewState viewState() {
  PlayerController& pc = *PlayerController::instance;
  // A missing component reads as off instead of crashing, so its loss shows up as a mismatch in
  // the view that expects it on.
  auto on = [](eng::Component* c) { return c && c->enabled(); };
  eng::GameObject* b = pc.boat.get();
  eng::GameObject* r = pc.player.get();
  return {on(b->getComponent<eng::CharacterMotor>()),
          on(b->getComponent<BoatController>()),
          on(b->getComponent<BoatInputControllerMobile>()),
          on(b->getComponent<BoatManager>()),
          on(pc.boatCamera.get()),
          pc.radar->activeSelf(),
          on(r->getComponent<eng::CharacterMotor>()),
          on(r->getComponent<FPSInputControllerMobile>()),
          on(pc.fpsCamera.get()),
          on(pc.gunViewCamera.get()),
          pc.zoomButton->activeSelf(),
          pc.fireButton->activeSelf(),
          pc.sniperButton->activeSelf(),
          pc.boatIconButton->activeSelf()};
}

// The two tables are exact opposites: whatever one view turns on, the other turns off.
constexpr ViewState kBoatView{true,  true,  true,  true,  true,  true, false,
                              false, false, false, false, false, true, false};
constexpr ViewState kSniperView{false, false, false, false, false, false, true,
                                true,  true,  true,  true,  true,  false, true};

TEST_F(PlayScene, SniperButtonLeadsThroughTheReadyAnimationIntoTheSniperViewAndBack) {
  startPlaying();
  EXPECT_EQ(viewState(), kBoatView);
  tap("SniperButton");
  frames(60);  // the ready animation ends in the sniper view
  EXPECT_EQ(viewState(), kSniperView);
  tap("BoatIconButton");
  EXPECT_EQ(viewState(), kBoatView);
}

TEST_F(PlayScene, TheRadarFrameAndItsControlsShowOnlyInTheBoatView) {
  startPlaying();
  EXPECT_TRUE(active("RadarFrame"));
  tap("SniperButton");
  frames(60);
  EXPECT_FALSE(find("RadarFrame")->activeInHierarchy()) << "no empty radar box over the sniper view";
  tap("BoatIconButton");
  EXPECT_TRUE(active("RadarFrame"));
  EXPECT_TRUE(active("RadarFrame/EnlargeButton2"));
}

TEST_F(PlayScene, SniperButtonWithTwoFingersDownKeepsTheBoatView) {
  startPlaying();
  // Finger 1 stays down through the tap, so the button is pressed while two touches exist. The
  // wait afterwards is as long as the one that reaches the sniper view in the other tests.
  eng::Input::injectTouch(eng::TouchPhase::Began, 1, {640.f, 400.f});
  frames(1);
  tap("SniperButton");
  frames(60);
  EXPECT_EQ(viewState(), kBoatView);
  eng::Input::injectTouch(eng::TouchPhase::Ended, 1, {640.f, 400.f});
  frames(1);
}

TEST_F(PlayScene, EnteringTheBoatViewLowersTheScopeSoTheNextSniperViewStartsUnzoomed) {
  startPlaying();
  PlayerController& pc = *PlayerController::instance;
  // The direct call opens the sniper view without the wait for the ready animation, so one frame
  // is enough before the zoom control is tapped.
  pc.gunbuttonClicked();
  frames(1);
  tap("ZoomButton");
  eng::Gun* gun = eng::GunHandler::instance->first();
  // Without a raised scope the checks below would pass even if the boat view lowered nothing.
  ASSERT_TRUE(gun->zooming);
  pc.boatButtonClicked();
  EXPECT_FALSE(gun->zooming);
  EXPECT_FALSE(FPSInputControllerMobile::instance->zooming);
  EXPECT_FALSE(find("ZoomBackground")->activeSelf());
}

TEST_F(PlayScene, DesktopKeysGoThroughTheControlsTheyStandFor) {
  startPlaying();
  PlayerController& pc = *PlayerController::instance;
  eng::Input::injectKey(eng::Key::Tab);  // AIM: the ready animation, then the sniper view
  frames(60);
  EXPECT_EQ(viewState(), kSniperView);
  eng::Gun& gun = *eng::GunHandler::instance->first();
  eng::Input::injectScroll(1.f);  // the scope comes up
  frames(1);
  EXPECT_TRUE(gun.zooming);
  // A scroll of 2 in one frame still moves one step, from index 0 to 1.
  eng::Input::injectScroll(2.f);
  frames(1);
  EXPECT_EQ(gun.zoomIndex, 1);
  eng::Input::injectScroll(-1.f);
  frames(1);
  eng::Input::injectScroll(-1.f);  // from the widest step the scope goes down
  frames(1);
  EXPECT_EQ(gun.zoomIndex, 0);
  EXPECT_FALSE(gun.zooming);
  eng::Input::injectKey(eng::Key::Space);
  frames(1);
  EXPECT_TRUE(gm().bulletMoving);
  EXPECT_EQ(gun.cartridges, 0);
  eng::Input::injectKey(eng::Key::Space);  // the fire control is locked while the shot flies
  frames(1);
  EXPECT_EQ(gun.cartridges, 0);
  frames(120);
  eng::Input::injectKey(eng::Key::SecondaryButton);  // BOAT
  frames(1);
  EXPECT_EQ(viewState(), kBoatView);
  EXPECT_FALSE(pc.sniperView());
}

}  // namespace
