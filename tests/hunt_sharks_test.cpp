// The blue shark's roaming loop and death, and the spawner's picks, on small fixtures.
#include <gtest/gtest.h>

#include <algorithm>
#include <set>

#include "engine/animator.h"
#include "engine/engine.h"
#include "engine/physics.h"
#include "engine/random.h"
#include "engine/render.h"
#include "engine/scene.h"
#include "engine/time.h"
#include "hero/PlayerController.h"
#include "sharks/Enemy.h"
#include "sharks/SharkMoving.h"
#include "sharks/SharkSpawner.h"

namespace {

using eng::GameObject;

// Builds small worlds by hand, steps the engine a fixed number of frames and compares flags,
// positions and angles with values worked out from speed and time, at sixty frames a second.
// SharkFixture supplies a player controller with a boat, and a shark wired to its child objects;
// SpawnerFixture supplies a spawner and pools of inactive objects. Both reset the engine and seed
// the random generator before a test, so random choices repeat, and reset the engine again
// afterwards.
class SharkFixture : public ::testing::Test {
 protected:
  void SetUp() override {
    eng::Engine::reset();
    eng::Random::seed(7);
    auto* pcObject = GameObject::create("PlayerController");
    auto* pc = pcObject->addComponent<PlayerController>();
    boat = GameObject::create("Boat");
    pc->boat = boat;
  }
  void TearDown() override { eng::Engine::reset(); }

  // A shark with an animator, a help marker, blood and the seven splashes.
  SharkMoving* shark(const std::string& tag = "Shark", float speed = 3.f) {
    auto* o = GameObject::create("Shark");
    o->tag = tag;
    auto ctl = std::make_shared<eng::AnimatorController>();
    ctl->addInt("State").addBool("JUMP").addState("Swim", 1.f, true);
    o->addComponent<eng::Animator>()->setController(ctl);
    auto* s = o->addComponent<SharkMoving>();
    // Equal bounds leave no spread in the speed, so distances can be worked out exactly.
    s->minMoveSpeed = s->maxMoveSpeed = speed;
    s->helpObject = GameObject::create("Help", o);
    s->sharkBlood =
        GameObject::create("Blood", o)->addComponent<eng::ParticleSystem>(eng::ParticleKind::Blood);
    for (int i = 0; i < 7; ++i)
      s->waterSplashes.push_back(
          GameObject::create("Splash", o)->addComponent<eng::ParticleSystem>()->gameObject());
    // One frame runs before the shark is handed over, so positions and counts have to be measured
    // from here, not from its creation.
    eng::Engine::frames(1);
    return s;
  }
  GameObject* boat = nullptr;
};

TEST_F(SharkFixture, EqualSpeedBoundsSwimExactlyThatFastAlongTheSharksForward) {
  SharkMoving* s = shark("Untagged", 2.5f);
  // A yaw of 90 degrees points forward along +x, so 60 frames at 2.5 units a second add 2.5 to x
  // and leave z alone.
  s->transform().setEulerAngles({0.f, 90.f, 0.f});
  const glm::vec3 before = s->transform().position();
  eng::Engine::frames(60);
  EXPECT_FLOAT_EQ(s->moveSpeed(), 2.5f);
  EXPECT_NEAR(s->transform().position().x - before.x, 2.5f, 0.05f);
  EXPECT_NEAR(s->transform().position().z - before.z, 0.f, 1e-3f);
}

TEST_F(SharkFixture, JumpsStartAtMostOnceInTenSecondsAndRaiseTheJumpFlag) {
  SharkMoving* s = shark();
  std::vector<double> starts;
  bool was = s->jump;
  // 3600 frames are one minute, long enough for at least two jumps, which the gap check needs.
  for (int i = 0; i < 60 * 60; ++i) {
    eng::Engine::frames(1);
    // Only the change from false to true counts as a start; a jump lasting many frames is recorded
    // once.
    if (s->jump && !was) {
      starts.push_back(eng::Time::time());
      EXPECT_TRUE(s->sharkAnimator->getBool("JUMP"));
    }
    was = s->jump;
  }
  ASSERT_GE(starts.size(), 2u);
  for (std::size_t i = 1; i < starts.size(); ++i) EXPECT_GE(starts[i] - starts[i - 1], 10.0 - 1e-6);
}

TEST_F(SharkFixture, ATurnIsNeverQueuedAndLasts250Frames) {
  SharkMoving* s = shark("Untagged", 0.f);
  s->rotateSpeed = 60.f;
  s->startTurn();
  // The second call comes while the first turn is running and must have no effect.
  s->startTurn();
  EXPECT_TRUE(s->rotating);
  eng::Engine::frames(249);
  EXPECT_FALSE(s->rotating);
  // A queued second turn would show up in these extra frames: at one degree a frame the yaw would
  // reach about 350 instead of staying at 250.
  eng::Engine::frames(100);
  // 250 frames at 60 degrees a second: 250 degrees, not twice that.
  EXPECT_NEAR(s->transform().eulerAngles().y, 250.f, 0.5f);
}

TEST_F(SharkFixture, UntaggedSharksNeverTurn) {
  SharkMoving* s = shark("Untagged", 0.f);
  // Two minutes of frames, checked one by one, so even a short turn in between is caught.
  for (int i = 0; i < 60 * 120; ++i) {
    eng::Engine::frames(1);
    ASSERT_FALSE(s->rotating);
  }
  EXPECT_NEAR(s->transform().eulerAngles().y, 0.f, 1e-3f);
}

TEST_F(SharkFixture, HelpMarkerHidesNearTheBoatAndShowsAgainAtSeventyFive) {
  SharkMoving* s = shark("Untagged", 0.f);
  struct Case {
    float distance;
    bool shown;
  };
  // The order crosses the limit in both directions, so hiding and showing again are each exercised
  // twice. 74.9 still hides and exactly 75 shows.
  for (const Case& c : {Case{74.9f, false}, Case{75.f, true}, Case{10.f, false}, Case{200.f, true}}) {
    // The shark's speed is 0, so the distance set here still holds when the frame compares it.
    boat->transform().setPosition(s->transform().position() + glm::vec3(c.distance, 0.f, 0.f));
    eng::Engine::frames(1);
    EXPECT_EQ(s->helpObject->activeSelf(), c.shown) << c.distance;
    EXPECT_EQ(s->hideHelp, !c.shown) << c.distance;
  }
}

TEST_F(SharkFixture, DeathBleedsSelectsTheDyingStateSinksAfterFiveSecondsAndIsRemovedBelowSeventy) {
  boat->transform().setPosition({10.f, 0.f, 0.f});  // near: the marker is hidden
  SharkMoving* s = shark("Shark", 3.f);
  // The reference outlives the object and tests false once it is destroyed; the raw pointer s must
  // not be used after that.
  eng::Ref<GameObject> body = s->gameObject();
  s->sharkDie();
  EXPECT_TRUE(s->sharkDead);
  EXPECT_EQ(s->sharkAnimator->getInteger("State"), 6);
  EXPECT_TRUE(s->sharkBlood->isPlaying());
  EXPECT_FALSE(s->helpObject->activeSelf());
  const glm::vec3 at = body->transform().position();
  eng::Engine::frames(60 * 4);
  EXPECT_EQ(body->transform().position(), at);  // no swimming, no sinking yet
  // At 500 units a living shark would show its marker, so the check after this move tells death
  // apart from nearness.
  boat->transform().setPosition({500.f, 0.f, 0.f});
  // Six seconds have now passed since death, one of them spent sinking.
  eng::Engine::frames(60 * 2);
  EXPECT_FALSE(s->helpObject->activeSelf());  // a dead shark keeps its marker hidden
  EXPECT_LT(body->transform().position().y, at.y);
  // Sinking 70 units takes 17.5 seconds after the 5 second wait, 22.5 in all; these frames bring
  // the total to 26.
  eng::Engine::frames(60 * 20);  // 70 units at 4 a second
  EXPECT_FALSE(body);
}

// --- the spawner ---------------------------------------------------------------------------

class SpawnerFixture : public ::testing::Test {
 protected:
  void SetUp() override {
    eng::Engine::reset();
    eng::Random::seed(11);
    spawner = GameObject::create("SharkSpawner")->addComponent<SharkSpawner>();
  }
  void TearDown() override { eng::Engine::reset(); }
  // The objects start inactive under a shared parent, so both activation and the move to the top
  // level can be seen. Each one's local x is its index, which keeps their places distinct.
  std::vector<eng::Ref<GameObject>> pool(const char* name, int n) {
    auto* parent = GameObject::create(name);
    std::vector<eng::Ref<GameObject>> out;
    for (int i = 0; i < n; ++i) {
      auto* s = GameObject::create(std::string(name) + std::to_string(i), parent);
      s->transform().localPosition = {static_cast<float>(i), 0.f, 0.f};
      s->setActive(false);
      out.push_back(s);
    }
    return out;
  }
  static int activeCount(const std::vector<eng::Ref<GameObject>>& p) {
    // Reads each object's own flag, so the state of a parent does not affect the count.
    return static_cast<int>(std::count_if(p.begin(), p.end(), [](auto& r) { return r->activeSelf(); }));
  }
  SharkSpawner* spawner = nullptr;
};

TEST_F(SpawnerFixture, PicksTheLevelsCountsOfDistinctSharksLiftedToTheTopLevel) {
  struct Case {
    int pool, count, expected;
  };
  // The cases cover a partial draw, a count of zero, the whole pool, a count above the pool size
  // (4 sharks, 9 asked, 4 activated) and an empty pool.
  for (const Case& c : {Case{12, 5, 5}, Case{8, 0, 0}, Case{6, 6, 6}, Case{4, 9, 4}, Case{0, 0, 0}}) {
    auto blue = pool("Blue", c.pool);
    spawner->sceneBlueSharks = blue;
    spawner->sceneBlackSharks.clear();
    spawner->sceneWhiteSharks.clear();
    spawner->dbB = c.count;
    spawner->dbBL = spawner->dbW = 0;
    spawner->unlockAllSharks();
    EXPECT_EQ(activeCount(blue), c.expected) << c.pool << " " << c.count;
    for (auto& s : blue) {
      if (!s->activeSelf()) continue;
      EXPECT_EQ(s->parent(), nullptr);
      EXPECT_FLOAT_EQ(s->transform().position().x, s->transform().localPosition.x);  // world place kept
    }
    // The id list must be empty after a draw, so that nothing carries over to the next one.
    EXPECT_TRUE(spawner->randomIdList.empty());
  }
}

TEST_F(SpawnerFixture, KindsDrawFromTheirOwnPoolsAndIdsAreDistinct) {
  auto blue = pool("Blue", 12), black = pool("Black", 8), white = pool("White", 6);
  spawner->sceneBlueSharks = blue;
  spawner->sceneBlackSharks = black;
  spawner->sceneWhiteSharks = white;
  spawner->dbB = 7;
  spawner->dbBL = 3;
  spawner->dbW = 0;
  spawner->unlockAllSharks();
  EXPECT_EQ(activeCount(blue), 7);
  EXPECT_EQ(activeCount(black), 3);
  EXPECT_EQ(activeCount(white), 0);
  // Ten ids from a range of ten leave no room for a repeat: a single duplicate would shrink the
  // set below 10.
  const std::vector<int> ids = spawner->getRandomIds(10, 10);
  EXPECT_EQ(std::set<int>(ids.begin(), ids.end()).size(), 10u);
  spawner->randomIdList.clear();
}

}  // namespace

namespace {

// The wandering walker: a plan every 101 to 500 frames, turning towards its point even while
// it stands, and falling while not grounded.
TEST(Enemy, AStandingWalkerStillTurnsToItsPointAndFalls) {
  // A plain TEST has no fixture, so it resets and seeds the engine itself.
  eng::Engine::reset();
  eng::Random::seed(4);
  auto* o = eng::GameObject::create("Walker");
  o->transform().setPosition({0.f, 50.f, 0.f});
  o->addComponent<eng::CharacterController>();
  auto* e = o->addComponent<Enemy>();
  eng::Engine::frames(2);
  // The outcome depends on the seed and on the order of random draws; a change to either can give
  // another plan and stop the test here.
  ASSERT_EQ(e->state(), 1);  // this seed's first plan: stand
  // Keep that plan, heading for a point on the right.
  e->timethink = 400;
  e->targetPosition = {100.f, 0.f, 0.f};
  // The 400 frame countdown outlasts these 120, so no new plan replaces the target, and 280 must
  // remain.
  eng::Engine::frames(120);
  const glm::vec3 f = o->transform().forward();
  // A forward x above 0.95 means facing within about 18 degrees of +x.
  EXPECT_GT(f.x, 0.95f);  // turned to face +x
  EXPECT_LT(e->fallVelocity(), 0.f);
  EXPECT_LT(o->transform().position().y, 50.f);
  EXPECT_EQ(e->timethink, 400 - 120);
  eng::Engine::reset();
}

}  // namespace
