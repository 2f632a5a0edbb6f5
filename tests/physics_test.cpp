// Physics as the game relies on it: contacts begin and end once, ray casts find the nearest
// collider, the character controller stands and slides, rigid bodies move and can go.
#include "engine/physics.h"

#include <gtest/gtest.h>

#include <functional>
#include <glm/gtc/matrix_transform.hpp>
#include <memory>
#include <string>
#include <vector>

#include "engine/engine.h"
#include "engine/log.h"
#include "engine/mesh.h"
#include "engine/scene.h"
#include "engine/time.h"

using namespace eng;

namespace {

// Writes every contact its object receives.
class ContactJournal : public Component {
  ENG_COMPONENT(ContactJournal)
 public:
  struct Entry {
    bool begin;
    std::string other;
    Collider* self;
    bool trigger;
    std::vector<ContactPoint> points;
  };
  std::vector<Entry> entries;
  bool throwOnBegin = false;
  int begins() const { return count(true); }
  int ends() const { return count(false); }
  int count(bool begin) const {
    int n = 0;
    for (auto& e : entries) n += e.begin == begin;
    return n;
  }
  void onContactBegin(const Contact& c) override {
    entries.push_back({true, c.other->gameObject()->name, c.self, c.trigger, c.points});
    if (throwOnBegin) throw std::runtime_error("contact handler broke");
  }
  void onContactEnd(const Contact& c) override {
    entries.push_back({false, c.other->gameObject()->name, c.self, c.trigger, c.points});
  }
};
ENG_DEFINE_COMPONENT(ContactJournal) {}

// Walks its character controller each frame.
class WalkerDriver : public Component {
  ENG_COMPONENT(WalkerDriver)
 public:
  glm::vec3 speed{0.f};
  void update() override { getComponent<CharacterController>()->simpleMove(speed); }
};
ENG_DEFINE_COMPONENT(WalkerDriver) {}

class PhysicsTest : public ::testing::Test {
 protected:
  void SetUp() override { Engine::reset(); }
  void TearDown() override { Engine::reset(); }

  static GameObject* sphere(const std::string& name, glm::vec3 at, float radius, bool trigger = false) {
    GameObject* o = GameObject::create(name);
    o->transform().localPosition = at;
    auto* c = o->addComponent<SphereCollider>();
    c->radius = radius;
    c->isTrigger = trigger;
    return o;
  }
  static GameObject* box(const std::string& name, glm::vec3 at, glm::vec3 size,
                         GameObject* parent = nullptr) {
    GameObject* o = GameObject::create(name, parent);
    o->transform().localPosition = at;
    o->addComponent<BoxCollider>()->size = size;
    return o;
  }
};

// --- Contacts ----------------------------------------------------------------------------

TEST_F(PhysicsTest, ContactBeginsOnceAndEndsOnceAsARigidBodyPassesThroughASphere) {
  GameObject* target = sphere("target", {0, 0, 0}, 0.5f);
  auto* targetLog = target->addComponent<ContactJournal>();
  // A moving body whose collider sits on a child: both the child and the body's object hear.
  GameObject* mover = GameObject::create("mover");
  mover->transform().localPosition = {-3.f, 0.f, 0.f};
  auto* body = mover->addComponent<RigidBody>();
  body->useGravity = false;
  body->velocity = {5.f, 0.f, 0.f};
  auto* moverLog = mover->addComponent<ContactJournal>();
  GameObject* hull = box("hull", {0, 0, 0}, {1, 1, 1}, mover);
  auto* hullLog = hull->addComponent<ContactJournal>();

  float beganAt = 0.f;
  for (int i = 0; i < 90; ++i) {  // 1.5 s at 60 frames: from x = -3 to x = +4.5
    Engine::frame();
    if (targetLog->begins() == 1 && beganAt == 0.f) beganAt = mover->transform().position().x;
  }
  ASSERT_NEAR(mover->transform().position().x, 4.5f, 0.11f);
  for (ContactJournal* log : {targetLog, moverLog, hullLog}) {
    EXPECT_EQ(log->begins(), 1);
    EXPECT_EQ(log->ends(), 1);
    ASSERT_EQ(log->entries.size(), 2u);
    EXPECT_TRUE(log->entries[0].begin);
  }
  // Sphere radius 0.5 and box half size 0.5: they overlap once the centres are closer than 1.
  EXPECT_GT(beganAt, -1.f);
  EXPECT_LT(beganAt, -0.85f);
  EXPECT_EQ(targetLog->entries[0].other, "hull");
  EXPECT_EQ(hullLog->entries[0].other, "target");
  EXPECT_EQ(targetLog->entries[0].self, target->getComponent<Collider>());
  EXPECT_FALSE(targetLog->entries[0].trigger);
  // Each side's normal points from the other collider towards itself.
  ASSERT_EQ(targetLog->entries[0].points.size(), 1u);
  ASSERT_EQ(hullLog->entries[0].points.size(), 1u);
  EXPECT_NEAR(targetLog->entries[0].points[0].normal.x, 1.f, 1e-3f);
  EXPECT_NEAR(hullLog->entries[0].points[0].normal.x, -1.f, 1e-3f);
  EXPECT_NEAR(targetLog->entries[0].points[0].point.x, -0.5f, 0.15f);
}

TEST_F(PhysicsTest, ContactEndsOnceWhenOneSideIsRemovedOrDisabled) {
  struct Case {
    const char* what;
    std::function<void(GameObject*)> leave;
  };
  const std::vector<Case> cases = {
      {"object removed", [](GameObject* o) { World::get().destroy(o); }},
      {"object deactivated", [](GameObject* o) { o->setActive(false); }},
      {"collider disabled", [](GameObject* o) { o->getComponent<Collider>()->setEnabled(false); }},
      {"collider removed", [](GameObject* o) { World::get().destroy(o->getComponent<Collider>()); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Engine::reset();
    GameObject* stay = sphere("stay", {0, 0, 0}, 1.f);
    auto* log = stay->addComponent<ContactJournal>();
    GameObject* leaver = sphere("leaver", {0.5f, 0, 0}, 1.f, /*trigger=*/true);
    Engine::frames(3);
    ASSERT_EQ(log->begins(), 1);
    EXPECT_TRUE(log->entries[0].trigger);
    c.leave(leaver);
    Engine::frames(5);
    EXPECT_EQ(log->begins(), 1);
    EXPECT_EQ(log->ends(), 1);
    EXPECT_EQ(Physics::contactPairCount(), 0u);
  }
}

TEST_F(PhysicsTest, CollidersOfOneObjectOrOneBodyMakeNoContacts) {
  GameObject* one = sphere("one", {0, 0, 0}, 1.f);
  one->addComponent<BoxCollider>();
  auto* log = one->addComponent<ContactJournal>();
  GameObject* body = GameObject::create("body");
  body->transform().localPosition = {10, 0, 0};
  body->addComponent<RigidBody>()->isKinematic = true;
  box("partA", {0, 0, 0}, {1, 1, 1}, body);
  box("partB", {0.5f, 0, 0}, {1, 1, 1}, body);
  Engine::frames(5);
  EXPECT_EQ(log->begins(), 0);
  EXPECT_EQ(Physics::contactPairCount(), 0u);
}

TEST_F(PhysicsTest, AFailingContactHandlerIsLoggedAndTheOtherHandlersStillRun) {
  LogCapture capture;
  GameObject* a = sphere("a", {0, 0, 0}, 1.f);
  a->addComponent<ContactJournal>()->throwOnBegin = true;
  auto* second = a->addComponent<ContactJournal>();
  GameObject* b = sphere("b", {1, 0, 0}, 1.f);
  auto* other = b->addComponent<ContactJournal>();
  systems::physicsStep(0.02f);
  EXPECT_EQ(second->begins(), 1);
  EXPECT_EQ(other->begins(), 1);
  EXPECT_TRUE(capture.contains("onContactBegin"));
  EXPECT_TRUE(capture.contains("contact handler broke"));
}

// --- Ray casts ---------------------------------------------------------------------------

TEST_F(PhysicsTest, RaycastReturnsTheNearestOfSeveralCollidersWithPointNormalAndDistance) {
  box("far box", {10, 0, 0}, {2, 2, 2});
  sphere("near sphere", {5, 0.5f, 0}, 1.f);
  GameObject* cap = GameObject::create("capsule");
  cap->transform().localPosition = {7, 0, 0};
  cap->addComponent<CapsuleCollider>();
  sphere("behind", {-4, 0, 0}, 1.f);

  RaycastHit hit;
  ASSERT_TRUE(Physics::raycast({0, 0, 0}, {2, 0, 0}, 100.f, hit));
  EXPECT_EQ(hit.gameObject()->name, "near sphere");
  const float x = 5.f - std::sqrt(1.f - 0.25f);  // the sphere's surface at height 0
  EXPECT_NEAR(hit.distance, x, 1e-4f);
  EXPECT_NEAR(hit.point.x, x, 1e-4f);
  EXPECT_NEAR(hit.point.y, 0.f, 1e-4f);
  EXPECT_NEAR(hit.normal.x, -std::sqrt(0.75f), 1e-4f);
  EXPECT_NEAR(hit.normal.y, -0.5f, 1e-4f);

  std::vector<RaycastHit> all;
  ASSERT_EQ(Physics::raycastAll({0, 0, 0}, {1, 0, 0}, 100.f, all), 3u);
  EXPECT_EQ(all[1].gameObject()->name, "capsule");
  EXPECT_NEAR(all[1].distance, 6.5f, 1e-4f);
  EXPECT_EQ(all[2].gameObject()->name, "far box");
  EXPECT_NEAR(all[2].distance, 9.f, 1e-4f);

  EXPECT_FALSE(Physics::raycast({0, 0, 0}, {1, 0, 0}, 4.f, hit)) << "too short to reach";
}

// Triangle solids made of a shared mesh: one copy of the triangles for colliders made one
// after another of the same unchanged mesh, each placed by its own object; a mesh changed
// since, or another mesh, gets triangles of its own, and a collider keeps the shape it was given.
TEST_F(PhysicsTest, CollidersOfOneMeshShareItsTrianglesUntilTheMeshChanges) {
  MeshBuilder b;
  b.box(glm::vec3(2.f), glm::mat4(1.f), Color::white);
  std::shared_ptr<Mesh> rock = b.build("Rock");
  const auto solid = [](const char* name, glm::vec3 at, const std::shared_ptr<Mesh>& mesh) {
    GameObject* o = GameObject::create(name);
    o->transform().localPosition = at;
    auto* c = o->addComponent<MeshCollider>();
    c->setMesh(std::shared_ptr<const Mesh>(mesh));
    return c;
  };
  MeshCollider* first = solid("first", {10, 0, 0}, rock);
  MeshCollider* second = solid("second", {0, 0, 10}, rock);
  ASSERT_EQ(first->triangles().size(), 12u);
  EXPECT_EQ(&first->triangles(), &second->triangles()) << "one copy for one mesh";
  RaycastHit hit;
  ASSERT_TRUE(Physics::raycast({0, 0, 0}, {1, 0, 0}, 100.f, hit));
  EXPECT_EQ(hit.gameObject()->name, "first");
  EXPECT_NEAR(hit.distance, 9.f, 1e-4f);
  ASSERT_TRUE(Physics::raycast({0, 0, 0}, {0, 0, 1}, 100.f, hit));
  EXPECT_EQ(hit.gameObject()->name, "second");
  EXPECT_NEAR(hit.distance, 9.f, 1e-4f);

  // The mesh stretched to twice its size along x: a new collider gets the new shape, the
  // first two keep the old one.
  for (glm::vec3& p : rock->positions) p.x *= 2.f;
  MeshCollider* third = solid("third", {0, 0, -10}, rock);
  EXPECT_NE(&third->triangles(), &first->triangles());
  EXPECT_NEAR(third->localMax().x, 2.f, 1e-5f);
  EXPECT_NEAR(first->localMax().x, 1.f, 1e-5f);
  ASSERT_TRUE(Physics::raycast({0, 0, 0}, {1, 0, 0}, 100.f, hit));
  EXPECT_NEAR(hit.distance, 9.f, 1e-4f) << "the first kept its shape";

  // Another mesh of the same shape is still a mesh of its own.
  MeshBuilder other;
  other.box(glm::vec3(2.f), glm::mat4(1.f), Color::white);
  MeshCollider* fourth = solid("fourth", {0, 10, 0}, other.build("Other"));
  EXPECT_NE(&fourth->triangles(), &third->triangles());
  ASSERT_TRUE(Physics::raycast({0, 0, 0}, {0, 1, 0}, 100.f, hit));
  EXPECT_EQ(hit.gameObject()->name, "fourth");
  EXPECT_NEAR(hit.distance, 9.f, 1e-4f);
}

TEST_F(PhysicsTest, RaycastAgainstEachShapeFollowsItsTransform) {
  struct Case {
    const char* what;
    std::function<void(GameObject*)> make;
    glm::vec3 origin, direction;
    bool hits;
    float distance;
    glm::vec3 normal;
  };
  const glm::vec3 down(0, -1, 0);
  const std::vector<Case> cases = {
      {"box from above",
       [](GameObject* o) {
         o->addComponent<BoxCollider>()->size = {2, 2, 2};
       },
       {0, 5, 0},
       down,
       true,
       4.f,
       {0, 1, 0}},
      {"box turned 45 degrees about y, hit on an edge",
       [](GameObject* o) {
         o->transform().setEulerAngles({0, 45, 0});
         o->addComponent<BoxCollider>()->size = {2, 2, 2};
       },
       {-5, 0, 0},
       {1, 0, 0},
       true,
       5.f - std::sqrt(2.f),
       {0, 0, 0}},
      {"box scaled by its parent",
       [](GameObject* o) {
         GameObject* parent = GameObject::create("parent");
         parent->transform().localScale = {1, 3, 1};
         o->setParent(parent, false);
         o->addComponent<BoxCollider>()->size = {2, 2, 2};
       },
       {0, 5, 0},
       down,
       true,
       2.f,
       {0, 1, 0}},
      {"sphere with an offset centre",
       [](GameObject* o) {
         auto* s = o->addComponent<SphereCollider>();
         s->center = {0, 2, 0};
         s->radius = 1.f;
       },
       {0, 5, 0},
       down,
       true,
       2.f,
       {0, 1, 0}},
      {"lying capsule hit on its side",
       [](GameObject* o) {
         auto* c = o->addComponent<CapsuleCollider>();
         c->direction = 0;
         c->height = 4.f;
         c->radius = 0.5f;
       },
       {1.2f, 5, 0},
       down,
       true,
       4.5f,
       {0, 1, 0}},
      {"lying capsule hit on its cap",
       [](GameObject* o) {
         auto* c = o->addComponent<CapsuleCollider>();
         c->direction = 0;
         c->height = 4.f;
         c->radius = 0.5f;
       },
       {10, 0, 0},
       {-1, 0, 0},
       true,
       8.f,
       {1, 0, 0}},
      {"ray starting inside a box",
       [](GameObject* o) {
         o->addComponent<BoxCollider>()->size = {2, 2, 2};
       },
       {0, 0, 0},
       down,
       false,
       0.f,
       {0, 0, 0}},
      {"ray passing beside a sphere",
       [](GameObject* o) { o->addComponent<SphereCollider>(); },
       {0.6f, 5, 0},
       down,
       false,
       0.f,
       {0, 0, 0}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Engine::reset();
    GameObject* o = GameObject::create("shape");
    c.make(o);
    RaycastHit hit;
    ASSERT_EQ(Physics::raycast(c.origin, c.direction, 50.f, hit), c.hits);
    if (!c.hits) continue;
    EXPECT_EQ(hit.gameObject(), o);
    EXPECT_NEAR(hit.distance, c.distance, 1e-4f);
    EXPECT_NEAR(glm::length(hit.point - (c.origin + glm::normalize(c.direction) * c.distance)), 0.f, 1e-4f);
    if (glm::length(c.normal) > 0.f) {
      EXPECT_NEAR(glm::length(hit.normal - c.normal), 0.f, 1e-4f);
    }
  }
}

TEST_F(PhysicsTest, RaycastIgnoresTriggersUnlessAsked) {
  sphere("trigger", {3, 0, 0}, 1.f, /*trigger=*/true);
  sphere("solid", {8, 0, 0}, 1.f);
  RaycastHit hit;
  ASSERT_TRUE(Physics::raycast({0, 0, 0}, {1, 0, 0}, 20.f, hit));
  EXPECT_EQ(hit.gameObject()->name, "solid");
  ASSERT_TRUE(Physics::raycast({0, 0, 0}, {1, 0, 0}, 20.f, hit, /*includeTriggers=*/true));
  EXPECT_EQ(hit.gameObject()->name, "trigger");
  EXPECT_NEAR(hit.distance, 2.f, 1e-4f);
}

TEST_F(PhysicsTest, QueriesSeeACollidersNewPlacementAtOnceAndInactiveOnesNotAtAll) {
  GameObject* o = sphere("moved", {0, 0, 0}, 1.f);
  RaycastHit hit;
  ASSERT_TRUE(Physics::raycast({-5, 0, 0}, {1, 0, 0}, 20.f, hit));
  o->transform().setPosition({0, 10, 0});
  EXPECT_FALSE(Physics::raycast({-5, 0, 0}, {1, 0, 0}, 20.f, hit));
  ASSERT_TRUE(Physics::raycast({-5, 10, 0}, {1, 0, 0}, 20.f, hit));
  EXPECT_NEAR(hit.distance, 4.f, 1e-4f);

  std::vector<Collider*> found;
  EXPECT_EQ(Physics::overlapSphere({0, 11.5f, 0}, 0.6f, found), 1u);
  EXPECT_EQ(Physics::overlapSphere({0, 11.7f, 0}, 0.6f, found), 0u);
  // A parent's move, a new parent and a new radius are seen too.
  GameObject* boat = GameObject::create("boat");
  o->setParent(boat, false);
  o->transform().localPosition = {0, 0, 0};
  ASSERT_TRUE(Physics::raycast({-5, 0, 0}, {1, 0, 0}, 20.f, hit));
  boat->transform().localPosition = {0, 0, 20};
  EXPECT_FALSE(Physics::raycast({-5, 0, 0}, {1, 0, 0}, 20.f, hit));
  ASSERT_TRUE(Physics::raycast({-5, 0, 20}, {1, 0, 0}, 20.f, hit));
  o->getComponent<SphereCollider>()->radius = 2.f;
  ASSERT_TRUE(Physics::raycast({-5, 0, 20}, {1, 0, 0}, 20.f, hit));
  EXPECT_NEAR(hit.distance, 3.f, 1e-4f);
  boat->transform().localScale = glm::vec3(2.f);
  ASSERT_TRUE(Physics::raycast({-5, 0, 20}, {1, 0, 0}, 20.f, hit));
  EXPECT_NEAR(hit.distance, 1.f, 1e-4f);
  o->setParent(nullptr, true);
  o->transform().setPosition({0, 10, 0});

  o->setActive(false);
  EXPECT_FALSE(Physics::raycast({-5, 10, 0}, {1, 0, 0}, 20.f, hit));
  EXPECT_EQ(Physics::overlapSphere({0, 10, 0}, 2.f, found), 0u);
}

TEST_F(PhysicsTest, RaycastWithAZeroDirectionHitsNothingWithoutFloodingTheLog) {
  sphere("s", {0, 0, 0}, 1.f);
  LogCapture capture;
  RaycastHit hit;
  EXPECT_FALSE(Physics::raycast({0, 5, 0}, {0, 0, 0}, 10.f, hit));
  EXPECT_FALSE(Physics::raycast({0, 5, 0}, {0, 0, 0}, 10.f, hit));
  EXPECT_LE(capture.count("zero direction"), 1u);
}

// --- Character controller ------------------------------------------------------------------

TEST_F(PhysicsTest, CharacterControllerFallsOntoABoxAndStandsGrounded) {
  box("ground", {0, -0.5f, 0}, {20, 1, 20});  // top face at y = 0
  GameObject* walker = GameObject::create("walker");
  walker->transform().localPosition = {0, 2, 0};
  auto* cc = walker->addComponent<CharacterController>();
  cc->center = {0, 1, 0};  // feet at the object's origin
  walker->addComponent<WalkerDriver>();

  Engine::frames(120);
  EXPECT_TRUE(cc->isGrounded());
  const float y = walker->transform().position().y;
  EXPECT_GE(y, 0.f);
  EXPECT_LT(y, 0.03f);
  Engine::frames(60);
  EXPECT_NEAR(walker->transform().position().y, y, 1e-3f) << "it does not sink or bounce";
  EXPECT_TRUE(cc->isGrounded());

  // A ray down from the middle of the walker starts inside it, so it finds the ground.
  RaycastHit hit;
  ASSERT_TRUE(Physics::raycast(cc->bounds().center(), {0, -1, 0}, 1.1f, hit));
  EXPECT_EQ(hit.gameObject()->name, "ground");
  // From outside, the controller is a collider like any other.
  ASSERT_TRUE(Physics::raycast({-5, 1, 0}, {1, 0, 0}, 10.f, hit));
  EXPECT_EQ(hit.gameObject(), walker);
  EXPECT_NEAR(hit.distance, 4.5f, 1e-3f);
}

TEST_F(PhysicsTest, CharacterControllerSlidesAlongAWall) {
  box("wall", {2, 0, 0}, {1, 4, 40});  // face at x = 1.5
  GameObject* walker = GameObject::create("walker");
  auto* cc = walker->addComponent<CharacterController>();
  unsigned flags = cc->move({3, 0, 3});
  const glm::vec3 p = walker->transform().position();
  EXPECT_TRUE(flags & CollisionSides);
  EXPECT_FALSE(flags & CollisionBelow);
  EXPECT_FALSE(cc->isGrounded());
  EXPECT_LE(p.x, 1.0f);
  EXPECT_GT(p.x, 0.95f);
  EXPECT_NEAR(p.z, 3.f, 1e-3f) << "the motion along the wall is kept";
  EXPECT_NEAR(p.y, 0.f, 1e-3f);

  // Moving away from the wall is free.
  EXPECT_EQ(cc->move({-2, 0, 0}), static_cast<unsigned>(CollisionNone));
  EXPECT_NEAR(walker->transform().position().x, p.x - 2.f, 1e-3f);
}

TEST_F(PhysicsTest, CharacterControllerRunningIntoAWallBeginsOneContactAndLeavingEndsIt) {
  box("ground", {0, -0.5f, 0}, {40, 1, 40});
  GameObject* wall = box("wall", {3, 1, 0}, {1, 4, 20});  // face at x = 2.5
  auto* wallLog = wall->addComponent<ContactJournal>();
  GameObject* walker = GameObject::create("walker");
  walker->addComponent<CharacterController>()->center = {0, 1, 0};
  auto* driver = walker->addComponent<WalkerDriver>();
  auto* walkerLog = walker->addComponent<ContactJournal>();
  auto withWall = [](const ContactJournal* log, bool begin) {
    int n = 0;
    for (auto& e : log->entries) n += e.begin == begin && (e.other == "wall" || e.other == "walker");
    return n;
  };
  driver->speed = {2, 0, 0};
  Engine::frames(120);  // reaches the wall after about a second, then keeps pushing
  EXPECT_NEAR(walker->transform().position().x, 1.99f, 0.01f);
  EXPECT_EQ(withWall(wallLog, true), 1);
  EXPECT_EQ(withWall(walkerLog, true), 1);
  EXPECT_EQ(withWall(wallLog, false), 0);
  driver->speed = {-2, 0, 0};
  Engine::frames(30);
  EXPECT_EQ(withWall(wallLog, true), 1);
  EXPECT_EQ(withWall(wallLog, false), 1);
  EXPECT_EQ(withWall(walkerLog, false), 1);
}

TEST_F(PhysicsTest, CharacterControllerIgnoresItsOwnChildrenAndTriggers) {
  GameObject* walker = GameObject::create("walker");
  auto* cc = walker->addComponent<CharacterController>();
  box("held weapon", {0.6f, 0, 0}, {1, 1, 1}, walker);
  sphere("trigger", {1.5f, 0, 0}, 1.f, /*trigger=*/true);
  EXPECT_EQ(cc->move({2, 0, 0}), static_cast<unsigned>(CollisionNone));
  EXPECT_NEAR(walker->transform().position().x, 2.f, 1e-4f);
}

// --- Rigid bodies ----------------------------------------------------------------------------

TEST_F(PhysicsTest, RigidBodyFallsUnderGravityAndStopsWhenRemoved) {
  GameObject* stone = GameObject::create("stone");
  stone->transform().localPosition = {0, 100, 0};
  auto* body = stone->addComponent<RigidBody>();
  for (int i = 0; i < 50; ++i) systems::physicsStep(0.02f);  // one second
  EXPECT_NEAR(body->velocity.y, -9.81f, 1e-3f);
  const float y = stone->transform().position().y;
  EXPECT_NEAR(y, 100.f - 0.5f * 9.81f * 1.02f, 0.05f);  // semi-implicit Euler

  World::get().destroy(body);
  Engine::frame();
  ASSERT_EQ(stone->getComponent<RigidBody>(), nullptr);
  const float after = stone->transform().position().y;
  for (int i = 0; i < 10; ++i) systems::physicsStep(0.02f);
  EXPECT_EQ(stone->transform().position().y, after);
}

TEST_F(PhysicsTest, KinematicBodiesStayPutAndImpulsesChangeVelocityByMass) {
  GameObject* a = GameObject::create("kinematic");
  auto* k = a->addComponent<RigidBody>();
  k->isKinematic = true;
  k->velocity = {1, 0, 0};
  GameObject* b = GameObject::create("pushed");
  auto* p = b->addComponent<RigidBody>();
  p->useGravity = false;
  p->mass = 2.f;
  p->addForce({4, 0, 0}, ForceMode::Impulse);
  systems::physicsStep(0.5f);
  EXPECT_EQ(a->transform().position(), glm::vec3(0.f));
  EXPECT_NEAR(p->velocity.x, 2.f, 1e-5f);
  EXPECT_NEAR(b->transform().position().x, 1.f, 1e-5f);
}

}  // namespace
