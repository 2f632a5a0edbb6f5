// The small ambient motions on fixtures: the pendulum's swing, the two spins, the colour
// probe's texel under the pointer, and the fish's wander; then their places in the scenes.
#include <gtest/gtest.h>

#include <cmath>
#include <glm/gtc/quaternion.hpp>

#include "data/ConnectDBTest.h"
#include "engine/engine.h"
#include "engine/input.h"
#include "engine/physics.h"
#include "engine/random.h"
#include "engine/time.h"
#include "engine/ui.h"
#include "environment/ColorPick.h"
#include "environment/FishMovements.h"
#include "environment/LoadingRotate.h"
#include "environment/MovePendulum.h"
#include "environment/Rotate.h"
#include "tests/play_support.h"

namespace {

using glm::vec3;

class AmbientMotion : public ::testing::Test {
 protected:
  void SetUp() override {
    eng::Engine::reset();
    eng::Random::seed(9);
  }
  void TearDown() override { eng::Engine::reset(); }
  static void frames(int n) { eng::Engine::frames(n); }
  // A fish placed at `at`, wandering up to `maxDist` from there, after its first frame.
  static FishMovements* fishAt(eng::GameObject*& o, vec3 at, float maxDist) {
    o = eng::GameObject::create("Fish");
    o->transform().setPosition(at);
    auto* fish = o->addComponent<FishMovements>();
    fish->maxDist = maxDist;
    frames(1);
    return fish;
  }
  // Signed turn in degrees about the object's z axis from `from` to its rotation now.
  static float rollSince(const eng::Transform& t, const glm::quat& from) {
    const glm::quat d = glm::inverse(from) * t.rotation();
    const vec3 right = d * vec3(1.f, 0.f, 0.f);
    return glm::degrees(std::atan2(right.y, right.x));
  }
};

TEST_F(AmbientMotion, PendulumSwingsTwentyDegreesEachWayInAboutFourPointTwoSeconds) {
  auto* o = eng::GameObject::create("Lamp");
  o->transform().setEulerAngles(vec3(0.f, 30.f, 0.f));
  const glm::quat rest = o->transform().rotation();
  o->addComponent<MovePendulum>();
  frames(1);
  // It starts at the negative side.
  EXPECT_NEAR(rollSince(o->transform(), rest), -20.f, 0.1f);
  float lo = 0.f, hi = 0.f;
  int firstTop = -1;
  for (int i = 1; i <= 600; ++i) {
    frames(1);
    const float roll = rollSince(o->transform(), rest);
    lo = std::min(lo, roll), hi = std::max(hi, roll);
    if (firstTop < 0 && roll > 19.99f) firstTop = i;
    // The swing stays in the plane of the object's own z turn: its heading is kept.
    EXPECT_NEAR(glm::dot(o->transform().forward(), rest * vec3(0.f, 0.f, 1.f)), 1.f, 1e-4f);
  }
  EXPECT_NEAR(lo, -20.f, 0.1f);
  EXPECT_NEAR(hi, 20.f, 0.1f);
  // Half a period (pi / 1.5 s) from one side to the other.
  EXPECT_NEAR(firstTop / 60.f, 3.14159f / 1.5f, 0.1f);
}

TEST_F(AmbientMotion, SpinsTurnAtTheirRatesTheNegativeWay) {
  struct Case {
    const char* what;
    float seconds;
    float expectedTurns;
  };
  auto* loading = eng::GameObject::create("Spinner");
  loading->addComponent<LoadingRotate>();
  auto* prop = eng::GameObject::create("Propeller");
  prop->addComponent<Rotate>();
  // Unwrapped sums of small per-frame turns.
  float loadingTurned = 0.f, propTurned = 0.f;
  glm::quat lq = loading->transform().rotation(), pq = prop->transform().rotation();
  for (int i = 0; i < 120; ++i) {
    frames(1);
    loadingTurned += rollSince(loading->transform(), lq);
    propTurned += rollSince(prop->transform(), pq);
    lq = loading->transform().rotation(), pq = prop->transform().rotation();
  }
  // The first frame's delta is the headless step too, and the loading spinner also turns in
  // its start step: 121 steps of 1/60 s.
  EXPECT_NEAR(loadingTurned / 360.f, -121.f / 120.f, 0.01f);     // one turn in 2 s
  EXPECT_NEAR(propTurned / 360.f, -500.f * 2.f / 360.f, 0.05f);  // ~1.39 turns a second
}

TEST_F(AmbientMotion, ColourProbeReadsTheTexelUnderThePointerFromTheBottomRow) {
  auto sprite = std::make_shared<eng::Sprite>();
  sprite->width = 2, sprite->height = 2;
  sprite->pixels = {255, 0, 0,   255, 0,   255, 0,   255,   // top row: red, green
                    0,   0, 255, 255, 255, 255, 255, 128};  // bottom row: blue, half-clear white
  auto* o = eng::GameObject::create("Probe");
  auto* probe = o->addComponent<ColorPick>();
  probe->mytex = sprite;
  struct Case {
    glm::vec2 pointer;
    eng::Color expected;
  } cases[] = {
      {{0.f, 0.f}, eng::Color(0.f, 0.f, 1.f)},
      {{1.5f, 0.2f}, eng::Color(1.f, 1.f, 1.f, 128 / 255.f)},
      {{0.f, 1.f}, eng::Color(1.f, 0.f, 0.f)},
      {{1.f, 1.f}, eng::Color(0.f, 1.f, 0.f)},
      {{3.f, 2.f}, eng::Color(1.f, 1.f, 1.f, 128 / 255.f)},  // wraps to (1, 0)
      {{-1.f, -1.f}, eng::Color(0.f, 1.f, 0.f)},             // wraps to (1, 1)
  };
  for (const Case& c : cases) {
    eng::Input::injectPointerMove(c.pointer);
    frames(1);
    EXPECT_EQ(probe->pixelColor, c.expected) << c.pointer.x << "," << c.pointer.y;
  }
  // Without a texture it keeps its last reading.
  probe->mytex.reset();
  eng::Input::injectPointerMove({0.f, 1.f});
  frames(1);
  EXPECT_EQ(probe->pixelColor, eng::Color(0.f, 1.f, 0.f));
  eng::Sprite broken;
  broken.width = 4, broken.height = 4;  // no pixels
  EXPECT_EQ(ColorPick::texel(broken, 1, 1), eng::Color::clear);
}

TEST_F(AmbientMotion, FishWandersAtItsStartingHeightAndTurnsToWhereItSwims) {
  eng::GameObject* o = nullptr;
  auto* fish = fishAt(o, vec3(10.f, -0.2f, 5.f), 3.f);
  EXPECT_EQ(fish->startingPoint, vec3(10.f, -0.2f, 5.f));
  int targets = 0;
  vec3 target = fish->rndShift;
  for (int i = 0; i < 6000; ++i) {
    const vec3 before = o->transform().position();
    frames(1);
    const vec3 now = o->transform().position();
    EXPECT_FLOAT_EQ(now.y, -0.2f);
    EXPECT_LE(glm::length(now - before), 1.f / 60.f + 1e-4f);  // a unit a second at most
    EXPECT_LE(glm::length(fish->rndShift - fish->startingPoint), 3.f + 1e-4f);
    EXPECT_FLOAT_EQ(fish->rndShift.y, -0.2f);
    if (fish->rndShift != target) {
      // A new target only once the last one was reached.
      EXPECT_LE(glm::length(before - target), FishMovements::arrival + 1.f / 60.f);
      target = fish->rndShift;
      ++targets;
    }
  }
  EXPECT_GE(targets, 10);
  // Heading: after a stretch towards one target it faces it.
  fish->rndShift = vec3(10.f, -0.2f, 25.f);
  o->transform().setPosition(vec3(10.f, -0.2f, 5.f));
  frames(300);
  const vec3 f = o->transform().forward();
  EXPECT_GT(f.z, 0.95f);
}

TEST_F(AmbientMotion, FishTurnsAsASphericalBlendByTheFrameTimeEachFrameAndFromWhereverItWasTurned) {
  eng::GameObject* o = nullptr;
  auto* fish = fishAt(o, vec3(0.f, -0.1f, 0.f), 40.f);
  // Far targets, so the fish swims straight for the whole stretch; one behind it (a turn of
  // more than a right angle), one to the side, and a shove part way through each.
  for (vec3 target : {vec3(0.f, -0.1f, -30.f), vec3(30.f, -0.1f, 2.f)}) {
    fish->rndShift = target;
    for (int i = 0; i < 240; ++i) {
      if (i == 90) o->transform().setRotation(eng::eulerToQuat(vec3(0.f, 123.f, 0.f)));
      const glm::quat before = o->transform().rotation();
      const vec3 way = glm::normalize(target - o->transform().position());
      frames(1);
      const glm::quat want = glm::slerp(before, eng::lookRotation(way), 1.f / 60.f);
      const glm::quat got = o->transform().rotation();
      ASSERT_NEAR(std::abs(glm::dot(got, want)), 1.f, 1e-6f) << "frame " << i;
    }
  }
}

TEST_F(AmbientMotion, FishBumpingIntoSomethingHeadsOffAlongTheContactNormal) {
  auto* o = eng::GameObject::create("Fish");
  o->transform().setPosition(vec3(0.f, -0.1f, 0.f));
  o->addComponent<eng::SphereCollider>()->radius = 0.3f;
  auto* fish = o->addComponent<FishMovements>();
  fish->maxDist = 4.f;
  frames(1);
  eng::Contact c;
  c.points = {{vec3(0.f), vec3(1.f, 0.f, 0.f)}, {vec3(0.f), glm::normalize(vec3(0.f, 1.f, -1.f))}};
  fish->onContactBegin(c);
  // The last point wins; its target is not offset by the starting point and keeps the height.
  EXPECT_NEAR(fish->rndShift.x, 0.f, 1e-5f);
  EXPECT_NEAR(fish->rndShift.z, -4.f * std::sqrt(0.5f), 1e-4f);
  EXPECT_FLOAT_EQ(fish->rndShift.y, -0.1f);
  // A real bump: a rock in its way.
  auto* rock = eng::GameObject::create("Rock");
  rock->transform().setPosition(vec3(0.5f, -0.1f, 0.f));
  rock->addComponent<eng::SphereCollider>()->radius = 0.5f;
  fish->rndShift = vec3(3.f, -0.1f, 0.f);
  frames(3);
  EXPECT_LT(fish->rndShift.x, 0.f);  // sent back the way it came
}

// --- in the scenes ---------------------------------------------------------------------------

using playtest::PlayScene;

TEST_F(PlayScene, ScenesHaveSwingingBuoysWithRotorsFishAndTheProbeOnlyWhenAsked) {
  for (int probe : {0, 1}) {
    SCOPED_TRACE("ColorProbe " + std::to_string(probe));
    eng::Settings::setInt("ColorProbe", probe);
    start();
    std::vector<MovePendulum*> swings;
    std::vector<Rotate*> rotors;
    std::vector<FishMovements*> fish;
    std::vector<ColorPick*> probes;
    auto& w = eng::World::get();
    w.findObjectsOfType(swings), w.findObjectsOfType(rotors), w.findObjectsOfType(fish);
    w.findObjectsOfType(probes);
    EXPECT_GE(swings.size(), 3u);
    EXPECT_GE(rotors.size(), 3u);
    EXPECT_GE(fish.size(), 6u);
    ASSERT_EQ(probes.size(), static_cast<std::size_t>(probe));
    if (probe) {
      // Over the chart's first cell (early morning's sun) the probe reads that colour.
      eng::Input::injectPointerMove({5.f, probes[0]->mytex->height - 5.f});
      frames(1);
      EXPECT_GT(probes[0]->pixelColor.r, probes[0]->pixelColor.b);
      EXPECT_FALSE(probes[0]->readout->text.empty());
    }
    eng::Engine::reset();
    ConnectDBTest::disconnect();
  }
}

}  // namespace
