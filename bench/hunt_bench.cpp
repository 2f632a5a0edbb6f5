// Roaming blue sharks: N real SharkMoving components in a headless world that holds only
// the boat and the sharks with their help markers. Each frame every shark swims forward,
// draws for a jump and for a turn (250-frame turns), and tests its help marker's distance
// to the boat, all in the real timed sequences. Reported as microseconds per frame, with
// the heap allocations of a steady frame.
#include <benchmark/benchmark.h>

#include <cmath>

#include "bench/allocations.h"
#include "data/Names.h"
#include "engine/backend/headless/HeadlessBackend.h"
#include "engine/engine.h"
#include "engine/log.h"
#include "engine/random.h"
#include "engine/scene.h"
#include "hero/PlayerController.h"
#include "sharks/SharkMoving.h"

namespace {

void BM_RoamingSharks(benchmark::State& state) {
  const int n = static_cast<int>(state.range(0));
  eng::Log::setLevel(eng::LogLevel::Error);
  eng::Engine::reset();
  eng::Engine::setBackend(std::make_unique<eng::HeadlessBackend>(60.0));
  eng::Random::seed(1);
  auto* boat = eng::GameObject::create("PlayerBoat");
  eng::GameObject::create("PlayerController")->addComponent<PlayerController>()->boat = boat;
  for (int i = 0; i < n; ++i) {
    auto* shark = eng::GameObject::create("BlueShark");
    shark->tag = tags::blueShark;
    const float a = static_cast<float>(i) * 2.39996f, r = 20.f + 0.2f * static_cast<float>(i % 500);
    shark->transform().localPosition = glm::vec3(std::sin(a) * r, -0.15f, std::cos(a) * r);
    shark->transform().setLocalEulerAngles(glm::vec3(0.f, static_cast<float>(i * 37 % 360), 0.f));
    auto* s = shark->addComponent<SharkMoving>();
    s->minMoveSpeed = 2.f;
    s->maxMoveSpeed = 4.f;
    s->helpObject = eng::GameObject::create("HelpMarker", shark);
  }
  // Past the set-up and long enough for turns and jump locks to be under way and end.
  eng::Engine::frames(3000);

  const long long before = allocations.load();
  for (auto _ : state) eng::Engine::frame();
  state.counters["allocs_per_frame"] =
      static_cast<double>(allocations.load() - before) / static_cast<double>(state.iterations());
  eng::Engine::reset();
}
BENCHMARK(BM_RoamingSharks)->Arg(26)->Arg(1000)->Unit(benchmark::kMicrosecond);

}  // namespace
