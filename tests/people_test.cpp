// The game's people: rounded, closed and smooth figures that stand on their feet, whose
// stances move their limbs the way each animation needs; the hero raising the weapon to the
// aim; the part that plays a figure's frames by its animator's state.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <tuple>

#include "engine/animator.h"
#include "engine/engine.h"
#include "engine/mesh.h"
#include "engine/render.h"
#include "engine/scene.h"
#include "scenes/kit/Models.h"
#include "scenes/parts/LazyMesh.h"
#include "scenes/parts/MeshFrames.h"
#include "tests/mesh_checks.h"

using namespace eng;
using Stance = Models::Stance;

namespace {

// The engine's state is static and shared by the whole test program, so it is reset on both sides
// of a test: objects made by one test are not to run in the frames of the next.
class PeopleTest : public ::testing::Test {
 protected:
  void SetUp() override { Engine::reset(); }
  void TearDown() override { Engine::reset(); }
};

TEST_F(PeopleTest, EveryStanceMakesAClosedSmoothFigureOnItsFeet) {
  const Stance all[] = {Stance::Stand,  Stance::Walk, Stance::Run,     Stance::Drive, Stance::HandsUp,
                        Stance::Crouch, Stance::Sit,  Stance::Grabbed, Stance::Flail, Stance::Panic};
  // The standing head is the measure for the low stances: crouching and sitting must bring the
  // head at least 0.3 below it.
  const float standingHead = Models::joints(Models::pose(Stance::Stand)).head.y;
  for (Stance s : all) {
    for (float phase : {0.f, 0.3f, 0.7f}) {
      // The trace packs both loop values into one number: the last digit is the phase in tenths,
      // the digits before it the stance's value.
      SCOPED_TRACE(static_cast<int>(s) * 10 + static_cast<int>(phase * 10));
      auto m = Models::person(Models::hunterOutfit(), Models::pose(s, phase));
      std::string why;
      ASSERT_TRUE(m->valid(&why)) << why;
      EXPECT_TRUE(m->closed && edgesPairUp(*m)) << "an open or inside-out part";
      // Smooth: corners are shared between triangles (a flat figure has three per triangle).
      EXPECT_LT(m->vertexCount() * 2, m->triangleCount() * 3);
      // The bounds cover the whole mesh, so the limits on height are wide enough for a crouch as
      // well as for raised hands. Narrower limits follow for the stances that have a known height.
      const Bounds& b = m->bounds();
      EXPECT_GT(b.size().y, 0.9f);
      EXPECT_LT(b.size().y, 2.4f);
      if (s == Stance::Stand || s == Stance::Drive || s == Stance::Walk || s == Stance::Panic) {
        // This is the lowest point of the figure, so one foot on the ground is enough. For a walk
        // it must hold at all three phases, with the other foot in the air or not.
        EXPECT_NEAR(b.min.y, 0.f, 0.04f) << "the soles on the ground";
      }
      if (s == Stance::Stand || s == Stance::Drive) {
        EXPECT_NEAR(b.max.y, 1.8f, 0.1f) << "about 1.8 m tall";
      }
      // The joints come from the pose alone, without a mesh. Index 0 is the left limb and index 1
      // the right.
      const Models::Joints j = Models::joints(Models::pose(s, phase));
      if (s == Stance::HandsUp || s == Stance::Panic) {
        EXPECT_GT(j.hand[0].y, j.head.y);
        EXPECT_GT(j.hand[1].y, j.head.y);
      }
      if (s == Stance::Crouch || s == Stance::Sit) {
        EXPECT_LT(j.head.y, standingHead - 0.3f);
      }
    }
  }
}

TEST_F(PeopleTest, WalkersAndRunnersPutOneFootAheadThenTheOther) {
  for (Stance s : {Stance::Walk, Stance::Run}) {
    // The two phases lie half a cycle apart, so the legs must have changed places between them.
    // Forward is +z.
    const Models::Joints a = Models::joints(Models::pose(s, 0.25f));
    const Models::Joints b = Models::joints(Models::pose(s, 0.75f));
    EXPECT_GT(a.foot[0].z - a.foot[1].z, 0.2f) << "the left foot leads";
    EXPECT_GT(b.foot[1].z - b.foot[0].z, 0.2f) << "then the right";
    // The arms swing against the legs: the right hand forward with the left foot.
    EXPECT_GT(a.hand[1].z, a.hand[0].z);
    EXPECT_GT(b.hand[0].z, b.hand[1].z);
    // And the frames of a cycle differ from each other.
    auto frames = Models::cycle(Models::hunterOutfit(), s, 4);
    ASSERT_EQ(frames.size(), 4u);
    // This compares vertex positions, since two different mesh objects could still hold the same
    // shape. The check after it compares pointers: a second call must hand back the same mesh, so
    // changing one user's frame in place would change it for the others.
    EXPECT_NE(frames[0]->positions, frames[2]->positions);
    EXPECT_EQ(Models::cycle(Models::hunterOutfit(), s, 4)[1], frames[1]) << "built once and shared";
  }
}

TEST_F(PeopleTest, AHandPutOnAPlaceReachesIt) {
  Models::Pose p = Models::pose(Stance::Stand);
  const glm::vec3 targets[] = {{-0.15f, 1.3f, 0.35f}, {0.1f, 1.1f, 0.3f}, {-0.1f, 1.7f, -0.05f}};
  for (const glm::vec3& t : targets) {
    // The flag turns the target on for that hand. It stays set in this pose, so the target out of
    // reach further down needs only a new place.
    p.reach[1] = true;
    p.handAt[1] = t;
    EXPECT_LT(glm::length(Models::joints(p).hand[1] - t), 1e-3f);
  }
  // Out of reach: the arm stretches towards it and stops at its length.
  p.handAt[1] = glm::vec3(-3.f, 1.4f, 0.f);
  // The target is 3 to the right, far more than an arm. The hand must end between 0.6 and 1 on
  // that side, which fails both an arm left hanging and one stretched to the target.
  const glm::vec3 hand = Models::joints(p).hand[1];
  EXPECT_LT(hand.x, -0.6f);
  EXPECT_GT(hand.x, -1.f);
}

TEST_F(PeopleTest, TheHeroRaisesEachWeaponToTheAim) {
  for (Models::Weapon w : {Models::Weapon::Rifle, Models::Weapon::Spear, Models::Weapon::Bow}) {
    SCOPED_TRACE(static_cast<int>(w));
    const auto& frames = Models::heroFrames(w);
    ASSERT_EQ(frames.size(), Models::kHeroFrames);
    EXPECT_EQ(Models::hero(w), frames[0]) << "the boat view's hero stands in the first frame";
    for (std::size_t i = 1; i < frames.size(); ++i) {
      EXPECT_NE(frames[i - 1]->positions, frames[i]->positions) << "frame " << i << " does not move";
      EXPECT_TRUE(frames[i]->closed && edgesPairUp(*frames[i]));
    }
    // In these matrices column 3 is the weapon's position and column 2 the direction its muzzle
    // points. Normalizing column 2 makes its y the sine of the tilt, so 0.15 allows about 9
    // degrees from level.
    const glm::mat4 first = Models::heroWeaponAt(w, 0),
                    last = Models::heroWeaponAt(w, Models::kHeroFrames - 1);
    EXPECT_GT(last[3].y, first[3].y + 0.2f) << "raised";
    EXPECT_LT(std::abs(glm::normalize(glm::vec3(last[2])).y), 0.15f) << "level at the aim";
    EXPECT_EQ(Models::heroWeaponAt(w, 99), last) << "past the end: the last frame";
  }
  // The rifle comes up from low ready, its muzzle down.
  EXPECT_LT(glm::normalize(glm::vec3(Models::heroWeaponAt(Models::Weapon::Rifle, 0)[2])).y, -0.3f);
}

TEST_F(PeopleTest, FramesAreChosenByTheStatesTimeLoopingOrHeldAtTheEnd) {
  struct Case {
    float fraction;
    std::size_t count;
    bool loop;
    std::size_t frame;
  };
  // The fraction counts clip lengths. Looping drops the whole passes: 1.3 leaves 0.3, and 0.3 of 4
  // frames is 1.2, so frame 1. Without looping, 1 and beyond hold the last frame, 4 of 5. Negative
  // and NaN fractions give frame 0. So does an empty clip, where 0 is no usable index and the
  // caller has to check the count first.
  const Case cases[] = {{0.f, 4, true, 0},  {0.24f, 4, true, 0}, {0.26f, 4, true, 1}, {0.99f, 4, true, 3},
                        {1.3f, 4, true, 1}, {2.f, 4, true, 0},   {0.f, 5, false, 0},  {0.5f, 5, false, 2},
                        {1.f, 5, false, 4}, {7.f, 5, false, 4},  {-1.f, 5, false, 0}, {NAN, 4, true, 0},
                        {0.5f, 0, true, 0}, {0.5f, 1, false, 0}};
  for (const Case& c : cases)
    EXPECT_EQ(MeshFrames::frameAt(c.fraction, c.count, c.loop), c.frame)
        << c.fraction << " of " << c.count << (c.loop ? " looping" : " once");
}

TEST_F(PeopleTest, AFigureShowsItsClipsFramesInTheirStateAndRestsOutsideThem) {
  auto c = std::make_shared<AnimatorController>();
  c->name = "Figure";
  c->addBool("Go");
  // Idle gets no clip below, so being in it means the rest mesh. Spin has no transitions, so only
  // play() enters it and nothing leads out.
  c->addState("Idle", 1.f, true).addState("Go", 0.5f).addState("Spin", 0.4f, true);
  c->addTransition("Idle", "Go").whenBool("Go", true);
  c->addTransition("Go", "Idle").whenBool("Go", false);
  GameObject* o = GameObject::create("Person");
  auto* a = o->addComponent<Animator>();
  a->setController(c);
  std::vector<std::shared_ptr<Mesh>> go, spin;
  for (int i = 0; i < 3; ++i)
    go.push_back(Models::person(Models::hunterOutfit(), Models::pose(Stance::Run, i / 3.f)));
  for (int i = 0; i < 2; ++i)
    spin.push_back(Models::person(Models::hunterOutfit(), Models::pose(Stance::Flail, i / 2.f)));
  auto rest = Models::person(Models::hunterOutfit(), Models::pose(Stance::Stand));
  int made = 0;
  // The clip functions capture this test's locals by reference, so they may be called only while
  // the test body runs.
  GameObject* fig = Models::addFigure(o, "Model", rest, a,
                                      {{"Go",
                                        [&] {
                                          ++made;
                                          return go;
                                        },
                                        false},
                                       {"Spin", [&] { return spin; }, true, 2.f}});
  auto* r = fig->getComponent<MeshRenderer>();
  ASSERT_TRUE(r);
  Engine::frame();
  EXPECT_EQ(r->mesh, rest);
  EXPECT_EQ(made, 0) << "frames are made when first needed";
  a->setBool("Go", true);
  // One frame must do both: the animator changes state, then the figure picks its mesh from the
  // new state. In the other order the mesh would lag a frame behind.
  Engine::frame();
  EXPECT_EQ(r->mesh, go[0]) << "the clip starts at its first frame";
  // At 60 steps a second 40 frames are about 0.67 s, beyond the 0.5 s of Go.
  for (int i = 0; i < 40; ++i) Engine::frame();  // well past the clip's half second
  EXPECT_EQ(r->mesh, go[2]) << "a single pass holds its last frame";
  a->setBool("Go", false);
  Engine::frame();
  EXPECT_EQ(r->mesh, rest) << "back at rest out of the clip's state";
  a->setBool("Go", true);
  Engine::frame();
  EXPECT_EQ(r->mesh, go[0]);
  EXPECT_EQ(made, 1) << "and kept";
  a->setBool("Go", false);
  // A looping clip runs its passes (two a clip length), showing each of its frames in turn.
  a->play("Spin");
  int seen[2] = {0, 0};
  // 48 frames are 0.8 s, two lengths of the 0.4 s clip and so four passes of 12 frames. Each of
  // the two meshes is due about 24 times, well over the 10 asked for.
  for (int i = 0; i < 48; ++i) {
    Engine::frame();
    // A mesh that is neither frame is counted under 0 here, but the assertion that follows ends
    // the test at once.
    seen[r->mesh == spin[0] ? 0 : (r->mesh == spin[1] ? 1 : 0)] += 1;
    ASSERT_TRUE(r->mesh == spin[0] || r->mesh == spin[1]);
  }
  EXPECT_GT(seen[0], 10);
  EXPECT_GT(seen[1], 10);
}

TEST_F(PeopleTest, AClipMadeFrameByFrameBuildsEachFrameTheFirstTimeItIsShownAndKeepsIt) {
  auto c = std::make_shared<AnimatorController>();
  c->name = "Walker";
  c->addBool("Walk");
  c->addState("Idle", 1.f, true).addState("Walk", 0.4f, true);
  c->addTransition("Idle", "Walk").whenBool("Walk", true);
  c->addTransition("Walk", "Idle").whenBool("Walk", false);
  GameObject* o = GameObject::create("Person");
  auto* a = o->addComponent<Animator>();
  a->setController(c);
  std::vector<std::shared_ptr<Mesh>> built(4);
  std::vector<int> made(4, 0);
  auto rest = Models::person(Models::hunterOutfit(), Models::pose(Stance::Stand));
  // This form of clip gives a frame count and a function of the index, so frames can be built
  // singly. The form without a count returns them all together.
  GameObject* fig = Models::addFigure(o, "Model", rest, a,
                                      {{"Walk", 4,
                                        [&](std::size_t i) {
                                          // at() throws on an index past the last frame, before
                                          // the plain indexing below could write outside the
                                          // vector.
                                          ++made.at(i);
                                          built[i] = Models::person(Models::hunterOutfit(),
                                                                    Models::pose(Stance::Walk, i / 4.f));
                                          return built[i];
                                        },
                                        true}});
  auto* r = fig->getComponent<MeshRenderer>();
  ASSERT_TRUE(r);
  Engine::frame();
  EXPECT_EQ(r->mesh, rest);
  EXPECT_EQ(made, std::vector<int>(4, 0)) << "nothing is built at rest";
  a->setBool("Walk", true);
  Engine::frame();
  EXPECT_EQ(made, (std::vector<int>{1, 0, 0, 0})) << "entering the clip builds only the frame it shows";
  EXPECT_EQ(r->mesh, built[0]);
  // Three times through the loop: every frame shown, each built once, always the one made for it.
  std::vector<int> shown(4, 0);
  // 72 frames are 1.2 s, three passes of 0.4 s with 6 frames for each mesh in a pass, about 18 in
  // all. Asking for more than 6 means that a mesh has to come back in a later pass, where a
  // rebuild would show in the counts.
  for (int f = 0; f < 72; ++f) {
    Engine::frame();
    const auto at = std::find(built.begin(), built.end(), r->mesh);
    ASSERT_NE(at, built.end()) << "frame " << f << " shows a mesh the clip did not make";
    ++shown[static_cast<std::size_t>(at - built.begin())];
  }
  EXPECT_EQ(made, std::vector<int>(4, 1));
  for (int n : shown) EXPECT_GT(n, 6);
}

TEST_F(PeopleTest, AHiddenFiguresMeshIsBuiltWhenItFirstComesOnAndOnlyThen) {
  GameObject* cast = GameObject::create("Cast");
  // The person is created inactive, so make can be assigned after the component is added and is
  // still in place before the model first comes on.
  GameObject* person = GameObject::create("Waiting", cast, false);
  auto* model = Models::addModel(person, "Model", nullptr);
  int made = 0;
  model->addComponent<LazyMesh>()->make = [&] {
    ++made;
    return Models::person(Models::hunterOutfit(), Models::pose(Stance::Stand));
  };
  auto* r = model->getComponent<MeshRenderer>();
  Engine::frame();
  EXPECT_EQ(made, 0);
  EXPECT_FALSE(r->mesh);
  person->setActive(true);
  // No frame runs between the activation and this check: setActive itself must build the mesh.
  EXPECT_EQ(made, 1) << "built as it comes on, before it is drawn";
  ASSERT_TRUE(r->mesh);
  EXPECT_GT(r->mesh->vertexCount(), 0u);
  // Holding the pointer keeps the first mesh alive, so a rebuilt one could not take its address
  // and pass for it.
  const auto first = r->mesh;
  person->setActive(false);
  Engine::frame();
  person->setActive(true);
  Engine::frame();
  EXPECT_EQ(made, 1);
  EXPECT_EQ(r->mesh, first);
}

}  // namespace
