// Cost of physics steps, ray casts and animator updates in a scene the size of a gameplay
// level: a few hundred colliders, many of them moving, and a hundred animated objects.
#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>

#include "engine/animator.h"
#include "engine/engine.h"
#include "engine/log.h"
#include "engine/physics.h"
#include "engine/random.h"
#include "engine/scene.h"
#include "engine/time.h"

namespace {

// Sharks swim in circles so the broad phase sees motion and pairs come and go.
class BenchSwimmer : public eng::Component {
  ENG_COMPONENT(BenchSwimmer)
 public:
  float phase = 0.f;
  float radius = 10.f;
  // Called by the benchmark and not from an update, so the sharks move only when the timed loop
  // says so. With dt 0.02 the phase grows by 0.01 radians, which at radius 10 is a move of about
  // 0.1 units.
  void step(float dt) {
    phase += dt * 0.5f;
    transform().localPosition = {radius * std::cos(phase), 0.f, radius * std::sin(phase)};
  }
};
ENG_DEFINE_COMPONENT(BenchSwimmer) {}

class BenchEventSink : public eng::Component {
  ENG_COMPONENT(BenchEventSink)
 public:
  long long calls = 0;
  void splash() { ++calls; }
};
// The name bound here is what the animator events below refer to as "BenchEventSink.splash"; the
// two must stay in step.
ENG_DEFINE_COMPONENT(BenchEventSink) { b.op("splash", &BenchEventSink::splash); }

struct Level {
  std::vector<BenchSwimmer*> swimmers;
};

// Each shark brings two colliders, its body and the trigger on its fin, and each rock one: 150
// sharks and 100 rocks make 400.
Level buildLevel(int sharks, int scenery) {
  eng::Log::setLevel(eng::LogLevel::Error);
  eng::Engine::reset();
  Level level;
  for (int i = 0; i < sharks; ++i) {
    eng::GameObject* shark = eng::GameObject::create("shark");
    auto* s = shark->addComponent<BenchSwimmer>();
    s->phase = static_cast<float>(i) * 0.37f;
    // Radii run from 5 to 44 and repeat every 40 sharks, so the circles overlap and sharks meet
    // each other and the rocks.
    s->radius = 5.f + static_cast<float>(i % 40);
    shark->addComponent<eng::CapsuleCollider>()->direction = 2;
    // The fin is a child of the shark, so its trigger follows the body without being moved itself.
    eng::GameObject* fin = eng::GameObject::create("fin", shark);
    fin->transform().localPosition = {0, 0.8f, 0};
    auto* trigger = fin->addComponent<eng::SphereCollider>();
    trigger->isTrigger = true;
    level.swimmers.push_back(s);
  }
  for (int i = 0; i < scenery; ++i) {
    eng::GameObject* rock = eng::GameObject::create("rock");
    // Rows of 20 rocks, 6 units apart. Rock 47 is in column 7 of row 2, at x = 42 - 60 = -18 and z
    // = 12 - 30 = -18. The row needs the integer division to happen before the cast.
    rock->transform().localPosition = {static_cast<float>(i % 20) * 6.f - 60.f, 0.f,
                                       static_cast<float>(i / 20) * 6.f - 30.f};
    rock->transform().setEulerAngles({0, static_cast<float>(i * 17 % 360), 0});
    rock->addComponent<eng::BoxCollider>()->size = {2, 3, 2};
  }
  eng::Engine::frame();
  return level;
}

void BM_PhysicsStep(benchmark::State& state) {
  Level level = buildLevel(static_cast<int>(state.range(0)), 100);
  for (int i = 0; i < 10; ++i) eng::systems::physicsStep(0.02f);  // warm the scratch lists
  for (auto _ : state) {
    // Moving the sharks is inside the timed loop, so its small cost is part of the reported step.
    for (auto* s : level.swimmers) s->step(0.02f);
    eng::systems::physicsStep(0.02f);
  }
  // Read before the reset below, while the contacts of the last step still stand.
  state.counters["pairs"] = static_cast<double>(eng::Physics::contactPairCount());
  eng::Engine::reset();
}
BENCHMARK(BM_PhysicsStep)->Arg(50)->Arg(150)->Unit(benchmark::kMicrosecond);

void BM_Raycast(benchmark::State& state) {
  // The returned list is dropped because nothing moves here: every ray is cast into the same still
  // scene.
  buildLevel(150, 100);
  eng::RaycastHit hit;
  float angle = 0.f;
  long long hits = 0;
  for (auto _ : state) {
    // Each ray turns by 0.01 radians, so about 628 casts sweep the full circle and the result is
    // not that of one lucky direction.
    angle += 0.01f;
    // The slight downward slope takes the ray from height 0.5 to 0 after 10 units of ground
    // distance.
    glm::vec3 dir(std::cos(angle), -0.05f, std::sin(angle));
    hits += eng::Physics::raycast({0, 0.5f, 0}, dir, 200.f, hit);
  }
  // Keeps the compiler from discarding the casts as unused work.
  benchmark::DoNotOptimize(hits);
  eng::Engine::reset();
}
BENCHMARK(BM_Raycast)->Unit(benchmark::kMicrosecond);

void BM_AnimatorsUpdate(benchmark::State& state) {
  eng::Log::setLevel(eng::LogLevel::Error);
  eng::Engine::reset();
  // One controller serves all 100 animators.
  auto controller = std::make_shared<eng::AnimatorController>();
  controller->addBool("JUMP").addInt("State");
  controller->addState("Swim", 1.f, true).addState("Jump", 1.5f).addState("Die", 2.f);
  controller->addTransition("Swim", "Jump").whenBool("JUMP", true);
  controller->addTransition("Jump", "Swim").atExitTime(1.f);
  controller->addAnyStateTransition("Die").whenInt("State", eng::AnimatorConditionMode::Equals, 6);
  controller->addEvent("Jump", 0.2f, "BenchEventSink.splash").addEvent("Jump", 0.8f, "BenchEventSink.splash");
  controller->addEvent("Swim", 0.5f, "BenchEventSink.splash");
  std::vector<eng::Animator*> animators;
  for (int i = 0; i < 100; ++i) {
    eng::GameObject* o = eng::GameObject::create("animated");
    o->addComponent<BenchEventSink>();
    auto* a = o->addComponent<eng::Animator>();
    a->setController(controller);
    animators.push_back(a);
  }
  eng::Engine::frame();
  // Looked up once, outside the timed loop; the id fits every animator because they share the
  // controller.
  const int jump = animators[0]->parameterId("JUMP");
  long long frame = 0;
  for (auto _ : state) {
    ++frame;
    // One animator is written per frame, in turn, and its value flips on each round of 100 frames.
    // Animator 5 gets true at frame 5, false at 105 and true again at 205, so jumps start spread
    // out over the frames instead of all together.
    animators[frame % 100]->setBool(jump, (frame / 100) % 2 == 0);
    eng::systems::animatorsUpdate(1.f / 60.f);
  }
  eng::Engine::reset();
}
BENCHMARK(BM_AnimatorsUpdate)->Unit(benchmark::kMicrosecond);

}  // namespace
