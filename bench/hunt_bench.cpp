// Roaming blue sharks: N real SharkMoving components in a headless world that holds only
// the boat and the sharks with their help markers. Each frame every shark swims forward,
// draws for a jump and for a turn (250-frame turns), and tests its help marker's distance
// to the boat, all in the real timed sequences. Reported as microseconds per frame, with
// the heap allocations of a steady frame.
#include <benchmark/benchmark.h>

#include <cmath>
#include <glm/geometric.hpp>
#include <glm/gtc/quaternion.hpp>
#include <vector>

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
BENCHMARK(BM_RoamingSharks)->Arg(26)->Arg(100)->Arg(1000)->Arg(10000)->Unit(benchmark::kMicrosecond);

// The same work as a plain loop over one array per field, with no objects, components or
// sequences: the floor the roaming sharks are measured against. Each frame every shark
// swims forward along its heading, draws for a jump (a 10-second lock) and for a turn
// (250 frames of 5 degrees a second), and tests its distance to the boat for the marker.
void BM_RoamingSharksFloor(benchmark::State& state) {
  const auto n = static_cast<std::size_t>(state.range(0));
  eng::Random::seed(1);
  std::vector<glm::vec3> position(n);
  std::vector<glm::quat> rotation(n);
  std::vector<float> speed(n), jumpUntil(n, -1.f);
  std::vector<int> turnLeft(n, 0);
  std::vector<unsigned char> jump(n, 0), hideHelp(n, 0), helpActive(n, 1);
  for (std::size_t i = 0; i < n; ++i) {
    const float a = static_cast<float>(i) * 2.39996f, r = 20.f + 0.2f * static_cast<float>(i % 500);
    position[i] = glm::vec3(std::sin(a) * r, -0.15f, std::cos(a) * r);
    rotation[i] = eng::eulerToQuat(glm::vec3(0.f, static_cast<float>(i * 37 % 360), 0.f));
    speed[i] = eng::Random::range(2.f, 4.f);
  }
  const glm::vec3 boat(0.f);
  const float dt = 1.f / 60.f;
  float now = 0.f;
  auto frame = [&] {
    now += dt;
    for (std::size_t i = 0; i < n; ++i) {
      position[i] += rotation[i] * glm::vec3(0.f, 0.f, speed[i] * dt);
      if (jump[i] && now >= jumpUntil[i]) jump[i] = 0;
      if (eng::Random::range(0, RoamingShark::jumpRange) <= 1 && !jump[i]) {
        jump[i] = 1;
        jumpUntil[i] = now + RoamingShark::jumpLock;
      }
      if (eng::Random::range(0, RoamingShark::turnRange) <= 9 && turnLeft[i] == 0)
        turnLeft[i] = RoamingShark::turnFrames;
      if (turnLeft[i] > 0) {
        rotation[i] = glm::normalize(rotation[i] * eng::eulerToQuat(glm::vec3(0.f, 5.f * dt, 0.f)));
        --turnLeft[i];
      }
      const bool near = glm::distance(position[i], boat) < SharkMoving::helpDistance;
      if (near != static_cast<bool>(hideHelp[i])) {
        hideHelp[i] = near;
        helpActive[i] = !near;
      }
    }
  };
  for (int f = 0; f < 3000; ++f) frame();
  for (auto _ : state) {
    frame();
    benchmark::DoNotOptimize(position.data());
    benchmark::ClobberMemory();
  }
}
BENCHMARK(BM_RoamingSharksFloor)->Arg(26)->Arg(100)->Arg(1000)->Arg(10000)->Unit(benchmark::kMicrosecond);

}  // namespace
