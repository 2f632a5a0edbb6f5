// Animation as the game relies on it: events at normalized times fire once per pass,
// transitions follow bool, int, float and trigger parameters, and the clip player cross-fades.
#include "engine/animator.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/engine.h"
#include "engine/log.h"
#include "engine/scene.h"
#include "engine/time.h"

using namespace eng;

namespace {

// Receives animation events.
class AnimEventCounter : public Component {
  ENG_COMPONENT(AnimEventCounter)
 public:
  int hits = 0;
  std::vector<std::string> args;
  // Optional hook that lets a test act from inside an event, for example by switching the
  // animator's state or controller while it is still advancing.
  std::function<void()> onHit;
  void hit() {
    // Counted before the hook runs, so the hit is recorded even when the hook changes the state.
    ++hits;
    if (onHit) onHit();
  }
  // Joins both arguments into one string, so a single comparison checks their order and the
  // conversion of the second to an int.
  void hitWith(std::string a, int n) { args.push_back(a + ":" + std::to_string(n)); }
};
// Animation events find these operations by name, written as "AnimEventCounter.hit"; renaming one
// here means changing the event strings in the tests too.
ENG_DEFINE_COMPONENT(AnimEventCounter) {
  b.op("hit", &AnimEventCounter::hit);
  b.op("hitWith", &AnimEventCounter::hitWith);
}

class AnimatorTest : public ::testing::Test {
 protected:
  void SetUp() override { Engine::reset(); }
  void TearDown() override { Engine::reset(); }

  // An object with an animator running the controller and an event counter; started.
  Animator* make(std::shared_ptr<AnimatorController> c) {
    // The counter sits on the same object as the animator, where the events look for their
    // receiver. A second call points `counter` at the new object's counter, so hits on an earlier
    // animator can no longer be read through it.
    GameObject* o = GameObject::create("animated");
    counter = o->addComponent<AnimEventCounter>();
    Animator* a = o->addComponent<Animator>();
    a->setController(std::move(c));
    // This frame also advances the animator by 1/60 s. Tests that need exact times call play()
    // afterwards to return to zero, or allow for the extra step.
    Engine::frame();  // start
    return a;
  }
  AnimEventCounter* counter = nullptr;
};

std::shared_ptr<AnimatorController> oneState(bool loop) {
  auto c = std::make_shared<AnimatorController>();
  c->name = "swim";
  c->addState("Swim", 2.f, loop);  // 2 s per pass
  // The position is a fraction of the pass, not seconds: 0.5 of 2 s puts the event at 1 s.
  c->addEvent("Swim", 0.5f, "AnimEventCounter.hit");
  return c;
}

// --- Events --------------------------------------------------------------------------------

TEST_F(AnimatorTest, EventAtHalfFiresOncePerPassOfALoopingStateAsFramesRun) {
  Animator* a = make(oneState(true));
  struct Mark {
    int frames;  // frames to run from here (60 per second)
    int hits;    // hits in total after them
  };
  // Half of a 2 s pass is at 1 s, 3 s, 5 s ...
  const std::vector<Mark> marks = {{50, 0}, {20, 1}, {60, 1}, {60, 2}, {120, 3}};
  for (const Mark& m : marks) {
    Engine::frames(m.frames);
    EXPECT_EQ(counter->hits, m.hits) << "at frame " << Time::frameCount();
  }
  // 311 frames of 1/60 s in all (the start frame included): 2.59 passes.
  EXPECT_NEAR(a->normalizedTime(), 311.f / 60.f / 2.f, 1e-3f);
  // normalizedTime() keeps counting passes, about 2.59 here, while stateFraction() gives only the
  // part within the current pass, about 0.59.
  EXPECT_NEAR(a->stateFraction(), 311.f / 60.f / 2.f - 2.f, 1e-3f);
}

TEST_F(AnimatorTest, EventFiresOncePerPassWhateverTheStepSizes) {
  struct Case {
    const char* what;
    bool loop;
    std::vector<float> steps;  // seconds
    int hits;
  };
  // The event is due at 1 s, and in the looping cases again at 3 s and 5 s. A step that lands on
  // the mark fires it and the next step must not repeat it. The last case adds up to 5.9 s and so
  // crosses three marks, one of them in each of its first three steps.
  const std::vector<Case> cases = {
      {"one big step over a once-through state", false, {10.f}, 1},
      {"steps landing exactly on the event", false, {1.f, 0.5f, 0.5f}, 1},
      {"many small steps", false, {0.3f, 0.3f, 0.3f, 0.3f, 0.3f, 0.3f, 0.3f}, 1},
      {"a looping state, small steps within one pass", true, {0.4f, 0.4f, 0.4f, 0.4f}, 1},
      {"a looping state, one step over two passes", true, {4.f}, 2},
      {"a looping state, steps over three passes", true, {0.9f, 2.f, 2.f, 1.f}, 3},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Engine::reset();
    Animator* a = make(oneState(c.loop));
    a->play("Swim");  // from the very start of the state, without the start frame's step
    for (float s : c.steps) a->advance(s);
    EXPECT_EQ(counter->hits, c.hits);
  }
}

TEST_F(AnimatorTest, EventFiresAgainWhenTheStateIsEnteredAgain) {
  auto c = std::make_shared<AnimatorController>();
  c->addBool("Attack");
  c->addState("Idle", 1.f, true).addState("Attack", 1.f, false);
  c->addTransition("Idle", "Attack").whenBool("Attack", true);
  // No parameter is involved, so Attack ends by time alone while the bool stays true; that is what
  // lets Idle enter it again below.
  c->addTransition("Attack", "Idle").atExitTime(1.f);
  c->addEvent("Attack", 0.5f, "AnimEventCounter.hit");
  Animator* a = make(c);

  a->setBool("Attack", true);
  // The step that takes a transition leaves the new state at time zero, so the next 0.6 s brings
  // Attack to 0.6, past its event, and 0.5 s more to 1.1, past its exit time.
  a->advance(0.1f);
  ASSERT_TRUE(a->isInState("Attack"));
  a->advance(0.6f);
  EXPECT_EQ(counter->hits, 1);
  a->advance(0.5f);  // exit time: back to Idle
  EXPECT_TRUE(a->isInState("Idle"));
  a->advance(0.1f);  // "Attack" is still true: in again
  ASSERT_TRUE(a->isInState("Attack"));
  a->advance(0.6f);
  EXPECT_EQ(counter->hits, 2);
  // Restarting the state it is already in rewinds it and makes its event due again, although the
  // event has fired since the last entry.
  a->play("Attack");  // entered by hand mid-state
  EXPECT_FLOAT_EQ(a->normalizedTime(), 0.f);
  a->advance(0.6f);
  EXPECT_EQ(counter->hits, 3);
}

TEST_F(AnimatorTest, EventsAreBoundOnceWithTheirArgumentsAndABadNameIsLoggedOnce) {
  // Created before the animator, so a message logged while the events are being bound is caught as
  // well.
  LogCapture capture;
  auto c = std::make_shared<AnimatorController>();
  c->addState("Loop", 0.5f, true);
  // Arguments are given as text; "3" reaches hitWith as the int 3.
  c->addEvent("Loop", 0.25f, "AnimEventCounter.hitWith", {"splash", "3"});
  c->addEvent("Loop", 0.75f, "AnimEventCounter.noSuchOperation");
  make(c);
  // With the start frame this is 121 frames, about 2.02 s. The first event is due at 0.125, 0.625,
  // 1.125 and 1.625 s, and the next one at 2.125 s is not reached, hence four calls. The unknown
  // operation comes due four times too, but may be logged only once.
  Engine::frames(120);  // two seconds: four passes
  ASSERT_EQ(counter->args.size(), 4u);
  EXPECT_EQ(counter->args[0], "splash:3");
  EXPECT_EQ(capture.count("noSuchOperation"), 1u);
}

TEST_F(AnimatorTest, AHandlerThatChangesTheStateEndsTheRestOfThatStatesEvents) {
  auto c = std::make_shared<AnimatorController>();
  c->addState("Shot", 1.f).addState("Reload", 1.f);
  c->addEvent("Shot", 0.2f, "AnimEventCounter.hit");
  c->addEvent("Shot", 0.4f, "AnimEventCounter.hit");
  Animator* a = make(c);
  counter->onHit = [a] { a->play("Reload"); };
  // One step crosses both events, at 0.2 and 0.4. The first handler leaves Shot, so the second
  // event must be dropped: it belongs to a state that is no longer current.
  a->advance(0.5f);
  EXPECT_EQ(counter->hits, 1);
  EXPECT_TRUE(a->isInState("Reload"));
}

TEST_F(AnimatorTest, AControllerAssignedByAnEventHandlerTakesOverAfterThatUpdate) {
  auto first = oneState(true);
  auto second = std::make_shared<AnimatorController>();
  second->addState("Dive", 1.f);
  Animator* a = make(first);
  a->play("Swim");
  // The handler keeps its own share of the second controller, so the controller stays alive until
  // the swap.
  counter->onHit = [a, second] { a->setController(second); };
  a->advance(3.f);  // crosses 0.5 of the first pass only: the swap ends the event run
  EXPECT_EQ(counter->hits, 1);
  EXPECT_TRUE(a->isInState("Dive"));
  EXPECT_EQ(a->controller(), second);
}

// --- Transitions ---------------------------------------------------------------------------

TEST_F(AnimatorTest, AStateWithSpeedZeroHoldsItsTimeButStillFollowsItsParameters) {
  auto c = std::make_shared<AnimatorController>();
  c->addBool("Go");
  c->addState("Pose", 1.f, false, 0.f).addState("Move", 1.f);
  c->addTransition("Pose", "Move").whenBool("Go", true);
  // An event at the very start of a state that never advances: with speed 0 no step moves time
  // over it, so it is expected not to fire, neither in the start frame nor in the 0.5 s step.
  c->addEvent("Pose", 0.f, "AnimEventCounter.hit");
  Animator* a = make(c);
  a->advance(0.5f);
  EXPECT_FLOAT_EQ(a->normalizedTime(), 0.f);
  EXPECT_EQ(counter->hits, 0);
  a->setBool("Go", true);
  a->advance(0.1f);
  EXPECT_TRUE(a->isInState("Move"));
}

TEST_F(AnimatorTest, TransitionsFollowBoolIntFloatAndTriggerConditions) {
  using M = AnimatorConditionMode;
  struct Case {
    const char* what;
    std::function<void(AnimatorController&)> parameter;
    AnimatorCondition condition;
    // `miss` sets a value that must keep the animator in A, `match` one that must move it to B.
    std::function<void(Animator&)> miss, match;
  };
  // Where the ordinary default would already meet the condition, the parameter starts elsewhere:
  // true for "bool false", 5 and 1 for the two "less" cases. Otherwise the start frame would leave
  // A before the test begins. The greater and less cases miss with the threshold itself, which
  // shows that both comparisons are strict. A trigger has no value to miss with, so leaving it
  // unset is its miss.
  const std::vector<Case> cases = {
      {"bool true",
       [](AnimatorController& c) { c.addBool("P"); },
       {"P", M::If, 0},
       [](Animator& a) { a.setBool("P", false); },
       [](Animator& a) { a.setBool("P", true); }},
      {"bool false",
       [](AnimatorController& c) { c.addBool("P", true); },
       {"P", M::IfNot, 0},
       [](Animator& a) { a.setBool("P", true); },
       [](Animator& a) { a.setBool("P", false); }},
      {"int equals",
       [](AnimatorController& c) { c.addInt("P"); },
       {"P", M::Equals, 6},
       [](Animator& a) { a.setInteger("P", 7); },
       [](Animator& a) { a.setInteger("P", 6); }},
      {"int not equal",
       [](AnimatorController& c) { c.addInt("P"); },
       {"P", M::NotEqual, 0},
       [](Animator& a) { a.setInteger("P", 0); },
       [](Animator& a) { a.setInteger("P", 2); }},
      {"int greater",
       [](AnimatorController& c) { c.addInt("P"); },
       {"P", M::Greater, 1},
       [](Animator& a) { a.setInteger("P", 1); },
       [](Animator& a) { a.setInteger("P", 2); }},
      {"int less",
       [](AnimatorController& c) { c.addInt("P", 5); },
       {"P", M::Less, 1},
       [](Animator& a) { a.setInteger("P", 1); },
       [](Animator& a) { a.setInteger("P", 0); }},
      {"float greater",
       [](AnimatorController& c) { c.addFloat("P"); },
       {"P", M::Greater, 0.5f},
       [](Animator& a) { a.setFloat("P", 0.5f); },
       [](Animator& a) { a.setFloat("P", 0.75f); }},
      {"float less",
       [](AnimatorController& c) { c.addFloat("P", 1.f); },
       {"P", M::Less, 0.5f},
       [](Animator& a) { a.setFloat("P", 0.5f); },
       [](Animator& a) { a.setFloat("P", 0.25f); }},
      {"trigger",
       [](AnimatorController& c) { c.addTrigger("P"); },
       {"P", M::If, 0},
       [](Animator&) {},
       [](Animator& a) { a.setTrigger("P"); }},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.what);
    Engine::reset();
    auto c = std::make_shared<AnimatorController>();
    k.parameter(*c);
    c->addState("A", 1.f, true).addState("B", 1.f, true);
    // The condition is pushed directly instead of through the when... helpers, so one table can
    // cover all the modes. B has no way out, so once entered it stays current for the checks.
    c->addTransition("A", "B").conditions.push_back(k.condition);
    Animator* a = make(c);
    ASSERT_TRUE(a->isInState("A"));
    k.miss(*a);
    a->advance(0.1f);
    EXPECT_TRUE(a->isInState("A"));
    k.match(*a);
    a->advance(0.1f);
    EXPECT_TRUE(a->isInState("B"));
    EXPECT_EQ(a->currentStateName(), "B");
  }
}

TEST_F(AnimatorTest, ATriggerIsConsumedByTheTransitionItFires) {
  auto c = std::make_shared<AnimatorController>();
  c->addTrigger("Shoot").addTrigger("Unused");
  c->addState("Idle", 1.f, true).addState("Shoot", 0.5f);
  c->addTransition("Idle", "Shoot").whenTrigger("Shoot");
  c->addTransition("Shoot", "Idle").atExitTime(1.f);
  Animator* a = make(c);

  a->setTrigger("Shoot");
  // Set together with the trigger that fires, to show that a transition clears only the trigger it
  // used.
  a->setTrigger("Unused");
  a->advance(0.1f);
  ASSERT_TRUE(a->isInState("Shoot"));
  EXPECT_FALSE(a->getTrigger("Shoot"));
  EXPECT_TRUE(a->getTrigger("Unused")) << "a trigger no transition used stays set";
  // Shoot lasts 0.5 s, so 0.6 s takes it to 1.2 passes, beyond its exit time.
  a->advance(0.6f);
  ASSERT_TRUE(a->isInState("Idle"));
  a->advance(0.1f);
  EXPECT_TRUE(a->isInState("Idle")) << "the consumed trigger does not fire again";
  a->resetTrigger("Unused");
  EXPECT_FALSE(a->getTrigger("Unused"));
}

TEST_F(AnimatorTest, AnyStateTransitionsAndExitTimesOfLoopingStates) {
  auto c = std::make_shared<AnimatorController>();
  c->addInt("State").addBool("Jump");
  c->addState("Swim", 1.f, true).addState("Jump", 1.f, true).addState("Die", 1.f);
  c->addAnyStateTransition("Die").whenInt("State", AnimatorConditionMode::Equals, 6);
  // Both parts belong to one transition and must hold together: the bool alone does not cause the
  // jump before the exit time is crossed.
  c->addTransition("Swim", "Jump").whenBool("Jump", true).atExitTime(0.5f);
  Animator* a = make(c);

  a->setBool("Jump", true);
  a->advance(1.2f);  // pass 2 at 0.2: the exit time 0.5 of pass 1 was crossed
  EXPECT_TRUE(a->isInState("Jump"));
  a->setInteger("State", 6);
  a->advance(0.1f);
  EXPECT_TRUE(a->isInState("Die"));
  // State is still 6, so the any-state condition holds while in Die. Re-entering would rewind the
  // state; a time of 0.5 after this step shows that it ran on undisturbed.
  a->advance(0.5f);
  EXPECT_TRUE(a->isInState("Die")) << "no transition from a state to itself by default";
  EXPECT_NEAR(a->normalizedTime(), 0.5f, 1e-5f);
}

TEST_F(AnimatorTest, UnknownOrMistypedParametersAreLoggedAndChangeNothing) {
  LogCapture capture;
  auto c = std::make_shared<AnimatorController>();
  c->addInt("State");
  c->addState("A", 1.f);
  Animator* a = make(c);
  // Ten rounds of each mistake with one message expected for each, so a wrong name used every
  // frame does not flood the log.
  for (int i = 0; i < 10; ++i) {
    a->setBool("Missing", true);
    a->setBool("State", true);
  }
  EXPECT_EQ(a->getInteger("State"), 0);
  EXPECT_EQ(capture.count("'Missing'"), 1u);
  EXPECT_EQ(capture.count("is a int, not a bool"), 1u);
  // Parameters can also be addressed by id; a known name gives an id of zero or more, and a write
  // through it must be visible when read by name.
  int id = a->parameterId("State");
  ASSERT_GE(id, 0);
  a->setInteger(id, 6);
  EXPECT_EQ(a->getInteger("State"), 6);
}

TEST_F(AnimatorTest, ScaledAnimatorsHoldAtTimeScaleZeroAndUnscaledOnesRun) {
  Animator* scaled = make(oneState(true));
  Animator* unscaled = make(oneState(true));
  unscaled->updateUnscaled = true;
  // Read only after both exist, because creating the second animator ran another frame that also
  // advanced the first.
  const float s0 = scaled->normalizedTime(), u0 = unscaled->normalizedTime();
  Time::setTimeScale(0.f);
  Engine::frames(30);
  EXPECT_FLOAT_EQ(scaled->normalizedTime(), s0);
  EXPECT_NEAR(unscaled->normalizedTime() - u0, 30.f / 60.f / 2.f, 1e-3f);
}

// --- Clip player -----------------------------------------------------------------------------

class AnimationTest : public AnimatorTest {
 protected:
  // Builds a walker already playing Idle: the default clip has to be set before the frame, since
  // that is when it starts.
  Animation* player() {
    GameObject* o = GameObject::create("walker");
    auto* p = o->addComponent<Animation>();
    p->addClip("Idle", 1.f, WrapMode::Loop)
        .addClip("Run", 0.8f, WrapMode::Loop)
        .addClip("Shot", 0.5f, WrapMode::Once);
    p->defaultClip = "Idle";
    Engine::frame();
    return p;
  }
};

TEST_F(AnimationTest, CrossFadeMovesTheWeightFromTheOldClipToTheNewOverTheFadeTime) {
  Animation* p = player();
  ASSERT_TRUE(p->isPlaying("Idle"));
  EXPECT_FLOAT_EQ(p->weight("Idle"), 1.f);
  p->crossFade("Run", 0.3f);
  struct Mark {
    float step, idle, run;
  };
  // The steps add up to the fade time of 0.3 s, so each quarter of it moves a quarter of the
  // weight. The zero step shows that asking for a fade changes no weight by itself.
  const std::vector<Mark> marks = {
      {0.f, 1.f, 0.f}, {0.075f, 0.75f, 0.25f}, {0.075f, 0.5f, 0.5f}, {0.15f, 0.f, 1.f}};
  for (const Mark& m : marks) {
    p->advance(m.step);
    EXPECT_NEAR(p->weight("Idle"), m.idle, 1e-4f);
    EXPECT_NEAR(p->weight("Run"), m.run, 1e-4f);
    EXPECT_NEAR(p->weight("Idle") + p->weight("Run"), 1.f, 1e-4f);
  }
  EXPECT_FALSE(p->isPlaying("Idle"));
  EXPECT_TRUE(p->isPlaying("Run"));
  // Run's time counts from the start of the fade, not from its end.
  EXPECT_NEAR(p->time("Run"), 0.3f, 1e-4f);
}

TEST_F(AnimationTest, CrossFadingToThePlayingClipEveryFrameKeepsItRunning) {
  Animation* p = player();
  // Mimics game code that asks for the same clip on every update. If each call restarted Run, its
  // time would end at 0.05 rather than 0.5 s; if each restarted the fade, the weight would never
  // reach 1. Six steps of 0.05 s complete the fade.
  for (int i = 0; i < 10; ++i) {
    p->crossFade("Run", 0.3f);
    p->advance(0.05f);
  }
  EXPECT_NEAR(p->time("Run"), 0.5f, 1e-4f);
  EXPECT_FLOAT_EQ(p->weight("Run"), 1.f);
  EXPECT_FALSE(p->isPlaying("Idle"));
}

TEST_F(AnimationTest, QueuedClipPlaysWhenTheCurrentOneEnds) {
  Animation* p = player();
  ASSERT_TRUE(p->play("Shot"));
  p->playQueued("Idle");
  // Shot lasts 0.5 s: at 0.4 s the queued clip must still wait, and at 0.6 s it must have taken
  // over.
  p->advance(0.4f);
  EXPECT_TRUE(p->isPlaying("Shot"));
  EXPECT_FALSE(p->isPlaying("Idle"));
  p->advance(0.2f);
  EXPECT_FALSE(p->isPlaying("Shot"));
  EXPECT_TRUE(p->isPlaying("Idle"));
}

TEST_F(AnimationTest, WrapModesDecideWhatHappensAtTheEndOfAClip) {
  GameObject* o = GameObject::create("clips");
  auto* p = o->addComponent<Animation>();
  p->addClip("once", 1.f, WrapMode::Once)
      .addClip("loop", 1.f, WrapMode::Loop)
      .addClip("clamp", 1.f, WrapMode::Clamp);
  struct Case {
    const char* clip;
    bool playing;
    float time;
  };
  // Each clip lasts 1 s and is advanced 1.25 s. Once stops and its time returns to 0, Loop wraps
  // to 0.25, and Clamp stays at 1 and still counts as playing.
  for (const Case& c : std::vector<Case>{{"once", false, 0.f}, {"loop", true, 0.25f}, {"clamp", true, 1.f}}) {
    SCOPED_TRACE(c.clip);
    ASSERT_TRUE(p->play(c.clip));
    p->advance(1.25f);
    EXPECT_EQ(p->isPlaying(c.clip), c.playing);
    EXPECT_NEAR(p->time(c.clip), c.time, 1e-5f);
  }
  LogCapture capture;
  // An unknown clip is reported by the false result and a log message.
  EXPECT_FALSE(p->play("missing"));
  EXPECT_TRUE(capture.contains("no clip 'missing'"));
}

}  // namespace
