// The menu's introduction: once per run, its cuts and timing, skip, the hand-over to the
// menu, the start-up component across menu loads, and the story sharks.
#include "story/Story.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <initializer_list>
#include <string>
#include <vector>

#include "engine/audio.h"
#include "engine/input.h"
#include "engine/platform.h"
#include "engine/render.h"
#include "engine/services/ads.h"
#include "engine/time.h"
#include "engine/ui.h"
#include "menu/MainUI.h"
#include "scenes/kit/Models.h"
#include "scenes/parts/WideShot.h"
#include "services/GameStartup.h"
#include "sharks/FollowSharkMoving.h"
#include "sharks/StoryBlackShark.h"
#include "story/HeroRunning.h"
#include "story/StoryBoat.h"
#include "tests/binary_run.h"
#include "tests/data_support.h"
#include "tests/ui_touch.h"

namespace {

using eng::GameObject;

class StoryIntro : public datatest::DataFixture {
 protected:
  // The settings go in before the scene loads, because the menu decides on the introduction while
  // it starts. With storySeen false the Story setting is left as it is, not set to 0, so a second
  // call in one test needs the settings reset first.
  void startMenu(bool storySeen, int help = 1) {
    prepareWorking();
    if (storySeen) eng::Settings::setInt("Story", 1);
    eng::Settings::setInt("Help", help);
    loadScene(0);
  }
  // A null reference counts as not shown, so a negative check also passes when the object was
  // never assigned.
  static bool shown(const eng::Ref<GameObject>& o) { return o && o->activeInHierarchy(); }
  static Story& story() { return *Story::instance; }
  static MainUI& menu() { return *MainUI::instance; }
  // The assertion returns from this helper alone; after a null object the calling test carries on
  // with its next line.
  static void tap(GameObject* o) {
    ASSERT_NE(o, nullptr);
    uitouch::tap(o);
  }
  // Runs frames until the condition holds or the seconds of game time run out; the time.
  template <class F>
  static double runUntil(F done, double seconds) {
    // The limit is counted in game time, so the machine's speed does not matter. The condition is
    // tested before each frame, and the returned time looks the same whether it held or the time
    // ran out, so callers must check the condition themselves.
    const double end = eng::Time::time() + seconds;
    while (!done() && eng::Time::time() < end) eng::Engine::frames(1);
    return eng::Time::time();
  }
};

TEST_F(StoryIntro, PlaysOnceFromAFreshStartAndHandsOverToTheMenu) {
  startMenu(false);
  ASSERT_TRUE(Story::instance);
  // The flag is already 1 while the introduction is still on its first camera: it is stored at the
  // start, not at the end.
  EXPECT_EQ(eng::Settings::getInt("Story", 0), 1);
  EXPECT_TRUE(menu().gameStarted);
  EXPECT_TRUE(shown(story().storyCamera0));
  EXPECT_FALSE(shown(story().mainCamera));
  EXPECT_FALSE(shown(menu().background)) << "the home screen waits behind the introduction";
  const double started = eng::Time::time();

  // The hero shows his weapons at his turn, and the last cut follows three seconds later.
  HeroRunning* hero = nullptr;
  // The running hero may not be there in the first frames, so the lookup is repeated until it
  // succeeds and then kept in hero, which the checks below use as well.
  const double turn = runUntil(
      [&] {
        if (!hero && story().runningHero) hero = story().runningHero->getComponent<HeroRunning>();
        return hero && shown(hero->HeroGun);
      },
      60.0);
  // This catches a wait that ran out, and its first operand keeps a null hero from being
  // dereferenced.
  ASSERT_TRUE(hero && shown(hero->HeroGun) && shown(hero->HeroBow) && shown(hero->HeroStick));
  const double lastCut = runUntil([&] { return story().cameraId == 7; }, 10.0);
  // The tolerance of 0.05 seconds is three frames at 60 per second. Had the cut never come, the
  // difference would be about 10 and fail here.
  EXPECT_NEAR(lastCut - turn, 3.0, 0.05);
  EXPECT_GE(lastCut - started, 20.0);
  EXPECT_LE(lastCut - started, 40.0);

  // The fade switches to the menu camera while the screen is covered, then goes.
  eng::Engine::frames(60);
  EXPECT_TRUE(shown(story().mainCamera));
  EXPECT_TRUE(shown(menu().background));
  EXPECT_FALSE(shown(story().fadeCanvas));
  EXPECT_FALSE(shown(story().storyCamera6));
  EXPECT_TRUE(menu().bgSource->isPlaying());
}

// The introduction's shots are framed for 16:9: on a narrower screen each camera of the
// story shows at least the framed width (the boat is not cut off at the sides), and on a
// 16:9 or wider one it keeps the field of view it was framed with.
TEST_F(StoryIntro, EveryShotKeepsItsFramedWidthOnANarrowerScreen) {
  struct Shape {
    int w, h;
  };
  // The aspects are 1.78, 2.22, 1.33 and 0.56: one exactly as framed, one wider and two narrower,
  // so both the kept and the widened field of view are exercised.
  for (const Shape shape : {Shape{1280, 720}, Shape{2400, 1080}, Shape{1024, 768}, Shape{720, 1280}}) {
    SCOPED_TRACE(std::to_string(shape.w) + "x" + std::to_string(shape.h));
    eng::Engine::reset();
    // The size is set after the reset and before the menu loads, so the cameras start on the shape
    // under test.
    eng::Platform::setScreenSize(shape.w, shape.h);
    startMenu(false);
    eng::Engine::frames(2);
    int cameras = 0;
    for (eng::Camera* camera : eng::Camera::all()) {
      const std::string name = camera->gameObject()->name;
      // Other cameras in the scene, such as the menu's, carry no framing to check; the prefix test
      // passes over them.
      if (name.rfind("StoryCamera", 0) != 0) continue;
      ++cameras;
      auto* framing = camera->gameObject()->getComponent<WideShot>();
      ASSERT_NE(framing, nullptr) << name;
      // Most shots wait under inactive parents for their cut: frame them as the cut will.
      if (!camera->gameObject()->activeInHierarchy()) framing->lateUpdate();
      const float aspect = static_cast<float>(shape.w) / static_cast<float>(shape.h);
      // Half the width seen at distance 1 is the tangent of half the vertical field of view times
      // the aspect. A shot framed at 60 degrees sees 0.577 * 1.778 = 1.026; at 4:3 the tangent
      // must then be 1.026 / 1.333 = 0.770, a field of view of about 75 degrees.
      const float halfWidth = std::tan(glm::radians(camera->fieldOfView) * 0.5f) * aspect;
      const float framedHalfWidth = std::tan(glm::radians(framing->framedFieldOfView) * 0.5f) * (16.f / 9.f);
      EXPECT_GE(halfWidth, framedHalfWidth * 0.999f) << name;
      // The small margin keeps 1280x720 on the 16:9 side whatever the rounding of the division.
      if (aspect >= 16.f / 9.f - 1e-3f) {
        EXPECT_FLOAT_EQ(camera->fieldOfView, framing->framedFieldOfView) << name;
      }
    }
    // Without a count the loop would pass on a scene with no story cameras at all; the story has
    // seven, numbered 0 to 6.
    EXPECT_GE(cameras, 7);
  }
  // The last shape is a portrait one; the usual size is put back so that later tests do not
  // inherit it.
  eng::Platform::setScreenSize(1280, 720);
}

TEST_F(StoryIntro, TheShoreIsShadedAsTheSceneryWithFoamAndPalmsOnTheGround) {
  startMenu(false);
  eng::Engine::frames(2);
  for (const char* name : {"StoryIsland", "StoryBeach"}) {
    SCOPED_TRACE(name);
    GameObject* land = eng::World::get().find(name);
    ASSERT_NE(land, nullptr);
    const auto* r = land->getComponent<eng::MeshRenderer>();
    ASSERT_TRUE(r && r->sharedMaterial());
    EXPECT_EQ(r->sharedMaterial()->role(), eng::RenderRole::Diffuse) << "land is matte, as in the play";
    EXPECT_TRUE(r->sharedMaterial()->hasProperty("_Haze"));
    GameObject* foam = land->child("ShoreFoam");
    ASSERT_NE(foam, nullptr) << "no foam where it meets the sea";
    EXPECT_TRUE(foam->getComponent<eng::MeshRenderer>()->sharedMaterial()->transparent());
  }
  GameObject* beach = eng::World::get().find("StoryBeach");
  // The height is looked up in the very mesh that is drawn, so the palms are checked against the
  // ground the player sees.
  const auto& ground = *beach->getComponent<eng::MeshRenderer>()->mesh;
  int palms = 0;
  for (GameObject* o : beach->parent()->children()) {
    if (o->name != "StoryPalm") continue;
    ++palms;
    // The palms are siblings of the beach, not its children, so their world positions are brought
    // into the beach's own space, where the mesh's heights are measured.
    const glm::vec3 at = beach->transform().inverseTransformPoint(o->transform().position());
    const float under = Models::groundHeight(ground, at.x, at.z, -100.f);
    EXPECT_GT(under, 0.2f) << "a palm at " << at.x << " stands in the sea";
    EXPECT_NEAR(at.y, under, 0.3f) << "a palm at " << at.x << " floats or sinks";
  }
  // The exact count makes sure the loop above really matched palms by name and did not pass on
  // none.
  EXPECT_EQ(palms, 7);
}

TEST_F(StoryIntro, SeenInThisRunGoesStraightToTheMenu) {
  startMenu(true);
  // The instance stays set although its object is inactive, which is what lets story() be used in
  // the checks below.
  ASSERT_TRUE(Story::instance);
  EXPECT_TRUE(menu().gameStarted);
  EXPECT_TRUE(shown(story().mainCamera));
  EXPECT_TRUE(shown(menu().background));
  EXPECT_FALSE(story().gameObject()->activeInHierarchy()) << "the whole story set is put away";
  EXPECT_TRUE(menu().bgSource->isPlaying());
}

// SKIP, or the back key that stands for it, leads to the home screen at once (and the back
// key does not go on to ask whether to quit); without SKIP the back key leaves the intro be.
TEST_F(StoryIntro, SkipIsOfferedOnlyAfterTheTutorialAndShowsTheMenuAtOnce) {
  // Help at 0 is the player who has not done the tutorial; the passes further down use 1 and get
  // the button.
  startMenu(false, 0);
  EXPECT_FALSE(shown(story().skipButton));
  eng::Engine::frames(120);
  uitouch::backKey();
  EXPECT_TRUE(story().gameObject()->activeInHierarchy()) << "no skip for a first-time player";
  EXPECT_FALSE(shown(menu().background));

  for (const bool byBackKey : {false, true}) {
    SCOPED_TRACE(byBackKey ? "back key" : "SKIP");
    eng::Engine::reset();
    // The previous pass stored Story as 1 when its introduction began, and startMenu(false) does
    // not clear that. Without this reset the second pass would go straight to the menu and have no
    // skip button to find.
    eng::Settings::reset();
    startMenu(false, 1);
    ASSERT_TRUE(shown(story().skipButton));
    // Two seconds in, the introduction is far from its end, which takes at least twenty, so the
    // menu below can come from the skip alone.
    eng::Engine::frames(120);
    if (byBackKey)
      uitouch::backKey();
    else
      tap(story().skipButton.get());
    eng::Engine::frames(2);
    EXPECT_TRUE(shown(menu().background));
    EXPECT_TRUE(shown(story().mainCamera));
    EXPECT_FALSE(story().gameObject()->activeInHierarchy());
    EXPECT_FALSE(shown(menu().exitPanel));
  }
}

TEST_F(StoryIntro, MenuPauseResumeAndQuitRewriteTheStoryFlag) {
  startMenu(false);
  eng::Engine::applicationPause(true);
  // The default of -1 tells a stored 0 from a setting that is absent. Pausing stores 0, so if the
  // game is ended while paused the next start plays the introduction again; resuming puts the 1
  // back.
  EXPECT_EQ(eng::Settings::getInt("Story", -1), 0);
  eng::Engine::applicationPause(false);
  EXPECT_EQ(eng::Settings::getInt("Story", -1), 1);
  eng::Engine::applicationQuit();
  EXPECT_EQ(eng::Settings::getInt("Story", -1), 0);
}

TEST_F(StoryIntro, ALaterMenuLoadKeepsTheFirstStartupAndSetsTheAdsUpOnce) {
  startMenu(false);
  // The raw pointer is kept for comparison after the second load: the same address means the first
  // component is still the instance.
  GameStartup* first = GameStartup::instance.get();
  ASSERT_NE(first, nullptr);
  EXPECT_EQ(eng::MobileAds::initializeCount(), 1);
  EXPECT_FALSE(GameStartup::loadingScreenShown());

  loadScene(0);  // back from a level: the story flag is 1 by now
  EXPECT_EQ(GameStartup::instance.get(), first) << "the first start-up outlives the menu scene";
  EXPECT_EQ(eng::MobileAds::initializeCount(), 1);
  EXPECT_TRUE(shown(story().mainCamera));
  EXPECT_TRUE(shown(menu().background));
  std::vector<GameStartup*> copies;
  eng::World::get().findObjectsOfType(copies);
  // One is the survivor of the first load and the other came with the second menu scene. The
  // newcomer must neither take over the instance nor leave its loading screen up.
  ASSERT_EQ(copies.size(), 2u);
  for (GameStartup* s : copies) EXPECT_FALSE(s->LoadingCanvas->activeSelf());
}

// Which objects each camera switch hides and shows.
TEST(StoryCuts, EachCutSwitchesItsCameras) {
  // There is no fixture here, so the test resets the engine itself at both ends.
  eng::Engine::reset();
  auto* root = GameObject::create("Set");
  auto* s = GameObject::create("Story", root)->addComponent<Story>();
  auto obj = [&](const char* n) { return GameObject::create(n, root); };
  s->storyCamera0 = obj("C0");
  s->storyCamera1 = obj("C1");
  s->storyCamera2 = obj("C2");
  s->storyCamera3 = obj("C3");
  s->storyCamera4 = obj("C4");
  s->storyCamera5 = obj("C5");
  s->storyCamera6 = obj("C6");
  s->parkingboat0 = obj("P0");
  s->parkingBoat1 = obj("P1");
  s->enterHero1 = obj("H1");
  s->EnterHero2 = obj("H2");
  s->EnterHero3 = obj("H3");
  s->DriverFear2 = obj("F2");
  s->boatDriver = obj("D");
  s->runningHero = obj("R");
  s->mainCamera = obj("M");
  auto* boat = obj("Boat");
  auto* sb = boat->addComponent<StoryBoat>();
  s->myStoryBoat = sb;
  // This frame lets the components start before the cases begin to switch things by hand.
  eng::Engine::frames(1);

  struct Case {
    int id;
    std::vector<const char*> hidden, shown;
  };
  // Cuts 1 and 9 must change nothing. Cut 5 swaps a person along with the camera: C4 and F2 go, C5
  // and D come. Cut 7 ends the story by handing over to M.
  const std::vector<Case> cases = {
      {0, {"C0", "P0", "H1", "H2", "H3"}, {"P1", "C1"}},
      {1, {}, {}},
      {2, {"C1"}, {"C2"}},
      {3, {"C2"}, {"C3"}},
      {4, {"C3"}, {"C4"}},
      {5, {"C4", "F2"}, {"C5", "D"}},
      {6, {"C5"}, {"C6"}},
      {7, {"C6", "R"}, {"M"}},
      {9, {}, {}},
  };
  for (const Case& c : cases) {
    // Everything on but what the cut should show; then nothing else may change.
    for (auto* o : root->children()) o->setActive(true);
    // What a cut should show begins switched off, so finding it on proves the cut did it. For cut
    // 2, C1 goes from on to off, C2 from off to on, and everything else stays on.
    for (const char* n : c.shown) root->child(n)->setActive(false);
    sb->setEnabled(false);
    // The id is set directly and the switch called by hand, so each cut is tested alone, without
    // the story's timing or the cut before it.
    s->cameraId = c.id;
    s->enabelCamera();
    for (auto* o : root->children()) {
      // An object is expected on unless it is listed as hidden; that covers the shown ones too,
      // since the cut must have turned them on by now.
      bool expected = true;
      for (const char* n : c.hidden) expected = expected && o->name != n;
      EXPECT_EQ(o->activeSelf(), expected) << "cut " << c.id << ": " << o->name;
    }
    EXPECT_EQ(sb->enabled(), c.id == 0) << "only the first cut starts the boat";
  }
  eng::Engine::reset();
}

// The boat and its target stay at the origin and the sharks are placed along z, so the number
// given to sharkAt is the distance to the target.
class StorySharks : public ::testing::Test {
 protected:
  void SetUp() override {
    eng::Engine::reset();
    auto* boatObject = GameObject::create("Boat");
    boat = boatObject->addComponent<StoryBoat>();
    target = GameObject::create("Target", boatObject);
  }
  void TearDown() override { eng::Engine::reset(); }
  StoryBlackShark* sharkAt(float distance) {
    auto* o = GameObject::create("Shark");
    o->transform().setPosition(glm::vec3(0.f, 0.f, distance));
    auto* s = o->addComponent<StoryBlackShark>();
    // The references are filled in before the caller runs its first frame, so the shark's first
    // update already has its target and boat.
    s->target = target;
    s->storyBoat = boat;
    return s;
  }
  StoryBoat* boat = nullptr;
  GameObject* target = nullptr;
};

TEST_F(StorySharks, TheFirstSharkInReachStopsTheBoatAndOneWithinFiftyEatsAtOnce) {
  // The two distances lie on either side of fifty: the shark at 45 halts and eats in the first
  // frame, while the one at 70 goes on swimming although the boat has stopped.
  StoryBlackShark* near = sharkAt(45.f);
  StoryBlackShark* far = sharkAt(70.f);
  eng::Engine::frames(1);
  EXPECT_TRUE(boat->stopMoving);
  EXPECT_TRUE(near->eat) << "stopping the boat and eating in one frame";
  EXPECT_FALSE(near->isMoving);
  EXPECT_FALSE(far->eat);
  EXPECT_TRUE(far->isMoving);
  // Five seconds later the boat races off.
  eng::Engine::frames(5 * 60 + 2);
  // Five seconds are 300 frames; the two extra ones leave room for the frame in which the timer
  // started and for rounding.
  EXPECT_FALSE(boat->stopMoving);
  EXPECT_FLOAT_EQ(boat->movingSpeed, 150.f);
}

TEST_F(StorySharks, AFinishedMealRemovesTheSharkTwoSecondsLater) {
  StoryBlackShark* s = sharkAt(45.f);
  // The object begins inactive, so its being active later is the work of enableEatingHero().
  auto* eaten = GameObject::create("Eaten", nullptr, false);
  s->eatHero = eaten;
  eng::Engine::frames(1);
  s->enableEatingHero();
  EXPECT_TRUE(eaten->activeSelf());
  s->completeEating();
  EXPECT_FALSE(eaten->activeSelf());
  // The reference turns false once its object is destroyed, so it can be asked after the removal,
  // when the raw pointer s must no longer be used.
  eng::Ref<GameObject> shark = s->gameObject();
  // 110 frames are 1.83 seconds and 15 more make 2.08, so the two checks close in on the
  // two-second delay from both sides.
  eng::Engine::frames(110);
  EXPECT_TRUE(shark);
  eng::Engine::frames(15);
  EXPECT_FALSE(shark);
}

TEST_F(StorySharks, FollowersSlowToTwoOnRequest) {
  // One follower is told to slow down, one is left alone as the control, and one is told although
  // it is already slower than the limit of 2.
  auto* a = GameObject::create("A")->addComponent<FollowSharkMoving>();
  auto* b = GameObject::create("B")->addComponent<FollowSharkMoving>();
  auto* slow = GameObject::create("C")->addComponent<FollowSharkMoving>();
  eng::Engine::frames(1);
  // The speeds are set after the first frame so that nothing done while the components start can
  // replace them.
  a->moveSpeed = 90.f;
  b->moveSpeed = 90.f;
  slow->moveSpeed = 1.5f;
  a->decreaseSpeed();
  slow->decreaseSpeed();
  eng::Engine::frames(4 * 60);
  // From 90 the speed must still be above 2 after 4 seconds and at or below it after 4.5, an
  // average loss of roughly 20 to 22 a second.
  EXPECT_GT(a->moveSpeed, 2.f);
  eng::Engine::frames(30);
  EXPECT_LE(a->moveSpeed, 2.f);
  // The last step may carry the speed a little past 2, but by less than 0.5; after that it must
  // hold still.
  EXPECT_GT(a->moveSpeed, 1.5f);
  const float settled = a->moveSpeed;
  eng::Engine::frames(60);
  EXPECT_FLOAT_EQ(a->moveSpeed, settled);
  EXPECT_FLOAT_EQ(b->moveSpeed, 90.f) << "only a follower told to slow down slows";
  // At 1.5 it was under the limit from the outset: the request must not raise it to 2 or lower it
  // further.
  EXPECT_FLOAT_EQ(slow->moveSpeed, 1.5f);
}

}  // namespace

namespace {

// The real binary from a fresh data directory, as a player first starts the game.
class StoryRun : public bintest::BinaryRun {
 protected:
  // The counter goes up before it is used, so the runs of one test write to data1, data2 and so
  // on, and nothing stored by one run reaches the next. The seed is fixed to keep the runs
  // repeatable.
  int run(const std::string& script, const std::string& extra = {}) {
    return runScript("--seed 3 " + extra, script, dir_ / ("data" + std::to_string(++runs_)));
  }
  int runs_ = 0;  // each run starts from a fresh data directory
};

TEST_F(StoryRun, AFirstStartPlaysTheIntroductionThenShowsTheHomeScreen) {
  // The last cut must come between the two waits, after about 30 seconds and before about 42. The
  // closing tap then proves that the home screen can be used, since a failed step would make the
  // exit code nonzero.
  EXPECT_EQ(run("frames 2\nexpect MainUI.gameStarted == true\n"
                "wait 30\nexpect Story.cameraId != 7\n"
                "wait 12\nexpect Story.cameraId == 7\nexpect setting Story == 1\ntap PlayButton\n"),
            0)
      << output_;
}

TEST_F(StoryRun, SeenOrSkippedTheHomeScreenComesAtOnce) {
  // Two frames are all this run allows before the tap, so the home screen has to be up without any
  // introduction.
  EXPECT_EQ(run("frames 2\ntap PlayButton\n", "--set Story=1"), 0) << output_;
  // Help=1 makes the skip button available, and no wait separates the two taps, so skipping must
  // bring up the home screen directly.
  EXPECT_EQ(run("wait 3\ntap SkipButton\ntap PlayButton\n", "--set Help=1"), 0) << output_;
  // Before the first level's tutorial there is nothing to skip with.
  EXPECT_EQ(run("wait 3\ntap SkipButton\n"), 3) << output_;
}

}  // namespace
