// The game's procedural models: valid meshes, shark sizes by kind, the jaw that opens, the
// boat's wake anchor at the stern.
#include "scenes/kit/Models.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <string>
#include <tuple>

#include "engine/engine.h"
#include "engine/mesh.h"
#include "engine/render.h"
#include "engine/scene.h"
#include "tests/mesh_checks.h"

using namespace eng;

namespace {

class ModelsTest : public ::testing::Test {
 protected:
  void SetUp() override { Engine::reset(); }
  void TearDown() override { Engine::reset(); }
};

TEST_F(ModelsTest, EveryMeshIsValidLitAndShared) {
  const std::vector<std::shared_ptr<Mesh>> meshes = {Models::sharkBody(Models::SharkKind::Blue),
                                                     Models::sharkJaw(Models::SharkKind::White),
                                                     Models::boat(),
                                                     Models::hero(Models::Weapon::Rifle),
                                                     Models::hero(Models::Weapon::Spear),
                                                     Models::hero(Models::Weapon::Bow),
                                                     Models::bird(),
                                                     Models::jetSki(),
                                                     Models::treasureBox(),
                                                     Models::rock(2),
                                                     Models::mountain(3),
                                                     Models::island(),
                                                     Models::palm(),
                                                     Models::beach(200.f, 40.f),
                                                     Models::iceberg(1),
                                                     Models::waterGrid(100.f, 10)};
  for (const auto& m : meshes) {
    ASSERT_TRUE(m);
    std::string why;
    EXPECT_TRUE(m->valid(&why)) << m->name << ": " << why;
    EXPECT_GT(m->triangleCount(), 0u) << m->name;
    EXPECT_EQ(m->normals.size(), m->positions.size()) << m->name;
    // The renderer culls the back faces of closed meshes: only the open sea is drawn whole.
    EXPECT_EQ(m->closed, m->name != "WaterGrid") << m->name;
    if (m->closed) {
      EXPECT_TRUE(edgesPairUp(*m)) << m->name << " has an open or inside-out part";
    }
    // Each stand-in is simpler than the mesh above it, for a smaller size, and closed.
    for (const Mesh* above = m.get(); above->coarse; above = above->coarse.get()) {
      const Mesh& in = *above->coarse;
      EXPECT_LT(in.triangleCount(), above->triangleCount()) << m->name;
      EXPECT_TRUE(in.closed && edgesPairUp(in)) << m->name << "'s stand-in";
      if (in.coarse) {
        EXPECT_LT(in.coarseBelow, above->coarseBelow) << m->name;
      }
    }
  }
  // The movers far out on the water and in the sky have a near and a far stand-in.
  for (const auto& m : {Models::jetSki(), Models::bird()}) {
    ASSERT_TRUE(m->coarse && m->coarse->coarse) << m->name;
    EXPECT_LT(m->coarse->coarse->triangleCount() * 2, m->triangleCount()) << m->name;
  }
  EXPECT_EQ(Models::boat(), Models::boat()) << "each model is built once and shared";
  EXPECT_NE(Models::hero(Models::Weapon::Rifle), Models::hero(Models::Weapon::Bow));
  EXPECT_EQ(Models::waterGrid(100.f, 10)->triangleCount(), 200u);
  // A fine middle with widening rows keeps the size and the middle's spacing with fewer quads.
  auto sheet = Models::waterGrid(1000.f, 100, 100.f);
  EXPECT_NEAR(sheet->bounds().size().x, 1000.f, 1e-3f);
  EXPECT_LT(sheet->triangleCount(), 200u * 100u / 4u);
  int middle = 0;
  for (const auto& p : sheet->positions) middle += std::abs(p.x) < 100.f && std::abs(p.z) < 100.f;
  EXPECT_GE(middle, 19 * 19) << "the middle lost its 10 m spacing";
}

// The faces of a mesh whose middle and facing pass `where`, and their mean colour.
struct FaceColours {
  int count = 0;
  glm::vec3 mean{0.f};
};
template <class Where>
FaceColours facesWhere(const Mesh& m, Where where) {
  FaceColours f;
  for (std::size_t t = 0; t + 2 < m.indices.size(); t += 3) {
    const glm::vec3 a = m.positions[m.indices[t]], b = m.positions[m.indices[t + 1]],
                    c = m.positions[m.indices[t + 2]];
    const glm::vec3 n = glm::normalize(glm::cross(b - a, c - a)), centre = (a + b + c) / 3.f;
    if (!where(centre, n)) continue;
    ++f.count;
    f.mean += glm::vec3(m.colours[m.indices[t]]);
  }
  if (f.count) f.mean /= static_cast<float>(f.count);
  return f;
}

// The scenery is painted by where a face is and which way it faces: an island's beach is
// sand and its crown grass, a mountain is dark at the water and white at the top, and an
// iceberg is bluer at its waterline than on its snowy top.
TEST_F(ModelsTest, SceneryIsPaintedByHeightAndSlope) {
  const Mesh& island = *Models::island();
  const auto beach = facesWhere(island, [](glm::vec3 c, glm::vec3 n) {
    return c.y > 0.f && c.y < 0.9f && n.y > 0.2f && glm::length(glm::vec2(c.x, c.z)) > 9.f;
  });
  const auto crown = facesWhere(island, [](glm::vec3 c, glm::vec3 n) {
    return c.y > 2.2f && c.y < 3.5f && n.y > 0.8f && glm::length(glm::vec2(c.x, c.z)) < 5.f;
  });
  ASSERT_GT(beach.count, 10);
  ASSERT_GT(crown.count, 5);
  EXPECT_GT(beach.mean.r, beach.mean.b + 0.2f) << "the beach is not sand";
  EXPECT_GT(crown.mean.g, crown.mean.r + 0.15f) << "the crown is not grass";
  EXPECT_GT(crown.mean.g, crown.mean.b + 0.15f) << "the crown is not grass";

  // The story's bay: wet sand at the water in front, a dry beach, grass on the rise behind,
  // foam along its waterline, and its ground height where palms are planted.
  {
    const std::shared_ptr<Mesh> bayMesh = Models::beach(200.f, 40.f);  // made fresh, not shared
    const Mesh& bay = *bayMesh;
    EXPECT_NEAR(bay.bounds().max.x, 200.f, 8.f);
    EXPECT_NEAR(bay.bounds().max.z, 40.f, 3.f);
    const auto front = facesWhere(bay, [](glm::vec3 c, glm::vec3 n) {
      return c.y > 0.f && c.y < 0.6f && n.y > 0.3f && std::abs(c.x) < 60.f && c.z > 20.f;
    });
    const auto rise = facesWhere(
        bay, [](glm::vec3 c, glm::vec3 n) { return c.y > 1.4f && n.y > 0.8f && std::abs(c.x) < 60.f; });
    ASSERT_GT(front.count, 2);
    ASSERT_GT(rise.count, 2);
    EXPECT_GT(front.mean.r, front.mean.b + 0.2f) << "the bay's front is not sand";
    EXPECT_GT(rise.mean.g, rise.mean.r + 0.15f) << "the rise is not grass";
    const float middle = Models::groundHeight(bay, 0.f, 0.f, -9.f);
    EXPECT_GT(middle, 1.4f);
    EXPECT_LT(Models::groundHeight(bay, 0.f, 39.f, -9.f), 0.4f) << "the front is not at the water";
    EXPECT_EQ(Models::groundHeight(bay, 0.f, 60.f, -9.f), -9.f) << "out in the sea there is no ground";
    const auto foam = Models::shoreFoam(bay);
    ASSERT_TRUE(foam);
    EXPECT_GT(foam->bounds().max.z, 38.f) << "no foam along the bay's front";
  }

  for (int v = 0; v < 4; ++v) {
    SCOPED_TRACE("mountain " + std::to_string(v));
    const Mesh& mountain = *Models::mountain(v);
    const float top = mountain.bounds().max.y;
    const auto peak = facesWhere(mountain, [top](glm::vec3 c, glm::vec3) { return c.y > top * 0.85f; });
    const auto foot = facesWhere(mountain, [](glm::vec3 c, glm::vec3) { return c.y > 0.f && c.y < 0.6f; });
    ASSERT_GT(peak.count, 3);
    ASSERT_GT(foot.count, 3);
    EXPECT_GT(std::min({peak.mean.r, peak.mean.g, peak.mean.b}), 0.75f) << "no snow on the top";
    EXPECT_LT(foot.mean.r + foot.mean.g + foot.mean.b, 1.f) << "the foot is not dark wet rock";
    // The snowbound one has the same shape, and snow far down its slopes.
    const Mesh& snowbound = *Models::mountain(v + 4);
    EXPECT_EQ(snowbound.positions, mountain.positions);
    auto white = [](const Mesh& m) {
      return facesWhere(m,
                        [&m](glm::vec3 c, glm::vec3) {
                          return c.y > m.bounds().max.y * 0.2f && c.y < m.bounds().max.y * 0.5f;
                        })
          .mean;
    };
    EXPECT_GT(glm::dot(white(snowbound), glm::vec3(1.f)), glm::dot(white(mountain), glm::vec3(1.f)) + 0.3f)
        << "no snow down the snowbound slopes";
  }

  for (int v = 0; v < 3; ++v) {
    SCOPED_TRACE("iceberg " + std::to_string(v));
    const Mesh& berg = *Models::iceberg(v);
    const float top = berg.bounds().max.y;
    const auto waterline = facesWhere(berg, [](glm::vec3 c, glm::vec3) { return c.y > 0.f && c.y < 0.9f; });
    const auto snow =
        facesWhere(berg, [top](glm::vec3 c, glm::vec3 n) { return c.y > top * 0.5f && n.y > 0.6f; });
    ASSERT_GT(waterline.count, 3);
    ASSERT_GT(snow.count, 1);
    EXPECT_GT(waterline.mean.b - waterline.mean.r, snow.mean.b - snow.mean.r + 0.2f)
        << "the waterline is not the thin blue ice";
  }
  // Land is matte and ice glows at its edges; both sink into the haze far off.
  EXPECT_GT(Models::iceMaterial()->getColor("_EdgeColor", Color::clear).a, 0.f);
  EXPECT_GT(Models::sceneryMaterial()->getFloat("_Haze"), 0.f);
  EXPECT_GT(Models::iceMaterial()->getFloat("_Haze"), 0.f);
}

TEST_F(ModelsTest, SharksGrowFromBlueToBlackToWhite) {
  const Models::SharkKind kinds[3] = {Models::SharkKind::Blue, Models::SharkKind::Black,
                                      Models::SharkKind::White};
  float previous = 0.f;
  for (auto k : kinds) {
    const float length = Models::sharkBody(k)->bounds().size().z;
    EXPECT_NEAR(length, Models::sharkLength(k), 0.15f * Models::sharkLength(k));
    EXPECT_GT(length, previous * 1.15f);
    previous = length;
  }
  EXPECT_NE(Models::sharkMaterial(Models::SharkKind::White)->shader(),
            Models::sharkMaterial(Models::SharkKind::Blue)->shader())
      << "the white shark's sheen needs the specular role";
}

TEST_F(ModelsTest, JawOpensDownwardAndClamps) {
  auto* root = GameObject::create("Shark");
  Models::SharkParts parts = Models::addShark(root, Models::SharkKind::Black);
  ASSERT_TRUE(parts.body && parts.jaw);
  EXPECT_EQ(parts.jaw->parent(), parts.body);
  ASSERT_TRUE(parts.jaw->getComponent<MeshRenderer>());
  EXPECT_NEAR(parts.jaw->transform().forward().y, 0.f, 1e-4f);
  Models::setJawOpen(parts.jaw, 1.f);
  const float open = parts.jaw->transform().forward().y;
  EXPECT_LT(open, -0.3f) << "an open jaw points down and forward";
  Models::setJawOpen(parts.jaw, 7.f);
  EXPECT_NEAR(parts.jaw->transform().forward().y, open, 1e-4f);
  Models::setJawOpen(parts.jaw, -1.f);
  EXPECT_NEAR(parts.jaw->transform().forward().y, 0.f, 1e-4f);
  Models::setJawOpen(nullptr, 1.f);  // nothing to open: no crash
}

TEST_F(ModelsTest, BoatWakeAnchorSitsAtTheSternOnTheWater) {
  auto* root = GameObject::create("Boat");
  Models::BoatParts parts = Models::addBoat(root);
  ASSERT_TRUE(parts.hull && parts.wakeAnchor);
  const Bounds& hull = Models::boat()->bounds();
  const glm::vec3 anchor = parts.wakeAnchor->transform().localPosition;
  EXPECT_NEAR(anchor.y, 0.f, 1e-4f);
  EXPECT_LT(anchor.z, hull.min.z + 0.5f);
  EXPECT_GT(hull.max.z, 2.f) << "the bow points forward (+z)";
}

}  // namespace
