// The radar's registry and heading-up placement, the attack camera's events and the follow
// camera's view checks, on the threats fixture.
#include <cmath>
#include <vector>

#include "engine/physics.h"
#include "hero/AttackCamera.h"
#include "hero/SmoothCamera.h"
#include "sharks/MakeRadarObject.h"
#include "sharks/Radar.h"
#include "tests/threats_support.h"

namespace {

using glm::vec2;
using glm::vec3;
using threattest::Threats;

// The fixture puts a Radar on a scope 200 wide with the boat as its centre, and its tests read the
// dots back through the shared Radar::radObjects() list. Because that list is static, a test that
// leaves an object alive between its own cases would throw off the next count.
class RadarFixture : public Threats {
 public:
  void buildMore() override {
    radar->addComponent<eng::RectTransform>()->sizeDelta = vec2(200.f);
    display = radar->addComponent<Radar>();
    // The boat stands for the hero, so turning the boat in a test turns the heading the dots are
    // placed by.
    display->playerPos = boat;
    display->rimUnits = 100.f;  // no dot reaches the rim in these cases
    // The template is created inactive. Its 12 unit width matters to the rim test, which takes
    // half of it off the rim.
    auto* t = eng::GameObject::create("DotTemplate", nullptr, false);
    t->addComponent<eng::RectTransform>()->sizeDelta = vec2(12.f);
    dotTemplate = t->addComponent<eng::Image>();
    dotTemplate->color = eng::Color(1.f, 0.f, 0.f);
  }
  // The image is set after the component is added, which works because registration waits for a
  // later frame. Callers must run frames before they look in the list.
  eng::GameObject* tracked(vec3 at, bool active = true) {
    auto* o = eng::GameObject::create("Tracked", nullptr, active);
    o->transform().localPosition = at;
    o->addComponent<MakeRadarObject>()->image = dotTemplate;
    return o;
  }
  // The icon's offset in radar units.
  vec2 offsetOf(const RadarObject& e) const {
    // Half the 200 wide scope is 100, so dividing by 100 / rimUnits turns a position on the scope
    // back into radar units. With the fixture's rimUnits of 100 the divisor is 1; a test that
    // changes rimUnits changes the scale with it.
    return e.icon()->gameObject()->getComponent<eng::RectTransform>()->anchoredPosition /
           (100.f / display->rimUnits);
  }
  Radar* display = nullptr;
  eng::Image* dotTemplate = nullptr;
};

TEST_F(RadarFixture, DotsSitHeadingUpAroundTheHero) {
  struct Case {
    const char* what;
    vec3 at;
    float heroYaw;
    vec2 expected;
  };
  // Each expected length is the full 3D distance times 0.003, laid along the horizontal direction
  // as seen from the heading. The high case is 500 away (300 across, 400 up), giving 1.5 and not
  // the 0.9 of its ground distance. With the hero turned 30 left, 3 splits into 3 sin 30 = 1.5 to
  // the right and 3 cos 30 = 2.598 ahead.
  const Case cases[] = {
      {"ahead at 1000", {0.f, 0.f, 1000.f}, 0.f, {0.f, 3.f}},
      {"to the right", {500.f, 0.f, 0.f}, 0.f, {1.5f, 0.f}},
      {"ahead, hero turned right", {0.f, 0.f, 1000.f}, 90.f, {-3.f, 0.f}},
      {"high above counts its height", {300.f, 400.f, 0.f}, 0.f, {1.5f, 0.f}},
      {"behind to the left", {-300.f, 0.f, -400.f}, 0.f, {-0.9f, -1.2f}},
      {"ahead, hero turned 30 left", {0.f, 0.f, 1000.f}, -30.f, {1.5f, 2.598f}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    boat->transform().setLocalEulerAngles(vec3(0.f, c.heroYaw, 0.f));
    eng::Ref<eng::GameObject> o = tracked(c.at);
    frames(2);
    ASSERT_EQ(Radar::radObjects().size(), 1u);
    const RadarObject& e = Radar::radObjects()[0];
    EXPECT_EQ(e.owner(), o.get());
    EXPECT_EQ(e.icon()->gameObject()->parent(), radar.get());
    EXPECT_EQ(e.icon()->color, dotTemplate->color);
    const vec2 got = offsetOf(e);
    EXPECT_NEAR(got.x, c.expected.x, 1e-3f);
    EXPECT_NEAR(got.y, c.expected.y, 1e-3f);
    // The pass agrees with the placement as the game computes it, angle by angle.
    EXPECT_NEAR(glm::distance(got, display->radarOffset(c.at)), 0.f, 1e-3f);
    // Destroying the object and running a frame empties the list, so the next case finds exactly
    // one entry at index 0.
    eng::World::get().destroy(o.get());
    frames(1);
  }
  EXPECT_TRUE(Radar::radObjects().empty());
}

TEST_F(RadarFixture, RemovingAnObjectTakesAllItsDotsAndLeavesTheOthers) {
  eng::Ref<eng::GameObject> a = tracked({0.f, 0.f, 100.f});
  a->addComponent<MakeRadarObject>()->image = dotTemplate;  // a second marker: a second dot
  eng::Ref<eng::GameObject> b = tracked({100.f, 0.f, 0.f});
  tracked({0.f, 0.f, 50.f}, false);  // never active: never registered
  frames(2);
  ASSERT_EQ(Radar::radObjects().size(), 3u);
  // The Ref is taken while the dot still exists; it turns false once the dot is destroyed, which
  // shows that the icon goes along with its list entry.
  eng::Ref<eng::GameObject> aDot = Radar::radObjects()[0].icon()->gameObject();
  eng::World::get().destroy(a.get());
  frames(1);
  ASSERT_EQ(Radar::radObjects().size(), 1u);
  EXPECT_EQ(Radar::radObjects()[0].owner(), b.get());
  EXPECT_FALSE(aDot);
}

TEST_F(RadarFixture, ManyObjectsRemovedInOneFrameLeaveTheOthersInTheirOrder) {
  std::vector<eng::Ref<eng::GameObject>> objects;
  for (int i = 0; i < 60; ++i) {
    objects.push_back(tracked({static_cast<float>(i), 0.f, 100.f}));
    // Twelve of the 60 objects (0, 5, ... 55) carry a second marker, hence the 72 entries expected
    // below.
    if (i % 5 == 0) objects.back()->addComponent<MakeRadarObject>()->image = dotTemplate;
  }
  frames(2);
  ASSERT_EQ(Radar::radObjects().size(), 72u);
  std::vector<eng::Ref<eng::GameObject>> removedDots;
  std::vector<eng::GameObject*> expectedOwners;
  // The expectation is built from the list itself, so it assumes nothing about the order in which
  // markers registered, only that survivors keep it.
  for (const RadarObject& e : Radar::radObjects()) {
    // The x position doubles as the object's index, and must be read before any object is
    // destroyed.
    const int index = static_cast<int>(e.owner()->transform().localPosition.x);  // as placed above
    if (index % 3 == 0)
      removedDots.push_back(e.icon()->gameObject());
    else
      expectedOwners.push_back(e.owner());
  }
  // Twenty objects go, and four of them (0, 15, 30, 45) have two dots, so 24 entries leave and 48
  // stay ahead of the late one.
  for (int i = 0; i < 60; i += 3) eng::World::get().destroy(objects[i].get());
  eng::Ref<eng::GameObject> late = tracked({0.f, 0.f, 300.f});  // registers in the next frame
  frames(2);
  expectedOwners.push_back(late.get());
  std::vector<eng::GameObject*> owners;
  for (const RadarObject& e : Radar::radObjects()) owners.push_back(e.owner());
  EXPECT_EQ(owners, expectedOwners);
  for (const auto& dot : removedDots) EXPECT_FALSE(dot);
  for (const RadarObject& e : Radar::radObjects()) EXPECT_EQ(e.icon()->gameObject()->parent(), radar.get());
}

TEST_F(RadarFixture, AnInactiveDisplayStopsDrawingAndKeepsTheLastPlaces) {
  eng::Ref<eng::GameObject> o = tracked({0.f, 0.f, 100.f});
  frames(2);
  EXPECT_TRUE(display->makeDotsVisible);
  const vec2 before = offsetOf(Radar::radObjects()[0]);
  radar->setActive(false);
  // Checked with no frame in between: the flag has to follow the deactivation at once.
  EXPECT_FALSE(display->makeDotsVisible);
  o->transform().localPosition = vec3(100.f, 0.f, 0.f);
  frames(2);
  // Exact equality is meant here, since a hidden display must not write the position at all.
  EXPECT_EQ(offsetOf(Radar::radObjects()[0]), before);
  radar->setActive(true);
  frames(1);
  // The object now lies 100 to the right, and 100 * 0.003 = 0.3, so the move made while hidden
  // shows up after one frame.
  EXPECT_NEAR(offsetOf(Radar::radObjects()[0]).x, 0.3f, 1e-4f);
}

TEST_F(RadarFixture, AFarDotIsHeldOnTheRim) {
  display->rimUnits = 1.f;
  tracked({0.f, 0.f, 5000.f});
  frames(2);
  const vec2 at =
      Radar::radObjects()[0].icon()->gameObject()->getComponent<eng::RectTransform>()->anchoredPosition;
  EXPECT_NEAR(at.x, 0.f, 1e-3f);
  // At 5000 the offset is 15 radar units; with rimUnits 1 that would be 1500 on a scope whose rim
  // is at 100.
  EXPECT_NEAR(at.y, 100.f - 6.f, 1e-3f);  // the rim less half the dot
}

// --- the attack camera ----------------------------------------------------------------

class AttackCameraFixture : public Threats {
 public:
  void buildMore() override {
    cam = attackCam->addComponent<AttackCamera>();
    for (int i = 0; i < 3; ++i) cam->waterParticles.push_back(effect("Splash", attackCam.get()));
    cam->sharkEatingHero = eng::GameObject::create("EatenHero", nullptr, false);
    cam->eatBlood = eng::GameObject::create("EatBlood", nullptr, false);
    auto* shark = eng::GameObject::create("CutSceneShark");
    auto ctl = std::make_shared<eng::AnimatorController>();
    ctl->addBool("Jump").addState("Swim", 1.f, true).addState("Jump", 1.f);
    ctl->addTransition("Swim", "Jump").whenBool("Jump", true);
    cam->attackSharkAnimator = shark->addComponent<eng::Animator>();
    cam->attackSharkAnimator->setController(ctl);
  }
  AttackCamera* cam = nullptr;
};

// The argument counts from 1 while the list counts from 0, and values outside 1 to 3 must start
// nothing.
TEST_F(AttackCameraFixture, PlayParticlesPlaysTheNamedSplashOnly) {
  struct Case {
    int sr;
    int playing;  // index that plays, -1 none
  };
  for (const Case c : {Case{0, -1}, Case{1, 0}, Case{2, 1}, Case{3, 2}, Case{4, -1}, Case{-1, -1}}) {
    SCOPED_TRACE(c.sr);
    // Stopped first, so a splash left over from the previous case is not taken for this one's.
    for (auto& p : cam->waterParticles) p->getComponent<eng::ParticleSystem>()->stop();
    cam->playParticles(c.sr);
    for (int i = 0; i < 3; ++i) EXPECT_EQ(playing(cam->waterParticles[i]), i == c.playing) << i;
  }
}

TEST_F(AttackCameraFixture, EventsLeapSwapTheHeroAndEndInTheSharkContinue) {
  // A Ref is held because the camera object is destroyed during the test; cam must not be used
  // after that.
  eng::Ref<eng::GameObject> self = attackCam;
  cam->startAttacking();
  EXPECT_TRUE(cam->attackSharkAnimator->getBool("Jump"));
  cam->enableEatingHero();
  EXPECT_EQ(actionHero->transform().localScale, vec3(0.f));
  EXPECT_TRUE(cam->sharkEatingHero->activeSelf());
  EXPECT_TRUE(cam->eatBlood->activeSelf());
  cam->gameover();
  EXPECT_FALSE(cam->eatBlood->activeSelf());
  EXPECT_TRUE(ui->gameCantinuePanelShow);
  EXPECT_TRUE(ui->gamePaused);
  // 170 and then 185 frames fall on either side of 180, which is 3 seconds at 60 frames a second.
  frames(170);
  EXPECT_TRUE(self);
  frames(15);
  EXPECT_FALSE(self);  // removed 3 seconds later
}

// --- the follow camera ------------------------------------------------------------------

class SmoothCameraFixture : public Threats {
 public:
  void buildMore() override {
    player = eng::GameObject::create("Followed");
    player->addComponent<eng::SphereCollider>()->radius = 0.5f;
    camObject = eng::GameObject::create("FollowCamera");
    // Ten units behind a player at the origin; the cases' figures follow from this offset, with
    // 9.5 being its length less half a unit.
    camObject->transform().localPosition = vec3(0.f, 0.f, -10.f);
    follow = camObject->addComponent<SmoothCamera>();
    follow->player = player;
  }
  eng::GameObject* wall(vec3 at, vec3 size) {
    auto* w = eng::GameObject::create("Wall");
    w->transform().localPosition = at;
    w->addComponent<eng::BoxCollider>()->size = size;
    return w;
  }
  eng::Ref<eng::GameObject> player, camObject;
  SmoothCamera* follow = nullptr;
};

TEST_F(SmoothCameraFixture, ChoosesTheFirstViewpointThatSeesThePlayer) {
  // relCameraPos (0, 0, -10), relCameraPosMag 9.5: the high point is (0, 9.5, 0).
  struct Case {
    const char* what;
    float playerRadius;
    vec3 wallAt, wallSize;
    vec3 expected;
  };
  // In the second case the straight ray meets the wall, whose top is at y = 1, while the ray from
  // a quarter of the way to the high point crosses z = -5 at about y = 1.58 and clears it. In the
  // third the ray is 9.5 long and ends at z = -0.5, short of the wall at -0.35, so the view counts
  // as open.
  const Case cases[] = {
      {"the ray meets the player itself", 2.f, {50.f, 0.f, 0.f}, {1.f, 1.f, 1.f}, {0.f, 0.f, -10.f}},
      {"low wall: a quarter up", 2.f, {0.f, 0.f, -5.f}, {6.f, 2.f, 0.2f}, {0.f, 2.375f, -7.5f}},
      {"obstacle within the last half unit", 0.1f, {0.f, 0.f, -0.3f}, {1.f, 1.f, 0.1f}, {0.f, 0.f, -10.f}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    player->getComponent<eng::SphereCollider>()->radius = c.playerRadius;
    eng::Ref<eng::GameObject> w = wall(c.wallAt, c.wallSize);
    frames(3);
    EXPECT_NEAR(glm::distance(follow->chosenViewpoint(), c.expected), 0.f, 1e-3f);
    eng::World::get().destroy(w.get());
    frames(1);
  }
}

TEST_F(SmoothCameraFixture, FullyBlockedItKeepsItsLastViewpointAndTurnsToThePlayer) {
  frames(3);
  const vec3 last = follow->chosenViewpoint();
  // From the quarter point the ray is only about 0.32 high at z = -1, below this wall's top, and
  // steeper rays from higher up run into the roof.
  wall({0.f, -4.5f, -1.f}, {40.f, 11.f, 0.2f});  // in front of the player, up to y = 1
  wall({0.f, 1.2f, 0.f}, {40.f, 0.2f, 40.f});    // a roof over it
  // Turned away on purpose, so that facing the player at the end can only come from the camera's
  // own turning, which gets 200 frames to settle.
  camObject->transform().setEulerAngles(vec3(0.f, 90.f, 0.f));
  frames(200);
  EXPECT_EQ(follow->chosenViewpoint(), last);
  const vec3 toPlayer = glm::normalize(player->transform().position() - camObject->transform().position());
  EXPECT_GT(glm::dot(camObject->transform().forward(), toPlayer), 0.99f);
}

}  // namespace
