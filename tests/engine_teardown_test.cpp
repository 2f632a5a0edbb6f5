// Removing many objects at once: a large tree taken down in one frame, with members that
// remove themselves or one of their components inside their own update, leaves the world's
// lists whole. The survivors go on updating once a frame in creation order, the removed never
// run again, their handles read as empty and their sequences are gone.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/backend/headless/HeadlessBackend.h"
#include "engine/engine.h"
#include "engine/scene.h"
#include "engine/sequence.h"

using namespace eng;

namespace {

std::vector<int> updateOrder;  // the ids of the counters that updated, in order

// Counts its updates and the steps of a sequence it runs; on request removes its object or
// itself during its own update.
class Counter : public Component {
  ENG_COMPONENT(Counter)
 public:
  int id = 0;
  int updates = 0;
  int sequenceSteps = 0;
  bool removeObjectInUpdate = false;
  bool removeSelfInUpdate = false;
  void update() override {
    ++updates;
    updateOrder.push_back(id);
    if (removeObjectInUpdate) World::get().destroy(gameObject());
    if (removeSelfInUpdate) World::get().destroy(this);
  }
  Sequence everyFrame() {
    for (;;) {
      co_await nextFrame();
      ++sequenceSteps;
    }
  }
};
ENG_DEFINE_COMPONENT(Counter) {}

// A component with no per-frame step: it never joins the step list.
class Quiet : public Component {
  ENG_COMPONENT(Quiet)
};
ENG_DEFINE_COMPONENT(Quiet) {}

class Teardown : public ::testing::Test {
 protected:
  void SetUp() override {
    Engine::reset();
    Engine::setBackend(std::make_unique<HeadlessBackend>(60.0));
    updateOrder.clear();
  }
  void TearDown() override { Engine::reset(); }

  Counter* counter(GameObject* o, bool withSequence) {
    auto* c = o->addComponent<Counter>();
    c->id = nextId_++;
    if (withSequence) c->startSequence(c->everyFrame());
    return c;
  }
  std::vector<Counter*> bystanders(int n) {
    std::vector<Counter*> out;
    for (int i = 0; i < n; ++i) out.push_back(counter(GameObject::create("bystander"), true));
    return out;
  }
  int nextId_ = 1;
};

TEST_F(Teardown, ALargeTreeGoesInOneFrameAndTheListsStayWhole) {
  std::vector<Counter*> before = bystanders(40);
  auto* pool = GameObject::create("pool");
  std::vector<Ref<GameObject>> members;
  std::vector<Ref<Component>> memberParts;
  std::vector<Counter*> memberCounters;
  constexpr int kMembers = 3000;
  for (int i = 0; i < kMembers; ++i) {
    auto* m = GameObject::create("member", pool);
    auto* part = GameObject::create("part", m);
    memberCounters.push_back(counter(m, i % 2 == 0));
    counter(part, i % 3 == 0);
    part->addComponent<Quiet>();
    members.push_back(m);
    memberParts.push_back(part->getComponent<Quiet>());
  }
  std::vector<Counter*> after = bystanders(40);
  Engine::frames(2);
  ASSERT_EQ(World::get().listProblems(), "");
  const std::size_t bystanderSequences = before.size() + after.size();
  ASSERT_EQ(Sequences::count(), bystanderSequences + kMembers / 2 + (kMembers + 2) / 3);

  // Some members remove themselves, or their counter, inside their own update of the frame
  // in which the whole pool goes.
  for (int i = 0; i < kMembers; ++i) {
    memberCounters[i]->removeObjectInUpdate = i % 7 == 0;
    memberCounters[i]->removeSelfInUpdate = i % 11 == 0;
  }
  World::get().destroy(pool);
  Engine::frame();  // the members' updates run once more, then the pool goes

  EXPECT_EQ(World::get().listProblems(), "");
  EXPECT_EQ(World::get().liveObjectCount(), before.size() + after.size());
  EXPECT_EQ(Sequences::count(), bystanderSequences);
  for (std::size_t i = 0; i < members.size(); ++i) {
    ASSERT_FALSE(members[i]) << "member " << i;
    ASSERT_FALSE(memberParts[i]) << "member " << i;
  }

  // The survivors update once a frame, in creation order, and nothing removed runs.
  std::vector<int> stepsBefore;
  for (Counter* c : before) stepsBefore.push_back(c->sequenceSteps);
  for (Counter* c : after) stepsBefore.push_back(c->sequenceSteps);
  updateOrder.clear();
  Engine::frames(3);
  std::vector<int> expected;
  for (int f = 0; f < 3; ++f) {
    for (Counter* c : before) expected.push_back(c->id);
    for (Counter* c : after) expected.push_back(c->id);
  }
  EXPECT_EQ(updateOrder, expected);
  std::size_t k = 0;
  for (Counter* c : before) EXPECT_EQ(c->sequenceSteps, stepsBefore[k++] + 3);
  for (Counter* c : after) EXPECT_EQ(c->sequenceSteps, stepsBefore[k++] + 3);

  // Newcomers join in order after the teardown, between the survivors by creation.
  Counter* late = counter(GameObject::create("late"), true);
  updateOrder.clear();
  Engine::frame();
  EXPECT_EQ(updateOrder.back(), late->id);
  EXPECT_EQ(updateOrder.size(), before.size() + after.size() + 1);
  EXPECT_EQ(World::get().listProblems(), "");
}

TEST_F(Teardown, ComponentsAndObjectsRemovedOneByOneFromTheMiddleKeepTheOthersInOrder) {
  std::vector<Counter*> all;
  std::vector<GameObject*> objects;
  for (int i = 0; i < 600; ++i) {
    objects.push_back(GameObject::create("counted"));
    all.push_back(counter(objects.back(), i % 4 == 0));
  }
  Engine::frames(2);
  // Every third counter goes alone (its object stays), every fifth object goes whole, the
  // two overlapping; some of each in the same frame as newcomers arrive.
  std::vector<int> kept;
  for (int i = 0; i < 600; ++i) {
    const bool objectGoes = i % 5 == 0, counterGoes = i % 3 == 0;
    if (objectGoes) World::get().destroy(objects[i]);
    if (counterGoes) World::get().destroy(all[i]);
    if (!objectGoes && !counterGoes) kept.push_back(all[i]->id);
  }
  std::vector<int> newcomers;
  for (int i = 0; i < 30; ++i) newcomers.push_back(counter(GameObject::create("new"), true)->id);
  Engine::frame();
  EXPECT_EQ(World::get().listProblems(), "");
  updateOrder.clear();
  Engine::frame();
  std::vector<int> expected = kept;
  expected.insert(expected.end(), newcomers.begin(), newcomers.end());
  EXPECT_EQ(updateOrder, expected);
  EXPECT_EQ(World::get().liveObjectCount(), 600u - 120u + 30u);
}

TEST_F(Teardown, ASceneClearTakesEverythingButTheSurvivors) {
  Counter* keeper = counter(GameObject::create("keeper"), true);
  World::get().dontDestroyOnLoad(keeper->gameObject());
  for (int i = 0; i < 2000; ++i) {
    auto* root = GameObject::create("root");
    counter(root, i % 2 == 0);
    counter(GameObject::create("child", root), false);
  }
  Engine::frames(2);
  World::get().clearScene();
  EXPECT_EQ(World::get().listProblems(), "");
  EXPECT_EQ(World::get().liveObjectCount(), 1u);
  EXPECT_EQ(Sequences::count(), 1u);
  updateOrder.clear();
  Engine::frames(2);
  EXPECT_EQ(updateOrder, std::vector<int>({keeper->id, keeper->id}));
}

}  // namespace
