// Scenery stops boats: every object tagged "Environment" has a solid collider, and a ray from
// open water towards a piece of scenery hits it.
#include <gtest/gtest.h>

#include "engine/engine.h"
#include "engine/physics.h"
#include "engine/scene.h"
#include "scenes/Environment.h"

using namespace eng;

namespace {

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
  dir.y = 0.f;
  RaycastHit hit;
  ASSERT_TRUE(Physics::raycast(from, glm::normalize(dir), 2000.f, hit));
  EXPECT_EQ(hit.gameObject()->tag, "Environment");
}

INSTANTIATE_TEST_SUITE_P(Environments, SceneryColliders, ::testing::Values(1, 2, 3));

}  // namespace
