// The visible world of a scene per environment: water and sky materials, sun and fog in the
// render settings, solid scenery tagged "Environment" that rays hit, and the menu backdrop.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "engine/engine.h"
#include "engine/log.h"
#include "engine/physics.h"
#include "engine/render.h"
#include "engine/scene.h"
#include "scenes/Environment.h"
#include "scenes/kit/Models.h"
#include "scenes/parts/ShoreWash.h"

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

// The drawn surface of a piece, in world space, for the rays below.
struct Drawn {
  std::vector<glm::vec3> tris;  // three corners a triangle

  explicit Drawn(const GameObject& o) {
    const auto* r = o.getComponent<MeshRenderer>();
    if (!r || !r->mesh) return;
    const glm::mat4 m = o.transform().localToWorld();
    for (uint32_t i : r->mesh->indices) tris.push_back(glm::vec3(m * glm::vec4(r->mesh->positions[i], 1.f)));
  }
  // Nearest hit of the ray on the drawn triangles, either side.
  bool ray(const glm::vec3& o, const glm::vec3& d, float& t) const {
    t = 1e30f;
    for (std::size_t i = 0; i + 2 < tris.size(); i += 3) {
      const glm::vec3 e1 = tris[i + 1] - tris[i], e2 = tris[i + 2] - tris[i], p = glm::cross(d, e2);
      const float det = glm::dot(e1, p);
      if (std::fabs(det) < 1e-9f) continue;
      const glm::vec3 s = o - tris[i], q = glm::cross(s, e1);
      const float u = glm::dot(s, p) / det, v = glm::dot(d, q) / det, at = glm::dot(e2, q) / det;
      if (u >= 0.f && v >= 0.f && u + v <= 1.f && at >= 0.f) t = std::min(t, at);
    }
    return t < 1e30f;
  }
  // Distance from p to the drawn surface.
  float distance(const glm::vec3& p) const {
    auto toSegment = [](const glm::vec3& x, const glm::vec3& a, const glm::vec3& b) {
      const glm::vec3 ab = b - a;
      const float k = std::clamp(glm::dot(x - a, ab) / std::max(glm::dot(ab, ab), 1e-12f), 0.f, 1.f);
      return glm::length(x - (a + ab * k));
    };
    float best = 1e30f;
    for (std::size_t i = 0; i + 2 < tris.size(); i += 3) {
      const glm::vec3 &a = tris[i], &b = tris[i + 1], &c = tris[i + 2];
      const glm::vec3 n = glm::cross(b - a, c - a);
      const float l = glm::length(n);
      if (l < 1e-9f) continue;
      const glm::vec3 u = n / l;
      const glm::vec3 f = p - u * glm::dot(p - a, u);  // onto the triangle's plane
      const bool in = glm::dot(glm::cross(b - a, f - a), n) >= 0.f &&
                      glm::dot(glm::cross(c - b, f - b), n) >= 0.f &&
                      glm::dot(glm::cross(a - c, f - c), n) >= 0.f;
      best = std::min(best, in ? std::fabs(glm::dot(p - a, u))
                               : std::min({toSegment(p, a, b), toSegment(p, b, c), toSegment(p, c, a)}));
    }
    return best;
  }
};

// Scenery stops the boat and the shots at what the player sees: a ray that meets a drawn
// surface is stopped within half a metre of it, and a ray that passes just outside the drawn
// shape (over an island's top, beside a rock's flank, along a slope half a metre out) goes
// on. Rays at every height and bearing towards each kind of piece, down onto it from above,
// and at and along sampled points of its surface.
TEST_P(SceneryColliders, StopRaysAtTheDrawnSurfaceWithinHalfAMetreAndNowhereElse) {
  buildEnvironmentScenery(GetParam());
  Engine::frame();
  std::vector<GameObject*> scenery;
  World::get().findAllWithTag("Environment", scenery);
  std::vector<std::string> kinds;
  for (GameObject* o : scenery) {
    if (std::find(kinds.begin(), kinds.end(), o->name) != kinds.end()) continue;
    kinds.push_back(o->name);
    SCOPED_TRACE(o->name);
    const auto* c = o->getComponent<Collider>();
    ASSERT_TRUE(c);
    const Drawn drawn(*o);
    ASSERT_FALSE(drawn.tris.empty());
    glm::vec3 lo(1e30f), hi(-1e30f);
    for (const glm::vec3& p : drawn.tris) {
      lo = glm::min(lo, p);
      hi = glm::max(hi, p);
    }
    const glm::vec3 mid = (lo + hi) * 0.5f;
    const float far = glm::length(hi - lo) + 10.f;
    int stopped = 0, passed = 0;
    auto check = [&](const glm::vec3& from, const glm::vec3& dir, float length) {
      float seen;
      const bool meets = drawn.ray(from, dir, seen) && seen <= length;
      RaycastHit hit;
      const bool stops = c->raycast(from, dir, length, hit);
      if (meets) {
        ++stopped;
        ASSERT_TRUE(stops) << "a ray at a drawn surface " << seen << " m on goes through, from " << from.x
                           << "," << from.y << "," << from.z;
        EXPECT_NEAR(hit.distance, seen, 0.5f);
      } else if (stops) {
        EXPECT_LE(drawn.distance(hit.point), 0.5f)
            << "an invisible wall at " << hit.point.x << "," << hit.point.y << "," << hit.point.z;
      } else {
        ++passed;
      }
    };
    // Level rays from every side at heights from the waterline to just over the top.
    for (int b = 0; b < 16; ++b) {
      const float a = glm::radians(22.5f * static_cast<float>(b));
      const glm::vec3 out(std::sin(a), 0.f, std::cos(a));
      for (float y : {0.3f, 0.25f, 0.5f, 0.75f, 0.95f, 1.f})
        for (float side : {-0.4f, 0.f, 0.4f}) {
          const float h = y <= 0.3f ? y : lo.y + (hi.y - lo.y) * y + (y == 1.f ? 0.6f : 0.f);
          const glm::vec3 across(out.z, 0.f, -out.x);
          const glm::vec3 aim = glm::vec3(mid.x, h, mid.z) + across * (side * (hi.x - lo.x) * 0.5f);
          check(aim + out * far, -out, 2.f * far);
        }
    }
    // Straight down onto it.
    for (int i = 0; i <= 12; ++i)
      for (int j = 0; j <= 12; ++j)
        check(glm::vec3(lo.x + (hi.x - lo.x) * i / 12.f, hi.y + 5.f, lo.z + (hi.z - lo.z) * j / 12.f),
              glm::vec3(0.f, -1.f, 0.f), hi.y + 5.f - std::max(lo.y, -0.5f));
    // At sampled surface points from 3 m out, and along the surface 0.6 m out of it.
    const std::size_t count = drawn.tris.size() / 3, every = std::max<std::size_t>(1, count / 150);
    for (std::size_t t = 0; t < count; t += every) {
      const glm::vec3 &a = drawn.tris[3 * t], &b = drawn.tris[3 * t + 1], &cc = drawn.tris[3 * t + 2];
      const glm::vec3 n = glm::cross(b - a, cc - a);
      if (glm::length(n) < 1e-6f) continue;
      const glm::vec3 u = glm::normalize(n), centre = (a + b + cc) / 3.f;
      if (centre.y < -0.5f) continue;  // under the water
      check(centre + u * 3.f, -u, 4.f);
      const glm::vec3 along =
          glm::normalize(glm::cross(u, std::fabs(u.y) < 0.9f ? glm::vec3(0, 1, 0) : glm::vec3(1, 0, 0)));
      check(centre + u * 0.6f - along * 2.f, along, 4.f);
    }
    EXPECT_GT(stopped, 50);
    EXPECT_GT(passed, 20);
  }
  EXPECT_GE(kinds.size(), 2u);
}

// Where the sea meets a piece of scenery a ring of foam lies on the water: its inner edge at
// the drawn shore, its outer edge out in the sea, just over the still surface. All the rings
// are drawn as one see-through mesh that stops nothing: no collider, not scenery.
TEST_P(SceneryColliders, ShoreFoamRingsTheWaterlineAndStopsNothing) {
  EnvironmentScenery s = buildEnvironmentScenery(GetParam());
  Engine::frame();
  std::vector<GameObject*> scenery;
  World::get().findAllWithTag("Environment", scenery);
  ASSERT_FALSE(scenery.empty());
  GameObject* foam = s.root->child("ShoreFoam");
  ASSERT_TRUE(foam);
  EXPECT_NE(foam->tag, "Environment");
  EXPECT_FALSE(foam->getComponent<Collider>());
  const auto* drawnFoam = foam->getComponent<MeshRenderer>();
  ASSERT_TRUE(drawnFoam && drawnFoam->mesh && drawnFoam->sharedMaterial());
  EXPECT_TRUE(drawnFoam->sharedMaterial()->transparent());
  const Bounds all = drawnFoam->worldBounds();
  std::size_t triangles = 0;
  for (GameObject* o : scenery) {
    SCOPED_TRACE(o->name);
    const auto* r = o->getComponent<MeshRenderer>();
    ASSERT_TRUE(r && r->mesh);
    const auto ring = Models::shoreFoam(*r->mesh);
    ASSERT_TRUE(ring) << "no foam round it";
    triangles += ring->triangleCount();
    const Drawn drawn(*o);
    const glm::mat4 m = o->transform().localToWorld();
    const std::size_t count = ring->positions.size() / 2;  // the shore's ring, then the sea's
    ASSERT_GT(count, 8u);
    float innerWorst = 0.f, outerNearest = 1e30f, outerAlpha = 0.f, innerAlpha = 0.f;
    int covered = 0;
    for (std::size_t i = 0; i < count; ++i) {
      const glm::vec3 inner(m * glm::vec4(ring->positions[i], 1.f));
      const glm::vec3 outer(m * glm::vec4(ring->positions[count + i], 1.f));
      EXPECT_NEAR(inner.y, 0.f, 0.3f);
      for (const glm::vec3& p : {inner, outer})
        ASSERT_TRUE(glm::all(glm::greaterThanEqual(p, all.min - 1e-2f)) &&
                    glm::all(glm::lessThanEqual(p, all.max + 1e-2f)))
            << "its ring is not in the drawn foam";
      innerWorst = std::max(innerWorst, drawn.distance(inner));
      // Open water under the sea's edge of the ring: nothing drawn from 3 m over it down to
      // half a metre under the surface.
      float hit;
      if (drawn.ray(glm::vec3(outer.x, 3.f, outer.z), glm::vec3(0.f, -1.f, 0.f), hit) && hit < 3.5f)
        ++covered;
      outerNearest =
          std::min(outerNearest, glm::length(glm::vec2(outer.x, outer.z) - glm::vec2(inner.x, inner.z)));
      innerAlpha += ring->colours[i].a / static_cast<float>(count);
      outerAlpha = std::max(outerAlpha, ring->colours[count + i].a);
    }
    const float scale = glm::length(glm::vec3(m[0]));  // metres a model unit
    // (under a cliff that leans out over the water the shore is a little further in)
    EXPECT_LT(innerWorst, 2.f * scale) << "the foam's inner edge strays from the shore";
    EXPECT_EQ(covered, 0) << "the foam's outer edge lies under the land";
    EXPECT_GT(outerNearest, 2.f * scale) << "the foam is no band: its edges meet";
    EXPECT_GT(innerAlpha, 0.5f) << "no white foam at the shore";
    EXPECT_LT(outerAlpha, 0.05f) << "the foam does not fade out";
  }
  EXPECT_EQ(drawnFoam->mesh->triangleCount(), triangles) << "the drawn foam is not every piece's ring";

  // It washes up and draws back: its own material's strength rises and falls over a wash,
  // never beyond the foam's full strength, and the shared foam material stays as it was.
  auto* wash = foam->getComponent<ShoreWash>();
  ASSERT_TRUE(wash);
  const float rest = Models::foamMaterial()->color().a;
  float lowest = 1e9f, highest = -1e9f;
  const int steps = static_cast<int>(wash->seconds * 60.f) + 10;
  for (int i = 0; i < steps; ++i) {
    Engine::frame();
    const float a = foam->getComponent<MeshRenderer>()->material()->color().a;
    lowest = std::min(lowest, a);
    highest = std::max(highest, a);
  }
  EXPECT_LE(highest, rest + 1e-4f);
  EXPECT_GT(highest, rest * 0.95f) << "the foam never comes up to its full strength";
  EXPECT_LT(lowest, rest * (wash->low + 0.1f)) << "the foam never draws back";
  EXPECT_GE(lowest, rest * wash->low - 1e-4f);
  EXPECT_EQ(Models::foamMaterial()->color().a, rest);
}

}  // namespace

namespace {

// The boat's hull box driven at each island, rock and iceberg touches it at the drawn shore,
// not metres out in the water: the contact begins within half a metre of the drawn surface.
TEST(SceneryBoatStop, TheHullBoxTouchesTheSceneryAtItsDrawnShore) {
  for (int env : {1, 2, 3}) {
    Engine::reset();
    buildEnvironmentScenery(env);
    Engine::frame();
    std::vector<GameObject*> scenery;
    World::get().findAllWithTag("Environment", scenery);
    for (GameObject* piece : scenery) {
      if (piece->name == "Mountain") continue;
      SCOPED_TRACE(piece->name + " in environment " + std::to_string(env));
      const Drawn drawn(*piece);
      const glm::vec3 centre = piece->transform().position();
      auto* hull = GameObject::create("Hull");
      const glm::vec3 half(1.3f, 0.8f, 3.f);
      auto* box = hull->addComponent<BoxCollider>();
      box->size = half * 2.f;
      box->isTrigger = true;
      // From open water on a bearing where nothing else is near, straight at the centre
      // (the hull keeps facing along z; the approach is along x or z).
      float reach = 0.f;
      for (std::size_t i = 0; i < drawn.tris.size(); ++i)
        reach =
            std::max(reach, glm::length(glm::vec2(drawn.tris[i].x - centre.x, drawn.tris[i].z - centre.z)));
      const glm::vec3 ways[] = {{0, 0, 1}, {0, 0, -1}, {1, 0, 0}, {-1, 0, 0}};
      glm::vec3 way(0.f), at(0.f);
      for (const glm::vec3& w : ways) {
        at = centre + glm::vec3(0.f, 0.8f, 0.f) + w * (reach + 6.f);
        hull->transform().setPosition(at);
        Engine::frames(2);
        if (Physics::contactPairCount() == 0) {
          way = w;
          break;
        }
      }
      ASSERT_NE(glm::length(way), 0.f) << "no clear water round it";
      for (int i = 0; i < 1200 && Physics::contactPairCount() == 0; ++i) {
        at -= way * 0.1f;
        hull->transform().setPosition(at);
        Engine::frames(2);
      }
      ASSERT_GT(Physics::contactPairCount(), 0u) << "the hull went through";
      // The hull's nearest point to the drawn surface at the moment of contact.
      float nearest = 1e30f;
      for (int x = -4; x <= 4; ++x)
        for (int y = -2; y <= 2; ++y)
          for (int z = -6; z <= 6; ++z)
            if (std::abs(x) == 4 || std::abs(y) == 2 || std::abs(z) == 6)
              nearest = std::min(nearest, drawn.distance(at + half * glm::vec3(x / 4.f, y / 2.f, z / 6.f)));
      EXPECT_LE(nearest, 0.6f) << "touched " << nearest << " m off the drawn shore";
      World::get().destroy(hull);
      Engine::frames(2);
    }
  }
  Engine::reset();
}

}  // namespace
