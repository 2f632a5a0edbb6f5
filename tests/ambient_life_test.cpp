// Jet riders and birds on small fixtures: the rider's drive, its turn away from the scenery
// and its stop at the level's end; the bird's straight flight, its turn scheme and its hold.
// Then their places in every gameplay scene.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <glm/gtc/quaternion.hpp>

#include "boats/JetRider.h"
#include "data/Names.h"
#include "engine/engine.h"
#include "engine/physics.h"
#include "engine/random.h"
#include "engine/render.h"
#include "engine/time.h"
#include "play/GameUI.h"
#include "sharks/BirdMoving.h"
#include "tests/play_support.h"

namespace {

using glm::vec3;

// Heading about y in degrees, unwrapped by the caller's running sum of small steps.
float yawOf(const eng::Transform& t) {
  const vec3 f = t.forward();
  return glm::degrees(std::atan2(f.x, f.z));
}
float yawStep(float from, float to) {
  float d = to - from;
  while (d > 180.f) d -= 360.f;
  while (d < -180.f) d += 360.f;
  return d;
}

class AmbientLife : public ::testing::Test {
 protected:
  void SetUp() override {
    eng::Engine::reset();
    eng::Random::seed(5);
    ui = eng::GameObject::create("GameUI")->addComponent<GameUI>();
  }
  void TearDown() override { eng::Engine::reset(); }

  JetRider* addRider(vec3 at) {
    eng::World::get().beginBatch();
    auto* o = eng::GameObject::create("JetRider");
    o->transform().localPosition = at;
    auto* box = o->addComponent<eng::BoxCollider>();
    box->size = vec3(1.f, 1.f, 2.f);
    box->isTrigger = true;
    auto* r = o->addComponent<JetRider>();
    r->minMoveSpeed = 6.f;
    r->maxMoveSpeed = 9.f;
    eng::World::get().endBatch();
    eng::Engine::frames(1);
    return r;
  }
  eng::GameObject* addScenery(const char* tag, vec3 at) {
    auto* o = eng::GameObject::create("Rock");
    o->tag = tag;
    o->transform().localPosition = at;
    o->addComponent<eng::SphereCollider>()->radius = 2.f;
    return o;
  }
  static void frames(int n) { eng::Engine::frames(n); }

  GameUI* ui = nullptr;
};

TEST_F(AmbientLife, RiderDrivesAlongItsForwardAxisAtTheSpeedDrawnOnce) {
  JetRider* r = addRider(vec3(0.f));
  EXPECT_GE(r->moveSpeed(), 6.f);
  EXPECT_LE(r->moveSpeed(), 9.f);
  EXPECT_EQ(r->direction, (std::array<int, 2>{1, -1}));
  r->rotateSpeed = 0.f;  // no random turns get in the way
  r->transform().setLocalEulerAngles(vec3(0.f, 90.f, 0.f));
  const vec3 before = r->transform().position();
  frames(60);
  const vec3 moved = r->transform().position() - before;
  EXPECT_NEAR(moved.x, r->moveSpeed(), 0.05f);  // one second along +x, its forward now
  EXPECT_NEAR(moved.z, 0.f, 1e-3f);
  const float drawn = r->moveSpeed();
  for (int i = 0; i < 20; ++i) {
    const float s = r->getMoveSpeed();
    EXPECT_TRUE(s >= 6.f && s <= 9.f) << s;
  }
  EXPECT_EQ(r->moveSpeed(), drawn);
}

TEST_F(AmbientLife, RiderStandsAndTurnsAwayFromSceneryForItsFramesThenDrivesOn) {
  JetRider* r = addRider(vec3(0.f));
  r->rotateSpeed = 0.f;
  addScenery("Untagged", vec3(0.f, 0.f, 1.f));  // other tags are ignored
  frames(3);
  EXPECT_TRUE(r->isMoving);
  auto* rock = addScenery("Environment", r->transform().position() + vec3(0.f, 0.f, 1.f));
  frames(2);  // a physics step
  ASSERT_FALSE(r->isMoving);
  rock->setActive(false);
  const vec3 stood = r->transform().position();
  float turned = 0.f, yaw = yawOf(r->transform());
  int frame = 0;
  while (!r->isMoving && frame < 2000) {
    frames(1);
    ++frame;
    const float now = yawOf(r->transform());
    turned += yawStep(yaw, now);
    yaw = now;
  }
  // 550 frames at 40 degrees a second, at 60 frames a second: about a turn and a bit.
  EXPECT_NEAR(frame, 550, 2);
  EXPECT_NEAR(std::fabs(turned), 550.f * 40.f / 60.f, 1.5f);
  EXPECT_LT(glm::length(r->transform().position() - stood), 1e-3f);
  const vec3 before = r->transform().position();
  frames(30);
  EXPECT_GT(glm::length(r->transform().position() - before), 2.f);
}

TEST_F(AmbientLife, RiderRandomTurnsLastTwoHundredFiftyFramesAndStopsAtGameOver) {
  JetRider* r = addRider(vec3(0.f));
  int frame = 0;
  while (!r->rotating && frame < 100000) frames(1), ++frame;
  ASSERT_TRUE(r->rotating);
  float turned = 0.f, yaw = yawOf(r->transform());
  int during = 1;  // the turn's first frame has run
  while (r->rotating) {
    frames(1);
    ++during;
    const float now = yawOf(r->transform());
    turned += yawStep(yaw, now);
    yaw = now;
  }
  EXPECT_NEAR(during, JetRider::randomTurnFrames, 1);
  EXPECT_NEAR(std::fabs(turned), 249.f * 5.f / 60.f, 0.3f);

  ui->gameOver = true;
  const vec3 at = r->transform().position();
  frames(600);
  EXPECT_EQ(r->transform().position(), at);
}

TEST_F(AmbientLife, BirdFliesStraightAndTurnsAlwaysTheSameWayOneTurnAtATime) {
  eng::World::get().beginBatch();
  auto* o = eng::GameObject::create("Bird");
  o->transform().localPosition = vec3(0.f, 30.f, 0.f);
  auto* bird = o->addComponent<BirdMoving>();
  eng::World::get().endBatch();
  frames(1);
  // Many turns: every degree turned belongs to one whole turn of 250 frames; a draw during
  // a turn adds nothing.
  int turns = 0;
  bool wasTurning = bird->rotating;
  float turned = 0.f, yaw = yawOf(o->transform());
  for (int i = 0; i < 60000; ++i) {
    frames(1);
    if (bird->rotating && !wasTurning) ++turns;
    wasTurning = bird->rotating;
    const float now = yawOf(o->transform());
    const float step = yawStep(yaw, now);
    EXPECT_GE(step, -1e-3f);  // always the positive sense
    turned += step;
    yaw = now;
    EXPECT_NEAR(o->transform().position().y, 30.f, 1e-3f);
  }
  ASSERT_GE(turns, 20);
  const float perTurn = 250.f * 10.f / 60.f;  // about 42 degrees
  EXPECT_NEAR(turned, perTurn * static_cast<float>(turns), perTurn);
}

TEST_F(AmbientLife, HeldBirdStaysExactlyWhereItIsAndNeverTurns) {
  auto* o = eng::GameObject::create("Bird");
  o->transform().localPosition = vec3(3.f, 30.f, 4.f);
  auto* bird = o->addComponent<BirdMoving>();
  bird->isMoving = true;
  const glm::quat q = o->transform().rotation();
  frames(20000);
  EXPECT_EQ(o->transform().position(), vec3(3.f, 30.f, 4.f));
  EXPECT_EQ(o->transform().rotation(), q);
  EXPECT_FALSE(bird->rotating);
}

TEST(RandomStreamTest, FollowsTheGameSeedWithItsSaltAndStartsAgainAtEachSeeding) {
  auto firstDraws = [](uint64_t seed, uint64_t salt) {
    eng::Random::seed(seed);
    eng::RandomStream s(salt);
    std::vector<int> out;
    for (int i = 0; i < 8; ++i) out.push_back(s.range(0, 1000000));
    return out;
  };
  EXPECT_EQ(firstDraws(1, 5), firstDraws(1, 5));
  EXPECT_NE(firstDraws(1, 5), firstDraws(2, 5));
  EXPECT_NE(firstDraws(1, 5), firstDraws(1, 6));
  // Neighbouring seeds give unrelated streams, not one stream shifted by a draw or two.
  const std::vector<int> one = firstDraws(1, 5), two = firstDraws(2, 5);
  for (std::size_t shift = 1; shift < 4; ++shift)
    EXPECT_FALSE(std::equal(one.begin() + static_cast<long>(shift), one.end(), two.begin()) ||
                 std::equal(two.begin() + static_cast<long>(shift), two.end(), one.begin()))
        << "shifted by " << shift;
  // A long-lived stream starts over when the game is seeded again, even with the same seed.
  eng::RandomStream kept(5);
  eng::Random::seed(1);
  const int a = kept.range(0, 1000000);
  kept.range(0, 1000000);
  eng::Random::seed(1);
  EXPECT_EQ(kept.range(0, 1000000), a);
}

// The game's own source: a seed replays exactly, and neighbouring seeds play unrelated games
// (no seed's draws are another's shifted by a few draws).
TEST(RandomSeedTest, NeighbouringSeedsGiveUnrelatedDrawsAndEachSeedReplays) {
  auto draws = [](uint64_t seed) {
    eng::Random::seed(seed);
    std::vector<uint64_t> out;
    for (int i = 0; i < 16; ++i) out.push_back(eng::Random::next());
    return out;
  };
  for (uint64_t seed : {0ULL, 1ULL, 71ULL, 73ULL, 53000000370ULL}) {
    SCOPED_TRACE(seed);
    const std::vector<uint64_t> a = draws(seed), b = draws(seed + 1);
    EXPECT_EQ(draws(seed), a);
    for (std::size_t shift = 0; shift < 8; ++shift)
      for (std::size_t i = 0; i + shift < a.size(); ++i) {
        EXPECT_NE(a[i + shift], b[i]) << "shift " << shift;
        EXPECT_NE(b[i + shift], a[i]) << "shift " << shift;
      }
  }
}

TEST_F(AmbientLife, RidersAndBirdsDrawFromTheirOwnStreamAndLeaveTheGamesDrawsAlone) {
  auto gameDrawAfter = [this](bool withLife) {
    SetUp();
    eng::Random::seed(42);
    if (withLife) {
      addRider(vec3(0.f));
      eng::GameObject::create("Bird")->addComponent<BirdMoving>();
    }
    frames(600);
    const uint64_t draw = eng::Random::next();
    TearDown();
    return draw;
  };
  EXPECT_EQ(gameDrawAfter(true), gameDrawAfter(false));
  // And their own draws still follow the seed: the same seed, the same ride.
  auto rideAfter = [this] {
    SetUp();
    eng::Random::seed(7);
    JetRider* r = addRider(vec3(0.f));
    frames(3000);
    const vec3 at = r->transform().position();
    TearDown();
    return at;
  };
  EXPECT_EQ(rideAfter(), rideAfter());
  SetUp();
}

// --- in the scenes ---------------------------------------------------------------------------

using playtest::PlayScene;

TEST_F(PlayScene, EveryGameplaySceneHasJetRidersAndAFlockThatHoldAtTheLevelsEnd) {
  prepareWorking();
  eng::Settings::setInt("Help", 1);
  for (int index = 1; index <= 9; ++index) {
    SCOPED_TRACE("scene " + std::to_string(index));
    eng::Settings::setInt(keys::scene, (index - 1) / 3 + 1);
    loadScene(index);
    std::vector<JetRider*> riders;
    std::vector<BirdMoving*> birds;
    eng::World::get().findObjectsOfType(riders);
    eng::World::get().findObjectsOfType(birds);
    EXPECT_GE(riders.size(), 2u);
    EXPECT_GE(birds.size(), 5u);
    for (JetRider* r : riders)
      EXPECT_NE(r->gameObject()->getComponentInChildren<eng::MeshRenderer>(), nullptr);
    frames(30);
    ui().gameOver = true;
    std::vector<vec3> at;
    for (JetRider* r : riders) at.push_back(r->transform().position());
    frames(30);
    for (std::size_t i = 0; i < riders.size(); ++i) EXPECT_EQ(riders[i]->transform().position(), at[i]);
  }
}

}  // namespace
