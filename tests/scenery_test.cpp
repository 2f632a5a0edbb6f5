// The visible world of a scene per environment: water and sky materials, sun and fog in the
// render settings, solid scenery tagged "Environment" that rays hit, and the menu backdrop.
#include <gtest/gtest.h>

#include <algorithm>

#include "engine/engine.h"
#include "engine/log.h"
#include "engine/physics.h"
#include "engine/render.h"
#include "engine/scene.h"
#include "scenes/Environment.h"

using namespace eng;

namespace {

// Each test builds a scene into the engine's global World and RenderSettings and then reads those
// globals back, so the engine is reset before and after it to keep one scene from leaking into the
// next. Environments 1 to 3 are the valid inputs, 7 is the out-of-range one, and the menu backdrop
// has a builder of its own. Only the ray test runs a frame before it queries; the others look at
// what the builders leave behind at once.
class SceneryTest : public ::testing::Test {
 protected:
  void SetUp() override { Engine::reset(); }
  void TearDown() override { Engine::reset(); }
};

struct Case {
  int environment;
  const char* scenery;  // the name every piece of this environment's big scenery has
};

// SceneryTest already derives from ::testing::Test, so only the parameter interface is added;
// TestWithParam would bring in a second Test base.
class SceneryPerEnvironment : public SceneryTest, public ::testing::WithParamInterface<Case> {};

TEST_P(SceneryPerEnvironment, BuildsWaterSkySunFogAndSolidScenery) {
  const Case c = GetParam();
  EnvironmentScenery s = buildEnvironmentScenery(c.environment);
  ASSERT_TRUE(s.root && s.water && s.sun);
  EXPECT_EQ(RenderSettings::skybox, s.skyMaterial);
  EXPECT_EQ(RenderSettings::sun.get(), s.sun);
  EXPECT_TRUE(RenderSettings::fog);
  EXPECT_GT(RenderSettings::fogDensity, 0.f);
  EXPECT_EQ(s.waterMaterial->shader(), "Water");
  EXPECT_TRUE(s.waterMaterial->hasProperty("_BaseColor"));
  EXPECT_TRUE(s.waterMaterial->hasProperty("_ReflectionColor"));
  EXPECT_TRUE(s.skyMaterial->hasProperty("_Exposure"));
  EXPECT_TRUE(s.skyMaterial->hasProperty("_Tint"));

  std::vector<GameObject*> scenery;
  World::get().findAllWithTag("Environment", scenery);
  ASSERT_GE(scenery.size(), 5u);
  int named = 0;
  for (GameObject* o : scenery) {
    EXPECT_TRUE(o->getComponent<MeshRenderer>()) << o->name << " is not drawn";
    // The comparison adds 0 or 1. Tagged pieces with other names are allowed, but at least four
    // must carry the expected name.
    named += o->name == c.scenery;
  }
  EXPECT_GT(named, 3) << "no " << c.scenery << " in environment " << c.environment;
}

INSTANTIATE_TEST_SUITE_P(Environments, SceneryPerEnvironment,
                         ::testing::Values(Case{1, "Mountain"}, Case{2, "Island"}, Case{3, "Iceberg"}));

TEST_F(SceneryTest, WaterColoursFollowTheEnvironment) {
  // Each call resets the engine, which ends the previous scene. The lambda returns the colour by
  // value, so the three results can still be compared after later resets.
  auto water = [](int env) {
    Engine::reset();
    return buildEnvironmentScenery(env).waterMaterial->getColor("_BaseColor");
  };
  const Color mountain = water(1), island = water(2), snow = water(3);
  EXPECT_GT(island.g, mountain.g + 0.1f) << "island shallows are not brighter turquoise";
  EXPECT_GT(snow.b, snow.g) << "snow water is not steel-blue";
  EXPECT_GT(mountain.g, mountain.r) << "mountain water is not blue-green";
}

TEST_F(SceneryTest, UnknownEnvironmentIsLoggedAndBuildsTheMountains) {
  LogCapture log;
  buildEnvironmentScenery(7);
  EXPECT_TRUE(log.contains("environment 7"));
  EXPECT_TRUE(World::get().find("EnvironmentRoot/Mountain") || World::get().findWithTag("Environment"));
  std::vector<GameObject*> scenery;
  World::get().findAllWithTag("Environment", scenery);
  EXPECT_TRUE(
      std::any_of(scenery.begin(), scenery.end(), [](GameObject* o) { return o->name == "Mountain"; }));
}

TEST_F(SceneryTest, MenuBackdropHasItsOwnCameraUnderTheMenusOwn) {
  EnvironmentScenery s = buildMenuBackdrop();
  ASSERT_TRUE(s.root);
  Camera* cam = Camera::main();
  ASSERT_TRUE(cam);
  // Cameras draw in ascending depth, so a negative depth puts the backdrop first and leaves the
  // menu's picture on top.
  EXPECT_LT(cam->depth, 0.f) << "a camera the menu adds (depth 0) must draw over the backdrop";
  EXPECT_TRUE(World::get().find("MenuBackdrop/BackdropBoat"));
}

class SceneryColliders : public ::testing::TestWithParam<int> {
 protected:
  void SetUp() override { Engine::reset(); }
  void TearDown() override { Engine::reset(); }
};

TEST_P(SceneryColliders, EveryPieceIsSolidAndRaysHitIt) {
  buildEnvironmentScenery(GetParam());
  Engine::frame();
  std::vector<GameObject*> scenery;
  World::get().findAllWithTag("Environment", scenery);
  ASSERT_FALSE(scenery.empty());
  for (GameObject* o : scenery) {
    auto* c = o->getComponent<Collider>();
    ASSERT_TRUE(c) << o->name << " has no collider";
    EXPECT_FALSE(c->isTrigger) << o->name;
  }
  // From the middle of the play area straight at the first piece, along the water.
  const glm::vec3 target = scenery.front()->transform().position();
  const glm::vec3 from(0.f, 0.5f, 0.f);
  glm::vec3 dir = target - from;
  // Dropping the height difference keeps the ray level at 0.5: a target at (300, 40, 400) gives
  // (300, 0, 400), normalized to (0.6, 0, 0.8). Another piece may stand in the way, so the hit is
  // checked by tag and not against the target.
  dir.y = 0.f;
  RaycastHit hit;
  ASSERT_TRUE(Physics::raycast(from, glm::normalize(dir), 2000.f, hit));
  EXPECT_EQ(hit.gameObject()->tag, "Environment");
}

INSTANTIATE_TEST_SUITE_P(Environments, SceneryColliders, ::testing::Values(1, 2, 3));

}  // namespace
