// The render model: camera rays and projections, the main camera, materials and their
// copies, particle effects, render settings and the procedural meshes.
#include "engine/render.h"

#include <gtest/gtest.h>

#include <cmath>
#include <glm/geometric.hpp>
#include <glm/gtc/matrix_transform.hpp>
#include <limits>
#include <map>
#include <set>
#include <tuple>

#include "engine/backend/headless/HeadlessBackend.h"
#include "engine/engine.h"
#include "engine/log.h"
#include "engine/mesh.h"
#include "engine/scene.h"
#include "engine/time.h"
#include "engine/ui.h"

using namespace eng;

namespace {

class RenderTest : public ::testing::Test {
 protected:
  void SetUp() override {
    Engine::reset();
    RenderSettings::reset();
    Engine::setBackend(std::make_unique<HeadlessBackend>(60.0));
  }
  void TearDown() override {
    Engine::reset();
    RenderSettings::reset();
  }
  static Camera* camera(const std::string& name, glm::vec3 pos, glm::vec3 euler) {
    auto* o = GameObject::create(name);
    o->transform().setPosition(pos);
    o->transform().setEulerAngles(euler);
    return o->addComponent<Camera>();
  }
};

void expectNear(glm::vec3 a, glm::vec3 b, float eps, const std::string& what) {
  EXPECT_NEAR(a.x, b.x, eps) << what;
  EXPECT_NEAR(a.y, b.y, eps) << what;
  EXPECT_NEAR(a.z, b.z, eps) << what;
}

// ---------------------------------------------------------------------------------------
// Cameras

TEST_F(RenderTest, ARayThroughTheScreenCentrePointsAlongTheCameraForward) {
  const struct {
    glm::vec3 pos, euler;
  } cases[] = {{{0, 0, 0}, {0, 0, 0}},
               {{3, 2, -5}, {0, 90, 0}},
               {{0, 10, 0}, {45, 0, 0}},
               {{-1, 4, 7}, {20, 215, 10}},
               {{0, 0, 0}, {-80, 30, 0}}};
  const glm::vec2 centre = UI::canvasSize() * 0.5f;
  for (const auto& c : cases) {
    Camera* cam = camera("cam", c.pos, c.euler);
    const std::string what = "euler " + std::to_string(c.euler.x) + "," + std::to_string(c.euler.y);
    const Ray ray = cam->screenPointToRay(centre);
    expectNear(ray.direction, cam->transform().forward(), 1e-5f, what);
    expectNear(ray.origin, c.pos + cam->transform().forward() * cam->nearClipPlane, 1e-4f, what);
  }
}

TEST_F(RenderTest, RaysSpanTheFieldOfViewAndWorldToScreenInvertsThem) {
  Camera* cam = camera("cam", {1, 2, 3}, {10, 30, 0});
  cam->fieldOfView = 50.f;
  const glm::vec2 size = UI::canvasSize();
  // The top edge's centre is half the vertical field of view above the forward.
  const Ray top = cam->screenPointToRay({size.x * 0.5f, size.y});
  const float angle = glm::degrees(std::acos(glm::dot(top.direction, cam->transform().forward())));
  EXPECT_NEAR(angle, 25.f, 1e-3f);
  EXPECT_GT(glm::dot(top.direction, cam->transform().up()), 0.f);
  // Right of the centre is to the camera's right.
  EXPECT_GT(glm::dot(cam->screenPointToRay({size.x, size.y * 0.5f}).direction, cam->transform().right()),
            0.f);
  for (glm::vec2 p : {glm::vec2(100, 80), glm::vec2(1200, 650), glm::vec2(640, 360)}) {
    const Ray r = cam->screenPointToRay(p);
    const glm::vec3 s = cam->worldToScreenPoint(r.at(40.f));
    EXPECT_NEAR(s.x, p.x, 1e-2f);
    EXPECT_NEAR(s.y, p.y, 1e-2f);
    EXPECT_GT(s.z, 0.f);
  }
  EXPECT_LT(cam->worldToScreenPoint(glm::vec3(1, 2, 3) - cam->transform().forward() * 5.f).z, 0.f);
  // The GL matrices agree: a point ahead projects inside the clip volume at the same spot.
  const glm::vec3 ahead = cam->screenPointToRay({1000, 200}).at(30.f);
  const glm::vec4 clip = cam->projectionMatrix() * cam->viewMatrix() * glm::vec4(ahead, 1.f);
  EXPECT_NEAR((clip.x / clip.w + 1.f) * 0.5f * size.x, 1000.f, 0.05f);
  EXPECT_NEAR((clip.y / clip.w + 1.f) * 0.5f * size.y, 200.f, 0.05f);
  EXPECT_LT(std::abs(clip.z / clip.w), 1.f);
}

TEST_F(RenderTest, MainIsTheEnabledMainCameraTagElseTheLowestDepthEnabledOne) {
  EXPECT_EQ(Camera::main(), nullptr);
  Camera* sky = camera("sky", {}, {});
  sky->depth = -1.f;
  Camera* boat = camera("boat", {}, {});
  boat->depth = 2.f;
  EXPECT_EQ(Camera::main(), sky);
  Camera* tagged = camera("tagged", {}, {});
  tagged->depth = 5.f;
  tagged->gameObject()->tag = "MainCamera";
  EXPECT_EQ(Camera::main(), tagged);
  tagged->setEnabled(false);
  EXPECT_EQ(Camera::main(), sky);
  sky->gameObject()->setActive(false);
  EXPECT_EQ(Camera::main(), boat);
  std::vector<Camera*> order;
  tagged->setEnabled(true);
  sky->gameObject()->setActive(true);
  Camera::enabledByDepth(order);
  EXPECT_EQ(order, (std::vector<Camera*>{sky, boat, tagged}));
}

// ---------------------------------------------------------------------------------------
// Materials and settings

TEST_F(RenderTest, MaterialPropertiesByNameAndById) {
  Material m("Skybox", "sky");
  EXPECT_FALSE(m.hasProperty("_Exposure"));
  EXPECT_EQ(m.getFloat("_Exposure", 7.f), 7.f);
  m.setFloat("_Exposure", 1.3f);
  m.setColor("_Tint", Color(0.5f, 0.4f, 0.3f, 1.f));
  m.setFloat("_Exposure", 0.8f);  // overwrite, not a second entry
  EXPECT_TRUE(m.hasProperty("_Exposure"));
  EXPECT_TRUE(m.hasProperty(Material::propertyId("_Tint")));
  EXPECT_EQ(m.getFloat(Material::propertyId("_Exposure")), 0.8f);
  EXPECT_EQ(m.getColor("_Tint"), Color(0.5f, 0.4f, 0.3f, 1.f));
  EXPECT_EQ(m.floats().size(), 1u);
  EXPECT_EQ(Material::propertyName(Material::propertyId("_Tint")), "_Tint");
  m.setColor(Color::red);
  EXPECT_EQ(m.getColor("_Color"), Color::red);
}

TEST_F(RenderTest, ShaderSwapsByNameAndAnUnknownNameKeepsTheOldOneWithALogLine) {
  LogCapture log;
  Material m("Standard", "player");
  EXPECT_TRUE(m.setShader("Mobile/Bumped Diffuse"));
  EXPECT_EQ(m.shader(), "Mobile/Bumped Diffuse");
  EXPECT_FALSE(m.setShader("No/Such Shader"));
  EXPECT_EQ(m.shader(), "Mobile/Bumped Diffuse");
  EXPECT_TRUE(log.contains("unknown shader 'No/Such Shader'"));
}

TEST_F(RenderTest, EachShaderNameHasOneIdAndTheRoleItDrawsIn) {
  const std::pair<const char*, RenderRole> cases[] = {
      {"Standard", RenderRole::Lit},
      {"Specular", RenderRole::Specular},
      {"Mobile/Bumped Specular", RenderRole::Specular},
      {"Mobile/Bumped Diffuse", RenderRole::Diffuse},
      {"Unlit", RenderRole::Unlit},
      {"Unlit/Transparent", RenderRole::Unlit},
      {"Particles", RenderRole::Unlit},
      {"Water", RenderRole::Water},
      {"Skybox", RenderRole::Sky},
  };
  Material m("Standard");
  for (const auto& [name, role] : cases) {
    const ShaderId id = Shader::id(name);
    ASSERT_GE(id, 0) << name;
    EXPECT_EQ(Shader::name(id), name);
    EXPECT_EQ(Material(name).role(), role) << name;
    EXPECT_TRUE(m.setShader(name));
    EXPECT_EQ(m.shaderId(), id) << name;
    EXPECT_EQ(m.role(), role) << name;
  }
  EXPECT_EQ(Shader::id("No/Such Shader"), -1);
  EXPECT_FALSE(m.setShader("No/Such Shader"));
  EXPECT_EQ(m.role(), RenderRole::Sky) << "a refused swap keeps the role";
  Shader::add("Toon", RenderRole::Unlit);
  EXPECT_EQ(Material("Toon").role(), RenderRole::Unlit);
  EXPECT_EQ(Material("No/Such Shader").role(), RenderRole::Lit) << "drawn as Standard";
}

TEST_F(RenderTest, ARenderersOwnMaterialCopyLeavesTheSharedOneAlone) {
  auto shared = std::make_shared<Material>("Water", "water");
  shared->setColor("_BaseColor", Color::blue);
  auto* a = GameObject::create("a")->addComponent<MeshRenderer>();
  auto* b = GameObject::create("b")->addComponent<MeshRenderer>();
  a->setSharedMaterial(shared);
  b->setSharedMaterial(shared);
  Material* own = a->material();
  own->setColor("_BaseColor", Color::green);
  EXPECT_EQ(a->material(), own);  // the same copy on later calls
  EXPECT_EQ(shared->getColor("_BaseColor"), Color::blue);
  EXPECT_EQ(b->sharedMaterial()->getColor("_BaseColor"), Color::blue);
  EXPECT_EQ(a->sharedMaterial()->getColor("_BaseColor"), Color::green);
  a->setSharedMaterial(shared);
  EXPECT_EQ(a->material()->getColor("_BaseColor"), Color::blue);  // a fresh copy of the shared one
}

TEST_F(RenderTest, RenderSettingsResetToAFreshScene) {
  RenderSettings::skybox = std::make_shared<Material>("Skybox");
  RenderSettings::fog = true;
  RenderSettings::fogDensity = 0.002f;
  RenderSettings::sun = GameObject::create("sun")->addComponent<Light>();
  RenderSettings::reset();
  EXPECT_EQ(RenderSettings::skybox, nullptr);
  EXPECT_FALSE(RenderSettings::fog);
  EXPECT_FALSE(RenderSettings::sun);
}

// ---------------------------------------------------------------------------------------
// Particles

TEST_F(RenderTest, AParticleEffectPlaysStopsAndFinishes) {
  auto* ps = GameObject::create("splash")->addComponent<ParticleSystem>(ParticleKind::Splash);
  Engine::frame();
  EXPECT_FALSE(ps->isPlaying());
  EXPECT_EQ(ps->particleCount(), 0);
  ps->play();
  EXPECT_TRUE(ps->isPlaying());
  EXPECT_EQ(ps->particleCount(), ps->burstCount);
  Engine::frames(30);
  EXPECT_TRUE(ps->isPlaying());  // splash still in the air
  EXPECT_GT(ps->particleCount(), 0);
  Engine::frames(180);  // past its duration and every particle's lifetime
  EXPECT_FALSE(ps->isPlaying());
  EXPECT_EQ(ps->particleCount(), 0);

  auto* rain = GameObject::create("rain")->addComponent<ParticleSystem>(ParticleKind::Rain);
  rain->play();
  Engine::frames(120);
  EXPECT_TRUE(rain->isPlaying());  // looping
  EXPECT_GT(rain->particleCount(), 0);
  rain->stop();
  EXPECT_FALSE(rain->isPlaying());
  EXPECT_FALSE(rain->isEmitting());
  Engine::frames(120);
  EXPECT_EQ(rain->particleCount(), 0);
}

TEST_F(RenderTest, ParticleCountStaysWithinCapacityAndMaxParticles) {
  auto* ps = GameObject::create("storm")->addComponent<ParticleSystem>(ParticleKind::Rain);
  ps->emissionRate = 100000.f;
  ps->startLifetime = 10.f;
  ps->play();
  ps->emit(10 * ParticleSystem::capacity);
  int peak = 0;
  for (int i = 0; i < 60; ++i) {
    Engine::frame();
    peak = std::max(peak, ps->particleCount());
  }
  EXPECT_EQ(peak, ParticleSystem::capacity);
  ps->maxParticles = 10;
  ps->clear();
  Engine::frames(5);
  EXPECT_EQ(ps->particleCount(), 10);
  ps->maxParticles = 100000;  // more than the capacity
  Engine::frames(5);
  EXPECT_EQ(ps->particleCount(), ParticleSystem::capacity);
}

TEST_F(RenderTest, AnyEmissionRateOrBurstCostsAtMostOneFullEffectPerFrame) {
  // A rate of 1e10 once hung the frame loop: its per-frame debt was too big for a float to
  // count down. NaN and infinity emit nothing rather than poisoning the effect.
  const std::pair<float, int> cases[] = {{1e10f, ParticleSystem::capacity},
                                         {std::numeric_limits<float>::infinity(), 0},
                                         {std::numeric_limits<float>::quiet_NaN(), 0}};
  for (auto [rate, expected] : cases) {
    SCOPED_TRACE(rate);
    auto* ps = GameObject::create("storm")->addComponent<ParticleSystem>(ParticleKind::Rain);
    ps->emissionRate = rate;
    ps->startLifetime = 10.f;
    ps->play();
    Engine::frames(3);
    EXPECT_EQ(ps->particleCount(), expected);
    ps->emissionRate = 60.f;  // a sane rate afterwards still emits
    ps->clear();
    Engine::frames(10);
    EXPECT_GT(ps->particleCount(), 0);
  }
  auto* burst = GameObject::create("burst")->addComponent<ParticleSystem>(ParticleKind::Splash);
  burst->burstCount = std::numeric_limits<int>::max();
  burst->play();
  EXPECT_EQ(burst->particleCount(), ParticleSystem::capacity);
}

TEST_F(RenderTest, ParticlesMoveOnlyWhileActiveInGameTimeAndDeactivationClearsThem) {
  auto* o = GameObject::create("smoke");
  auto* ps = o->addComponent<ParticleSystem>(ParticleKind::Smoke);
  ps->play();
  ps->emit(5);
  Engine::frame();
  const glm::vec3 before = ps->particle(0).position;
  Time::setTimeScale(0.f);
  Engine::frames(10);
  EXPECT_EQ(ps->particle(0).position, before);
  Time::setTimeScale(1.f);
  Engine::frame();
  EXPECT_NE(ps->particle(0).position, before);
  o->setActive(false);
  EXPECT_EQ(ps->particleCount(), 0);
  EXPECT_FALSE(ps->isPlaying());
  ps->play();  // hidden: nothing plays
  EXPECT_FALSE(ps->isPlaying());
  EXPECT_EQ(ps->particleCount(), 0);
  ps->playOnAwake = true;
  o->setActive(true);
  Engine::frame();
  EXPECT_TRUE(ps->isPlaying());
}

// ---------------------------------------------------------------------------------------
// Meshes

using Key = std::tuple<long, long, long>;
Key key(glm::vec3 p) { return {std::lround(p.x * 1e4f), std::lround(p.y * 1e4f), std::lround(p.z * 1e4f)}; }

// Every edge is shared by exactly two triangles running it in opposite directions: a closed,
// consistently wound surface. With `sheets` 2, two surfaces may lie on each other back to
// back (a flattened part's two faces): an edge then runs as often one way as the other, at
// most twice.
bool watertight(const Mesh& m, int sheets = 1) {
  std::map<std::pair<Key, Key>, int> edges;
  for (std::size_t t = 0; t < m.indices.size(); t += 3)
    for (int k = 0; k < 3; ++k) {
      Key a = key(m.positions[m.indices[t + k]]), b = key(m.positions[m.indices[t + (k + 1) % 3]]);
      ++edges[{a, b}];
    }
  for (const auto& [e, n] : edges) {
    auto back = edges.find({e.second, e.first});
    if (n > sheets || back == edges.end() || back->second != n) return false;
  }
  return !edges.empty();
}

// Signed volume by the divergence theorem: positive when the triangles face outwards.
float signedVolume(const Mesh& m) {
  double v = 0;
  for (std::size_t t = 0; t < m.indices.size(); t += 3) {
    glm::vec3 a = m.positions[m.indices[t]], b = m.positions[m.indices[t + 1]],
              c = m.positions[m.indices[t + 2]];
    v += glm::dot(a, glm::cross(b, c)) / 6.0;
  }
  return static_cast<float>(v);
}

TEST(MeshBuilderTest, PrimitivesAreClosedOutwardFacingAndTheExpectedSize) {
  const float pi = 3.14159265f;
  const glm::mat4 mirror = glm::scale(glm::mat4(1.f), glm::vec3(-1.f, 1.f, 1.f));
  const glm::mat4 moved = glm::translate(glm::mat4(1.f), glm::vec3(5, -2, 1)) *
                          glm::rotate(glm::mat4(1.f), 0.7f, glm::vec3(0.3f, 1.f, 0.2f));
  struct Case {
    const char* what;
    void (*add)(MeshBuilder&, const glm::mat4&);
    glm::vec3 size;
    float volume, tolerance;
  };
  const Case cases[] = {
      {"box",
       [](MeshBuilder& b, const glm::mat4& x) {
         b.box({2, 3, 4}, x, Color::white);
       },
       {2, 3, 4},
       24.f,
       1e-3f},
      {"ellipsoid",
       [](MeshBuilder& b, const glm::mat4& x) {
         b.ellipsoid({1, 2, 0.5f}, 48, 24, x, Color::white);
       },
       {2, 4, 1},
       4.f / 3.f * pi,
       0.03f},
      {"cone",
       [](MeshBuilder& b, const glm::mat4& x) { b.cone(1.f, 3.f, 64, x, Color::white); },
       {2, 3, 2},
       pi,
       0.01f},
      {"cylinder",
       [](MeshBuilder& b, const glm::mat4& x) { b.cylinder(0.5f, 2.f, 64, x, Color::white); },
       {1, 2, 1},
       pi * 0.5f,
       0.01f},
      {"lathe",
       [](MeshBuilder& b, const glm::mat4& x) {
         b.lathe({{0, 0}, {1, 0.5f}, {1, 1.5f}, {0.5f, 2}}, 64, x, Color::white);
       },
       {2, 2, 2},
       0.f,
       0.f},
      {"L extrusion",
       [](MeshBuilder& b, const glm::mat4& x) {
         b.extrusion({{0, 0}, {3, 0}, {3, 1}, {1, 1}, {1, 2}, {0, 2}}, 0.5f, x, Color::white);
       },
       {3, 2, 0.5f},
       2.f,
       1e-4f},
  };
  for (const Case& c : cases) {
    for (bool flat : {true, false}) {
      for (const glm::mat4* xf : {&moved, &mirror}) {
        const std::string what =
            std::string(c.what) + (flat ? " flat" : " smooth") + (xf == &mirror ? " mirrored" : "");
        MeshBuilder b;
        b.flat(flat);
        c.add(b, glm::mat4(1.f));
        auto local = b.build();
        c.add(b.flat(flat), *xf);
        auto placed = b.build();
        std::string why;
        ASSERT_TRUE(placed->valid(&why)) << what << ": " << why;
        EXPECT_TRUE(watertight(*placed)) << what;
        EXPECT_GT(signedVolume(*placed), 0.f) << what;
        if (c.volume > 0.f) {
          EXPECT_NEAR(signedVolume(*placed) / c.volume, 1.f, c.tolerance) << what;
        }
        expectNear(local->bounds().size(), c.size, 1e-3f, what);
        EXPECT_EQ(local->vertexCount(), placed->vertexCount()) << what;
      }
    }
  }
}

// Lofts: through pointed ends (a body) and capped flat ones, one side flat (a hull's deck),
// placed plain and mirrored, smooth and flat; closed, outward, the size of their rings; the
// paint by height; the coarse modes simpler and still closed.
TEST(MeshBuilderTest, LoftsAreClosedOutwardPaintedByHeightAndSimplerWhenCoarse) {
  std::vector<LoftRing> body, hull;
  for (int i = 0; i <= 8; ++i) {
    const float z = -1.f + 0.25f * static_cast<float>(i), r = i == 0 || i == 8 ? 0.f : 0.5f;
    body.push_back({z, glm::vec2(0.f, 0.1f), r, r * 1.2f, r, 2.f});
    hull.push_back({z, glm::vec2(0.f), 0.6f, 0.f, 0.4f, 1.3f});  // open ends, a flat top
  }
  const Color top(1.f, 0.f, 0.f), under(0.f, 0.f, 1.f);
  const LoftPaint paint = [&](float, float h) { return h > 0.f ? top : under; };
  const glm::mat4 mirror = glm::scale(glm::mat4(1.f), glm::vec3(-1.f, 1.f, 1.f));
  for (bool flat : {false, true})
    for (const glm::mat4& xf : {glm::mat4(1.f), mirror})
      for (const auto* rings : {&body, &hull}) {
        SCOPED_TRACE(std::string(rings == &body ? "body" : "hull") + (flat ? " flat" : " smooth"));
        MeshBuilder b;
        b.flat(flat).loft(*rings, 16, xf, paint);
        auto m = b.build();
        EXPECT_TRUE(watertight(*m));
        EXPECT_GT(signedVolume(*m), 0.f);
        EXPECT_NEAR(m->bounds().size().z, 2.f, 1e-4f);
        EXPECT_NEAR(m->bounds().size().x, rings == &body ? 1.f : 1.2f, 0.02f);
        // Colours by height: the top's points red, the bottom's blue.
        for (std::size_t i = 0; i < m->positions.size(); ++i) {
          const glm::vec3 p = m->positions[i];
          // (the hull's deck is its flat top at y = 0; its widest points are on both)
          const float mid = rings == &body ? 0.1f : -0.001f;
          if (flat || std::abs(p.z) > 0.99f) continue;
          if (rings == &body ? std::abs(p.y - mid) < 0.05f : std::abs(p.x) > 0.59f) continue;
          EXPECT_EQ(glm::vec3(m->colours[i]), p.y > mid ? glm::vec3(1, 0, 0) : glm::vec3(0, 0, 1)) << p.y;
        }
        MeshBuilder near, far;
        near.coarse(0.01f, 1).flat(flat).loft(*rings, 16, xf, paint);
        far.coarse(0.01f, 2).flat(flat).loft(*rings, 16, xf, paint);
        auto n = near.build(), f = far.build();
        EXPECT_LT(n->triangleCount(), m->triangleCount());
        EXPECT_LT(f->triangleCount(), n->triangleCount());
        EXPECT_TRUE(watertight(*n) && watertight(*f));
      }
}

TEST(MeshBuilderTest, FlatFacesHaveFaceNormalsAndSmoothOnesShareVertices) {
  MeshBuilder b;
  b.ellipsoid({1, 1, 1}, 16, 8, glm::mat4(1.f), Color::red);
  auto flat = b.build("flat");
  b.flat(false).ellipsoid({1, 1, 1}, 16, 8, glm::mat4(1.f), Color::red);
  auto smooth = b.build("smooth");
  EXPECT_EQ(flat->triangleCount(), smooth->triangleCount());
  EXPECT_EQ(flat->vertexCount(), flat->triangleCount() * 3);
  EXPECT_LT(smooth->vertexCount(), flat->vertexCount() / 3);
  for (std::size_t t = 0; t < flat->indices.size(); t += 3) {
    const glm::vec3 a = flat->positions[flat->indices[t]], bb = flat->positions[flat->indices[t + 1]],
                    c = flat->positions[flat->indices[t + 2]];
    expectNear(flat->normals[flat->indices[t]], glm::normalize(glm::cross(bb - a, c - a)), 1e-4f,
               "flat normal");
  }
  // A unit sphere's smooth normal points away from its centre.
  for (std::size_t i = 0; i < smooth->vertexCount(); ++i)
    EXPECT_GT(glm::dot(smooth->normals[i], glm::normalize(smooth->positions[i])), 0.97f);
  EXPECT_EQ(smooth->colours[0], Color::red.vec4());
}

TEST(MeshBuilderTest, MergedPrimitivesAndAppendedMeshesKeepTheirColours) {
  MeshBuilder b;
  b.box({1, 1, 1}, glm::mat4(1.f), Color::white);
  b.cone(0.5f, 1.f, 8, glm::translate(glm::mat4(1.f), glm::vec3(0, 0.5f, 0)), Color::black);
  auto fin = b.build("fin");
  EXPECT_NEAR(fin->bounds().max.y, 1.5f, 1e-5f);
  std::set<std::tuple<float, float, float>> colours;
  for (const auto& c : fin->colours) colours.insert({c.r, c.g, c.b});
  EXPECT_EQ(colours.size(), 2u);
  b.append(*fin, glm::translate(glm::mat4(1.f), glm::vec3(10, 0, 0)));
  auto moved = b.build();
  EXPECT_EQ(moved->vertexCount(), fin->vertexCount());
  EXPECT_EQ(moved->colours, fin->colours);
  EXPECT_NEAR(moved->bounds().min.x, 9.5f, 1e-5f);
}

// Coarse mode leaves out the parts under its smallest size and builds round parts with about
// half their facets; what it builds is still closed, and the fine mesh carries none of it.
TEST(MeshBuilderTest, CoarseModeDropsSmallPartsAndHalvesRoundOnes) {
  auto model = [](MeshBuilder& b) {
    b.ellipsoid({1.f, 0.5f, 2.f}, 12, 6, glm::mat4(1.f), Color::white);
    b.cylinder(0.3f, 1.f, 10, glm::translate(glm::mat4(1.f), glm::vec3(0, 0.4f, 0)), Color::red);
    // A tiny box, and one that is tiny only until it is scaled up.
    b.box(glm::vec3(0.05f), glm::translate(glm::mat4(1.f), glm::vec3(0, 0, 1.5f)), Color::black);
    b.box(glm::vec3(0.05f), glm::scale(glm::mat4(1.f), glm::vec3(10.f)), Color::black);
    return b.build("Model");
  };
  MeshBuilder fineBuilder, coarseBuilder;
  auto fine = model(fineBuilder);
  auto coarse = model(coarseBuilder.coarse(0.1f));
  EXPECT_EQ(fine->triangleCount(), 12u * 2u + 12u * 2u * 4u + 10u * 4u + 12u * 2u);
  // The ellipsoid with 6 segments and 4 rings (an even count keeps its equator), the cylinder
  // with 5, the scaled box.
  EXPECT_EQ(coarse->triangleCount(), 6u * 2u + 6u * 2u * 2u + 5u * 4u + 12u);
  EXPECT_TRUE(coarse->closed);
  EXPECT_TRUE(watertight(*coarse));
  EXPECT_GT(signedVolume(*coarse), 0.f);
  // Fewer facets, widened to stand in at about the same size and bulk.
  for (int axis = 0; axis < 3; ++axis)
    EXPECT_NEAR(coarse->bounds().size()[axis] / fine->bounds().size()[axis], 1.f, 0.12f) << "axis " << axis;
  EXPECT_NEAR(signedVolume(*coarse) / signedVolume(*fine), 1.f, 0.05f);
  // Few facets are not cut further, and 0 builds in full again.
  MeshBuilder b;
  b.coarse(0.1f).cylinder(1.f, 1.f, 4, glm::mat4(1.f), Color::white);
  EXPECT_EQ(b.build()->triangleCount(), 4u * 4u);
  EXPECT_EQ(model(b.coarse(0.f))->triangleCount(), fine->triangleCount());
}

// The far level quarters the facets of round parts and builds a thin box or extrusion as its
// two broad faces back to back on its middle plane: still closed, the same outline.
TEST(MeshBuilderTest, FarCoarseLevelQuartersRoundPartsAndFlattensThinOnes) {
  auto model = [](MeshBuilder& b) {
    b.ellipsoid({1.f, 0.5f, 2.f}, 12, 6, glm::mat4(1.f), Color::white);
    b.cylinder(0.3f, 1.f, 10, glm::translate(glm::mat4(1.f), glm::vec3(0, 0.4f, 0)), Color::red);
    // A wing-like plate thin along z, and a thin box turned so its thin side lies along x.
    b.extrusion({{0.f, 0.f}, {2.f, 0.f}, {2.f, 1.f}, {1.f, 1.5f}, {0.f, 1.f}}, 0.05f,
                glm::translate(glm::mat4(1.f), glm::vec3(0, 0, 3.f)), Color::blue);
    b.box(glm::vec3(0.6f, 0.8f, 0.04f),
          glm::rotate(glm::translate(glm::mat4(1.f), glm::vec3(3.f, 0, 0)), glm::half_pi<float>(),
                      glm::vec3(0, 1, 0)),
          Color::black);
    return b.build("Model");
  };
  MeshBuilder fineBuilder, farBuilder;
  auto fine = model(fineBuilder);
  auto far = model(farBuilder.coarse(0.1f, 2));
  // Ellipsoid: 4 segments, 3 rings; cylinder: 4 sides and two fan caps; the plate: its two
  // caps of 3 triangles; the box: two faces of 2.
  EXPECT_EQ(far->triangleCount(), 4u * 4u + (4u * 2u + 2u * 4u) + 2u * 3u + 2u * 2u);
  EXPECT_TRUE(far->closed);
  EXPECT_TRUE(watertight(*far, 2));
  for (int axis = 0; axis < 3; ++axis)
    EXPECT_NEAR(far->bounds().size()[axis] / fine->bounds().size()[axis], 1.f, 0.12f) << "axis " << axis;
  // The flattened parts lie on their middle planes: the plate at z = 3, the box at x = 3.
  int onPlate = 0, onBox = 0;
  for (const glm::vec3& p : far->positions) {
    onPlate += p.z > 2.9f && std::abs(p.z - 3.f) < 1e-5f;
    onBox += p.x > 2.9f && std::abs(p.x - 3.f) < 1e-5f;
  }
  EXPECT_EQ(onPlate, 2 * 3 * 3);
  EXPECT_EQ(onBox, 2 * 2 * 3);
  // A part thicker than the smallest size keeps its sides; level 1 never flattens.
  MeshBuilder thick;
  thick.coarse(0.01f, 2).box(glm::vec3(0.6f, 0.8f, 0.04f), glm::mat4(1.f), Color::white);
  EXPECT_EQ(thick.build()->triangleCount(), 12u);
  MeshBuilder near;
  near.coarse(0.1f).box(glm::vec3(0.6f, 0.8f, 0.04f), glm::mat4(1.f), Color::white);
  EXPECT_EQ(near.build()->triangleCount(), 12u);
}

// Packed by face, a flat mesh keeps its triangles and their winding with about a third of the
// vertices, and each triangle's last corner is its own, with the face's normal and colour.
TEST(MeshBuilderTest, PackingByFaceSharesCornersAndGivesEachFaceItsLastOne) {
  MeshBuilder b;
  b.ellipsoid({1.f, 0.5f, 2.f}, 8, 4, glm::mat4(1.f), Color::white);
  b.box(glm::vec3(0.4f), glm::translate(glm::mat4(1.f), glm::vec3(0, 0, 2.f)), Color::red);
  b.extrusion({{0.f, 0.f}, {1.f, 0.f}, {0.f, 1.f}}, 0.1f,
              glm::translate(glm::mat4(1.f), glm::vec3(1.f, 0, 0)), Color::blue);
  auto mesh = b.build("Model");
  FacePacked packed;
  ASSERT_TRUE(packByFace(*mesh, packed));
  ASSERT_EQ(packed.indices.size(), mesh->indices.size());
  EXPECT_LT(packed.positions.size() * 2, mesh->positions.size());
  std::set<uint32_t> lastCorners;
  for (std::size_t t = 0; t < mesh->indices.size(); t += 3) {
    glm::vec3 was[3], now[3];
    for (int k = 0; k < 3; ++k) {
      was[k] = mesh->positions[mesh->indices[t + k]];
      now[k] = packed.positions[packed.indices[t + k]];
    }
    // The same corners turned round: the winding is kept.
    bool turned = false;
    for (int r = 0; r < 3; ++r)
      turned |= now[0] == was[r] && now[1] == was[(r + 1) % 3] && now[2] == was[(r + 2) % 3];
    EXPECT_TRUE(turned) << "triangle " << t / 3;
    const uint32_t last = packed.indices[t + 2];
    EXPECT_TRUE(lastCorners.insert(last).second) << "triangle " << t / 3 << " shares its last corner";
    EXPECT_EQ(packed.normals[last], mesh->normals[mesh->indices[t]]);
    EXPECT_EQ(packed.colours[last], mesh->colours[mesh->indices[t]]);
  }
  // Smooth shading varies over a face: that mesh is left as it is.
  MeshBuilder smooth;
  smooth.flat(false).ellipsoid({1.f, 1.f, 1.f}, 8, 4, glm::mat4(1.f), Color::white);
  EXPECT_FALSE(packByFace(*smooth.build(), packed));
  EXPECT_TRUE(packed.indices.empty());
}

TEST(MeshBuilderTest, BadOutlinesAndProfilesAreRefusedWithALogLine) {
  LogCapture log;
  MeshBuilder b;
  b.extrusion({{0, 0}, {3, 3}, {3, 0}, {0, 1}}, 1.f, glm::mat4(1.f), Color::white);  // a bow tie
  b.extrusion({{0, 0}, {1, 1}}, 1.f, glm::mat4(1.f), Color::white);
  b.lathe({{1, 0}}, 8, glm::mat4(1.f), Color::white);
  EXPECT_EQ(b.vertexCount(), 0u);
  EXPECT_TRUE(log.contains("self-crossing"));
  EXPECT_TRUE(log.contains("at least three points"));
  EXPECT_TRUE(log.contains("at least two profile points"));
}

}  // namespace
