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
#include "hero/GunShotCycle.h"
#include "hero/PlayerController.h"
#include "tests/play_support.h"

namespace {

using playtest::PlayScene;

// One flag for each component or control that the two views switch. viewState() and the two
// constants below fill it by position, so a new field needs its value at the same place in all
// three; two swapped flags would still compile.
struct ViewState {
  bool boatMotor, boatController, boatInput, boatManager, boatCamera, radar, rigMotor, rigInput, fpsCamera,
      gunCamera, zoom, fire, sniper, boatIcon;
  // One EXPECT_EQ compares the whole table. With no printer defined for the struct, gtest reports
  // a mismatch as raw bytes, which follow the field order.
  bool operator==(const ViewState&) const = default;
};

ViewState viewState() {
  PlayerController& pc = *PlayerController::instance;
  // A component that does not exist reads as off, just like a disabled one, so a false flag alone
  // does not prove that the component is there.
  auto on = [](eng::Component* c) { return c && c->enabled(); };
  eng::GameObject* b = pc.boat.get();
  eng::GameObject* r = pc.player.get();
  // Components and cameras are read by their own enabled flag, the radar and the buttons by
  // activeSelf(), so the table holds what the view switch set on the thing itself and not on a
  // parent.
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

// The first six flags, from the boat's motor to the radar, are on; of the other eight just the
// sniper button is, the way out of this view.
constexpr ViewState kBoatView{true,  true,  true,  true,  true,  true, false,
                              false, false, false, false, false, true, false};
// The opposite of kBoatView in all fourteen places, so a view switch that forgets one item fails
// whichever way it goes.
constexpr ViewState kSniperView{false, false, false, false, false, false, true,
                                true,  true,  true,  true,  true,  false, true};

TEST_F(PlayScene, SniperButtonLeadsThroughTheReadyAnimationIntoTheSniperViewAndBack) {
  startPlaying();
  EXPECT_EQ(viewState(), kBoatView);
  tap("SniperButton");
  frames(60);  // the ready animation ends in the sniper view
  EXPECT_EQ(viewState(), kSniperView);
  tap("BoatIconButton");
  // No frames run between the tap and this check: the way back has no animation, and the whole
  // table must have changed by the time tap() returns.
  EXPECT_EQ(viewState(), kBoatView);
}

TEST_F(PlayScene, TheRadarFrameAndItsControlsShowOnlyInTheBoatView) {
  startPlaying();
  EXPECT_TRUE(active("RadarFrame"));
  tap("SniperButton");
  frames(60);
  // Asked through the hierarchy, so the frame may be hidden by its own flag or by a parent's.
  EXPECT_FALSE(find("RadarFrame")->activeInHierarchy()) << "no empty radar box over the sniper view";
  tap("BoatIconButton");
  EXPECT_TRUE(active("RadarFrame"));
  EXPECT_TRUE(active("RadarFrame/EnlargeButton2"));
}

TEST_F(PlayScene, SniperButtonWithTwoFingersDownKeepsTheBoatView) {
  startPlaying();
  // This finger stays down across the tap, which makes the button press a second touch. The frame
  // after it lets the scene take in the held finger before the button is tapped.
  eng::Input::injectTouch(eng::TouchPhase::Began, 1, {640.f, 400.f});
  frames(1);
  tap("SniperButton");
  // As long as the ready animation gets in the first test, so a switch that merely came late would
  // be caught too.
  frames(60);
  EXPECT_EQ(viewState(), kBoatView);
  eng::Input::injectTouch(eng::TouchPhase::Ended, 1, {640.f, 400.f});
  frames(1);
}

TEST_F(PlayScene, EnteringTheBoatViewLowersTheScopeSoTheNextSniperViewStartsUnzoomed) {
  startPlaying();
  PlayerController& pc = *PlayerController::instance;
  // Calls the switch directly and so skips the ready animation; the zoom button can be tapped one
  // frame later.
  pc.gunbuttonClicked();
  frames(1);
  tap("ZoomButton");
  eng::Gun* gun = eng::GunHandler::instance->first();
  ASSERT_TRUE(gun->zooming);
  pc.boatButtonClicked();
  // The zoom is kept in three places: the gun, the touch input and the scope picture. All three
  // must be lowered, or the next sniper view would start with them at odds.
  EXPECT_FALSE(gun->zooming);
  EXPECT_FALSE(FPSInputControllerMobile::instance->zooming);
  EXPECT_FALSE(find("ZoomBackground")->activeSelf());
}

TEST_F(PlayScene, ThroughTheZoomNoPartOfTheHeldWeaponShows) {
  for (int world : {1, 2, 3}) {
    SCOPED_TRACE("world " + std::to_string(world));
    // The last argument gives 1, 4 and 7 for worlds 1, 2 and 3, which matches the build index of
    // each world's first environment scene.
    start({}, world, 1, 3 * (world - 1) + 1);
    tap("TargetPopUp/StartButton");
    frames(1);
    PlayerController::instance->gunbuttonClicked();
    frames(30);
    eng::GameObject* view = find("WeaponView");
    ASSERT_NE(view, nullptr);
    // The weapon's drawn parts in view, counted over the view's whole tree.
    auto shown = [view] {
      int n = 0;
      // Walks the tree with a stack of its own. Children are pushed whatever the state of their
      // parent; the renderer test below decides what counts.
      std::vector<eng::GameObject*> open{view};
      while (!open.empty()) {
        eng::GameObject* o = open.back();
        open.pop_back();
        for (eng::GameObject* c : o->children()) open.push_back(c);
        if (const auto* r = o->getComponent<eng::MeshRenderer>(); r && r->isActiveAndEnabled()) ++n;
      }
      return n;
    };
    // Guards the zero below: an empty or wrongly named tree would also count 0 through the scope.
    EXPECT_GT(shown(), 0) << "the weapon shows out of the zoom";
    tap("ZoomButton");
    frames(2);
    ASSERT_TRUE(eng::GunHandler::instance->first()->zooming);
    EXPECT_EQ(shown(), 0) << "a part of the weapon shows through the scope";
  }
}

TEST_F(PlayScene, DesktopKeysGoThroughTheControlsTheyStandFor) {
  startPlaying();
  PlayerController& pc = *PlayerController::instance;
  eng::Input::injectKey(eng::Key::Tab);  // AIM: the ready animation, then the sniper view
  frames(60);
  EXPECT_EQ(viewState(), kSniperView);
  eng::Gun& gun = *eng::GunHandler::instance->first();
  // Each scroll gets its own frame. 1 raises the scope, 2 ends at index 1, the first -1 goes back
  // to index 0 and the second lowers the scope with the index still 0.
  eng::Input::injectScroll(1.f);  // the scope comes up
  frames(1);
  EXPECT_TRUE(gun.zooming);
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
  // Two seconds at 60 frames a second for the shot to end before the view is changed.
  frames(120);
  eng::Input::injectKey(eng::Key::SecondaryButton);  // BOAT
  frames(1);
  EXPECT_EQ(viewState(), kBoatView);
  EXPECT_FALSE(pc.sniperView());
}

}  // namespace

namespace {

// The Gun's upgrade shows on the rifle of both views: the sniper view's and the one the hero
// holds in the boat view.
TEST_F(PlayScene, TheGunUpgradeShowsOnTheRifleInTheSniperAndTheBoatView) {
  // The marks do not add up: level 2 shows the scope without the blued barrel, level 3 the brass
  // alone, level 0 none.
  struct Case {
    int level;
    bool blued, scope, brass;
  };
  const Case cases[] = {
      {0, false, false, false}, {1, true, false, false}, {2, false, true, false}, {3, false, false, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.level);
    // Both columns move together, as the store writes them: level 2 gives UpdateLevel=2 and
    // ItemId='G2'.
    startPlaying("UPDATE ShopItems SET UpdateLevel=" + std::to_string(c.level) + ", ItemId='G" +
                 std::to_string(c.level) + "' WHERE Item='Gun'");
    GunShotCycle* cycle = eng::World::get().find("SniperRig")->getComponent<GunShotCycle>();
    ASSERT_NE(cycle, nullptr);
    // Every boat-view copy exists and sits under the boat view's hero.
    for (const auto* part : {&cycle->boatPlayerGun1, &cycle->boatPlayerGun2, &cycle->boatPlayerGun3}) {
      ASSERT_TRUE(*part);
      bool underHero = false;
      // Climbs from the part's parent to the root and remembers whether the hero was met on the
      // way.
      for (eng::GameObject* p = (*part)->parent(); p; p = p->parent())
        underHero = underHero || p == PlayerController::instance->actionHero.get();
      EXPECT_TRUE(underHero) << (*part)->name;
    }
    // Level 1 changes the material of a barrel that is there at all levels, while levels 2 and 3
    // switch an extra object on, so this mark is compared by material.
    auto blued = [&](const eng::Ref<eng::GameObject>& o) {
      auto* r = o->getComponent<eng::MeshRenderer>();
      return r && r->sharedMaterial() == cycle->gun1Material;
    };
    EXPECT_EQ(blued(cycle->gun1barrel), c.blued);
    EXPECT_EQ(blued(cycle->boatPlayerGun1), c.blued);
    EXPECT_EQ(cycle->gun2->activeSelf(), c.scope);
    EXPECT_EQ(cycle->boatPlayerGun2->activeSelf(), c.scope);
    EXPECT_EQ(cycle->gun3->activeSelf(), c.brass);
    EXPECT_EQ(cycle->boatPlayerGun3->activeSelf(), c.brass);
    // In the boat view the hero's rifle is what shows.
    EXPECT_TRUE(cycle->boatPlayerGun1->activeInHierarchy());
  }
}

}  // namespace
