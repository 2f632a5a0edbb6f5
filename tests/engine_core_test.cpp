// The engine's promises to the game: frame order, lifecycle order, timed sequences, removal,
// handles, error containment and transforms.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "engine/backend/headless/HeadlessBackend.h"
#include "engine/engine.h"
#include "engine/fastmath.h"
#include "engine/input.h"
#include "engine/log.h"
#include "engine/scene.h"
#include "engine/scenes.h"
#include "engine/sequence.h"
#include "engine/time.h"
#include "engine/ui.h"

using namespace eng;

namespace {

// Shared by the probes and the fixture. Tests compare the whole vector, so one extra or missing
// callback fails them, and the fixture empties it before each test.
std::vector<std::string> journal;

// Writes its lifecycle calls into the journal.
class Probe : public Component {
  ENG_COMPONENT(Probe)
 public:
  // Set by each awake, so it names the probe that awoke last. It is also handed to the engine in
  // the component definition, and the removal test expects it to read as empty once that probe is
  // gone.
  static Ref<Probe> instance;
  std::string tagName;
  int updates = 0;
  bool throwInUpdate = false;
  void awake() override {
    instance = this;
    journal.push_back("awake " + tagName);
  }
  void start() override { journal.push_back("start " + tagName); }
  void update() override {
    // Counted and journaled before the throw, so an update that fails still leaves its trace.
    ++updates;
    journal.push_back("update " + tagName);
    if (throwInUpdate) throw std::runtime_error("boom");
  }
  void onDestroy() override { journal.push_back("destroy " + tagName); }
};
Ref<Probe> Probe::instance;
ENG_DEFINE_COMPONENT(Probe) { b.field("updates", &Probe::updates).instance(&Probe::instance); }

// The same, with an earlier execution order.
class EarlyProbe : public Component {
  ENG_COMPONENT(EarlyProbe)
 public:
  std::string tagName;
  void start() override { journal.push_back("start " + tagName); }
  void update() override { journal.push_back("update " + tagName); }
};
// A lower order runs earlier: this puts the component ahead of Probe, which sets none, even when
// it was created later.
ENG_DEFINE_COMPONENT(EarlyProbe) { b.order(-100); }

// Runs sequences on demand and counts how far they got.
class Runner : public Component {
  ENG_COMPONENT(Runner)
 public:
  int reached = 0;
  Sequence scaledWait(float s) {
    co_await waitSeconds(s);
    ++reached;
  }
  Sequence realWait(float s) {
    co_await waitRealSeconds(s);
    ++reached;
  }
  // Has no end of its own. It goes on until it is stopped or its owner is deactivated, which makes
  // it a good gauge of both.
  Sequence frameLoop() {
    for (;;) {
      co_await nextFrame();
      ++reached;
    }
  }
  // Keeps only the pointer, so the flag must outlive the sequence.
  Sequence untilFlag(bool* flag) {
    co_await waitUntil([flag] { return *flag; });
    ++reached;
  }
  Sequence throwsAfterAFrame() {
    co_await nextFrame();
    throw std::runtime_error("sequence broke");
  }
  Sequence stopsItself() {
    co_await nextFrame();
    // Stopping from inside does not cut the running step short: the next increment still happens,
    // and the sequence is dropped at the following co_await.
    stopAllSequences();
    ++reached;
    co_await nextFrame();
    ++reached;  // never reached
  }
};
ENG_DEFINE_COMPONENT(Runner) {}

// Journals each of its frame callbacks, a timed sequence's steps and what it sees of input.
class FrameWitness : public Component {
  ENG_COMPONENT(FrameWitness)
 public:
  bool removeInLateUpdate = false;
  void start() override { startSequence(eachFrame()); }
  void fixedUpdate() override { journal.push_back("fixed"); }
  // Reading input here shows whether a touch injected before the frame has already been taken in
  // when updates run.
  void update() override { journal.push_back(Input::touchCount() > 0 ? "update sees the touch" : "update"); }
  void lateUpdate() override {
    journal.push_back("late");
    // Asked for in the late update, yet the object stays until the frame's removals, so its
    // destroy entry comes after the UI's click.
    if (removeInLateUpdate) World::get().destroy(gameObject());
  }
  void onDestroy() override { journal.push_back("destroy"); }
  Sequence eachFrame() {
    for (;;) {
      co_await nextFrame();
      journal.push_back("sequence");
    }
  }
};
ENG_DEFINE_COMPONENT(FrameWitness) {}

// World, time, input and scenes are global, so the engine is reset on both sides of each test. The
// headless backend runs at 60 frames a second, which turns seconds into frame counts: one second
// is 60 frames.
class EngineCore : public ::testing::Test {
 protected:
  void SetUp() override {
    Engine::reset();
    Engine::setBackend(std::make_unique<HeadlessBackend>(60.0));
    journal.clear();
  }
  void TearDown() override { Engine::reset(); }
  // The active flag goes in at creation, so an inactive object is already inactive when its
  // component is added. The tag is set after addComponent, so awake journals it only where that
  // call is held back, as for an inactive object or during a scene build.
  static Probe* probe(const std::string& objName, const std::string& tag, bool active = true) {
    auto* o = GameObject::create(objName, nullptr, active);
    auto* p = o->addComponent<Probe>();
    p->tagName = tag;
    return p;
  }
  // Gives the 1-based number of the frame in which the target was reached, or -1 if the limit ran
  // out, which also fails the callers' lower bound.
  static int countFramesUntil(Runner* r, int target, int limit) {
    for (int i = 1; i <= limit; ++i) {
      Engine::frame();
      if (r->reached >= target) return i;
    }
    return -1;
  }
};

TEST_F(EngineCore, ScaledWaitHoldsAtTimeScaleZeroAndResumesOneSecondAfterItIsBack) {
  auto* r = GameObject::create("r")->addComponent<Runner>();
  Time::setTimeScale(0.f);
  r->startSequence(r->scaledWait(1.f));
  Engine::frames(300);  // five real seconds, no scaled time
  EXPECT_EQ(r->reached, 0);
  Time::setTimeScale(1.f);
  int frames = countFramesUntil(r, 1, 200);
  // One second is 60 frames; the frame either side allows for rounding in the summed time steps.
  EXPECT_GE(frames, 59);
  EXPECT_LE(frames, 61);
}

TEST_F(EngineCore, RealWaitResumesAfterOneRealSecondAtTimeScaleOneTenth) {
  auto* r = GameObject::create("r")->addComponent<Runner>();
  Time::setTimeScale(0.1f);
  r->startSequence(r->realWait(1.f));
  int frames = countFramesUntil(r, 1, 1000);
  EXPECT_GE(frames, 59);
  EXPECT_LE(frames, 61);
  // Scaled time moved at a tenth of the real rate: 60 frames give 0.1 * 60 / 60 = 0.1 seconds.
  EXPECT_NEAR(Time::time(), 0.1 * frames / 60.0, 1e-3);
}

TEST_F(EngineCore, DeactivatingTheOwnerEndsItsSequencesForGood) {
  auto* o = GameObject::create("owner");
  auto* r = o->addComponent<Runner>();
  r->startSequence(r->frameLoop());
  Engine::frames(3);
  EXPECT_EQ(r->reached, 3);
  o->setActive(false);
  Engine::frames(3);
  o->setActive(true);
  Engine::frames(3);
  // Still 3 after reactivation, and the count below is zero: the sequence was ended, not paused.
  EXPECT_EQ(r->reached, 3);
  EXPECT_EQ(Sequences::count(), 0u);
}

TEST_F(EngineCore, SequencesStopByHandleByPredicateAndFromInside) {
  auto* r = GameObject::create("r")->addComponent<Runner>();
  SequenceHandle h = r->startSequence(r->frameLoop());
  Engine::frames(2);
  r->stopSequence(h);
  Engine::frames(2);
  EXPECT_EQ(r->reached, 2);

  bool flag = false;
  r->startSequence(r->untilFlag(&flag));
  Engine::frames(5);
  EXPECT_EQ(r->reached, 2);
  flag = true;
  Engine::frame();
  EXPECT_EQ(r->reached, 3);

  r->startSequence(r->stopsItself());
  Engine::frames(4);
  // 3 from before plus the one increment after the stop; the second would have made it 5.
  EXPECT_EQ(r->reached, 4);
  EXPECT_EQ(Sequences::count(), 0u);
}

TEST_F(EngineCore, AnExceptionInASequenceIsLoggedAndEndsOnlyThatSequence) {
  LogCapture log;
  auto* r = GameObject::create("worker")->addComponent<Runner>();
  r->startSequence(r->throwsAfterAFrame());
  r->startSequence(r->frameLoop());
  Engine::frames(3);
  EXPECT_TRUE(log.contains("Runner on 'worker' failed in timed sequence: sequence broke"));
  // The loop was started after the failing sequence and still steps in all three frames, so the
  // exception did not disturb its neighbour.
  EXPECT_EQ(r->reached, 3);
  EXPECT_EQ(Sequences::count(), 1u);
}

TEST_F(EngineCore, AnObjectCreatedInactiveIsCreatedOnlyWhenFirstActivated) {
  auto* later = probe("later", "L", false);
  // Never activated, so it must leave no entry at all, not even a destroy, in the journal compared
  // below.
  probe("never", "N", false);
  Engine::frames(2);
  EXPECT_TRUE(journal.empty());
  later->gameObject()->setActive(true);
  Engine::frame();
  EXPECT_EQ(journal, (std::vector<std::string>{"awake L", "start L", "update L"}));
}

TEST_F(EngineCore, StartsRunInExecutionOrderThenCreationOrderBeforeAnyUpdate) {
  probe("a", "A");
  probe("b", "B");
  auto* e = GameObject::create("e")->addComponent<EarlyProbe>();
  e->tagName = "E";
  // Drops the awake entries made during setup, leaving only starts and updates to compare.
  journal.clear();
  Engine::frame();
  EXPECT_EQ(journal,
            (std::vector<std::string>{"start E", "start A", "start B", "update E", "update A", "update B"}));
}

TEST_F(EngineCore, AFrameRunsInputPhysicsUpdatesSequencesLateUpdatesUiRemovalsThenTheSceneLoad) {
  // Replaces the fixture's 60 with 25 frames a second, so a frame lasts 40 ms and "fixed" is
  // expected twice.
  Engine::setBackend(std::make_unique<HeadlessBackend>(25.0));  // two physics steps a frame
  SceneManager::setBuildList({{"first", [] {}}, {"second", [] { journal.push_back("scene built"); }}});
  SceneManager::loadNow(0);
  auto* canvas = GameObject::create("Canvas");
  canvas->addComponent<Canvas>();
  canvas->addComponent<RectTransform>();
  auto* control = GameObject::create("control", canvas);
  control->addComponent<RectTransform>()->stretch();
  control->addComponent<Image>();
  auto* button = control->addComponent<Button>();
  button->addListener([] {
    journal.push_back("click");
    SceneManager::loadScene(1);
  });
  auto* witness = GameObject::create("witness")->addComponent<FrameWitness>();
  // Lets the witness start and its sequence reach its first wait, so the measured frame holds no
  // first-time steps.
  Engine::frames(2);
  const glm::vec2 centre = UI::controlCentre(control);
  // The press gets a frame of its own; the click comes in the next one, when the touch ends.
  Input::injectTouch(TouchPhase::Began, 0, centre);
  Engine::frame();
  Input::injectTouch(TouchPhase::Ended, 0, centre);
  // Set only now, since the witness would otherwise be removed at the end of the previous frame.
  witness->removeInLateUpdate = true;
  journal.clear();
  Engine::frame();
  EXPECT_EQ(journal, (std::vector<std::string>{"fixed", "fixed", "update sees the touch", "sequence", "late",
                                               "click", "destroy", "scene built"}));
  EXPECT_EQ(SceneManager::activeIndex(), 1);
}

TEST_F(EngineCore, SceneBuildsDeferCreationCallsUntilTheSceneIsComplete) {
  SceneManager::setBuildList({{"Fixture", [] {
                                 auto* p = probe("p", "P");
                                 journal.push_back("built");
                                 (void)p;
                               }}});
  SceneManager::loadNow(0);
  // The probe is active, yet its awake comes after "built" and already knows its tag, because the
  // build function had finished with it.
  EXPECT_EQ(journal, (std::vector<std::string>{"built", "awake P"}));
}

TEST_F(EngineCore, RemovalTakesEffectAfterTheFrameAndEmptiesHandlesAndInstance) {
  auto* p = probe("victim", "V");
  Ref<GameObject> obj(p->gameObject());
  Ref<Probe> comp(p);
  Engine::frame();
  ASSERT_EQ(Probe::instance.get(), p);
  World::get().destroy(p->gameObject());
  EXPECT_TRUE(obj);  // still there until the frame ends
  Engine::frame();
  EXPECT_FALSE(obj);
  EXPECT_FALSE(comp);
  EXPECT_FALSE(Probe::instance);
  // Reaching through an emptied handle throws instead of touching the removed component.
  EXPECT_THROW((void)comp->updates, MissingReference);
  EXPECT_EQ(journal.back(), "destroy V");
}

TEST_F(EngineCore, DelayedRemovalCountsScaledTime) {
  auto* p = probe("victim", "V");
  Ref<Probe> comp(p);
  World::get().destroy(p->gameObject(), 0.5f);
  Time::setTimeScale(0.f);
  Engine::frames(120);
  EXPECT_TRUE(comp);
  Time::setTimeScale(1.f);
  // Half a second is 30 frames at 60 a second, with one spare for rounding. The 120 frames at
  // scale zero counted for nothing.
  Engine::frames(31);
  EXPECT_FALSE(comp);
}

TEST_F(EngineCore, AnExceptionInOneUpdateIsLoggedAndTheNextUpdateStillRuns) {
  LogCapture log;
  auto* bad = probe("bad", "X");
  bad->throwInUpdate = true;
  auto* good = probe("good", "G");
  Engine::frames(2);
  EXPECT_EQ(good->updates, 2);
  // Two frames, two messages: a component that throws is not switched off and is called again in
  // the next frame.
  EXPECT_EQ(log.count("Probe on 'bad' failed in update: boom"), 2u);
}

TEST_F(EngineCore, SurvivorsKeepTheirObjectsAcrossSceneLoads) {
  SceneManager::setBuildList({{"One", [] { probe("one", "1"); }}, {"Two", [] { probe("two", "2"); }}});
  SceneManager::loadNow(0);
  // Made after the first scene was built, so without the next call it would go with that scene.
  auto* keeper = GameObject::create("keeper");
  World::get().dontDestroyOnLoad(keeper);
  Ref<GameObject> k(keeper);
  Engine::frame();
  ASSERT_TRUE(SceneManager::loadScene("Two"));
  Engine::frame();
  EXPECT_EQ(SceneManager::activeIndex(), 1);
  EXPECT_TRUE(k);
  EXPECT_EQ(World::get().find("one"), nullptr);
  EXPECT_NE(World::get().find("two"), nullptr);
}

TEST_F(EngineCore, FindingByTagTypeAndPathSeesOnlyActiveObjects) {
  auto* root = GameObject::create("Canvas");
  auto* panel = GameObject::create("Panel", root);
  auto* button = GameObject::create("Start", panel);
  button->tag = "Shark";
  button->addComponent<Runner>();
  EXPECT_EQ(World::get().find("Canvas/Panel/Start"), button);
  // A path may begin below the root, but it cannot skip a level, as the next check shows.
  EXPECT_EQ(World::get().find("Panel/Start"), button);
  EXPECT_EQ(World::get().find("Canvas/Start"), nullptr);
  EXPECT_EQ(World::get().findWithTag("Shark"), button);
  EXPECT_NE(World::get().findObjectOfType<Runner>(), nullptr);
  // Only the parent is switched off; the button's own flag is untouched, and it still drops out of
  // every lookup.
  panel->setActive(false);
  EXPECT_FALSE(button->activeInHierarchy());
  EXPECT_EQ(World::get().find("Canvas/Panel/Start"), nullptr);
  EXPECT_EQ(World::get().findWithTag("Shark"), nullptr);
  EXPECT_EQ(World::get().findObjectOfType<Runner>(), nullptr);
}

TEST(Transforms, EulerAnglesRoundTripInZXYOrderWithinZeroTo360) {
  const glm::vec3 cases[] = {{0, 0, 0}, {30, 45, 60}, {10, 350, 5}, {300, 90.5f, 180}, {45, 200, 270}};
  for (auto e : cases) {
    glm::vec3 back = quatToEuler(eulerToQuat(e));
    glm::quat a = eulerToQuat(e), b = eulerToQuat(back);
    // Compares rotations, not angles, since different Euler triples can give the same rotation.
    // The absolute value is needed because a quaternion and its negative are the same rotation.
    EXPECT_NEAR(std::abs(glm::dot(a, b)), 1.f, 1e-4f) << e.x << "," << e.y << "," << e.z;
    for (int i = 0; i < 3; ++i) {
      EXPECT_GE(back[i], 0.f);
      EXPECT_LT(back[i], 360.f);
    }
  }
  // Yaw 90 turns forward (+z) to +x; pitch 90 turns it down (-y).
  glm::vec3 f = eulerToQuat({0, 90, 0}) * glm::vec3(0, 0, 1);
  EXPECT_NEAR(f.x, 1.f, 1e-5f);
  f = eulerToQuat({90, 0, 0}) * glm::vec3(0, 0, 1);
  EXPECT_NEAR(f.y, -1.f, 1e-5f);
}

TEST_F(EngineCore, ReparentingKeepsOrDropsTheWorldPlacement) {
  auto* parent = GameObject::create("p");
  parent->transform().localPosition = {10, 0, 0};
  parent->transform().setLocalEulerAngles({0, 90, 0});
  auto* child = GameObject::create("c");
  child->transform().localPosition = {1, 2, 3};
  // Keeping the world placement leaves the child at (1, 2, 3), although its parent is moved and
  // turned.
  child->setParent(parent, true);
  glm::vec3 w = child->transform().position();
  EXPECT_NEAR(w.x, 1.f, 1e-4f);
  EXPECT_NEAR(w.y, 2.f, 1e-4f);
  EXPECT_NEAR(w.z, 3.f, 1e-4f);
  auto* other = GameObject::create("o");
  other->transform().localPosition = {1, 0, 0};
  // Here the local position is kept instead: yaw 90 turns (1, 0, 0) to (0, 0, -1), and the
  // parent's offset makes it (10, 0, -1).
  other->setParent(parent, false);
  EXPECT_NEAR(other->transform().position().x, 10.f, 1e-4f);
  EXPECT_NEAR(other->transform().position().z, -1.f, 1e-4f);
}

}  // namespace

TEST(FastMath, SineAndCosineFollowTheLibraryOverEveryQuarterAndFarTurns) {
  // Each quarter turn, its edges (where the reduction changes quadrant), negative angles and
  // angles many turns out.
  const float turns[] = {0.f,     0.1f,  0.125f, 0.24999f, 0.25f,   0.375f,     0.5f,
                         0.62f,   0.75f, 0.99f,  1.f,      -0.1f,   -0.25f,     -0.6f,
                         -0.875f, 3.3f,  -7.77f, 123.456f, 1000.3f, 1e5f + 0.2f};
  for (float t : turns) {
    SCOPED_TRACE(t);
    // The reference starts from the float as stored, so rounding of the input is not counted as
    // error: 1e5 + 0.2 is held as 100000.203125, and both sides see that value.
    const double a = static_cast<double>(t) * 6.283185307179586;
    const eng::SinCos sc = eng::sinCosTurns(t);
    EXPECT_NEAR(sc.sin, std::sin(a), 2e-6);
    EXPECT_NEAR(sc.cos, std::cos(a), 2e-6);
  }
  // This variant takes radians, not turns.
  const eng::SinCos r = eng::sinCos(1.f);
  EXPECT_NEAR(r.sin, std::sin(1.0), 1e-6);
  EXPECT_NEAR(r.cos, std::cos(1.0), 1e-6);
}
