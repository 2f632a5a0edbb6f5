// The level's mix of sharks side by side with the roaming benchmark: N sharks, a third of
// each kind, half of the attackers hunting the boat, every shark on the radar, in a headless
// world that holds only the boat, the hero's target point, the play state and the radar.
// Hunters keep their distance (attack speed 0): they detect and steer at the boat every
// frame without starting a cut-scene, so every frame is a steady one. Reported as
// microseconds per frame, with the heap allocations of a steady frame.
#include <benchmark/benchmark.h>

#include "bench/allocations.h"
#include "engine/backend/headless/HeadlessBackend.h"
#include "engine/engine.h"
#include "engine/log.h"
#include "engine/random.h"
#include "engine/ui.h"
#include "hero/PlayerController.h"
#include "play/GameUI.h"
#include "scenes/GameplayAttacks.h"
#include "scenes/GameplayRadar.h"
#include "sharks/AttackSharkMoving.h"
#include "sharks/GoldenAttackShark.h"
#include "sharks/Radar.h"

namespace {

using glm::vec3;

void buildMix(int n) {
  eng::Log::setLevel(eng::LogLevel::Error);
  eng::Engine::reset();
  eng::Engine::setBackend(std::make_unique<eng::HeadlessBackend>(60.0));
  eng::Random::seed(11);
  auto& w = eng::World::get();
  w.beginBatch();
  eng::GameObject::create("GameUI")->addComponent<GameUI>();
  auto* pc = eng::GameObject::create("PlayerController")->addComponent<PlayerController>();
  auto* boat = eng::GameObject::create("PlayerBoat");
  pc->boat = boat;
  auto* aim = eng::GameObject::create("PlayerTarget", boat);
  aim->transform().localPosition = vec3(0.f, 1.f, 0.4f);
  pc->playerTarget = aim;
  auto* canvas = eng::GameObject::create("HudCanvas");
  canvas->addComponent<eng::Canvas>();
  canvas->addComponent<eng::RectTransform>()->stretch();
  auto* frame = eng::GameObject::create("RadarFrame", canvas);
  frame->addComponent<eng::RectTransform>()->place({0.f, 0.f}, {130.f, 130.f}, {220.f, 220.f});
  auto* display = eng::GameObject::create("Radar", frame);
  display->addComponent<eng::RectTransform>()->place({0.5f, 0.5f}, {0.f, 0.f}, {190.f, 190.f});
  radar::fitRadar(frame, display, boat);

  const int third = n / 3;
  for (int i = 0; i < n; ++i) {
    const bool white = i % 2 == 1;
    const bool hunting = (i / 2) % 2 == 0;
    // Hunters on a ring inside detection range, cruisers far out.
    const float a = static_cast<float>(i) * 2.39996f;
    const float r = hunting ? 120.f + static_cast<float>(i % 60) : 400.f + static_cast<float>(i % 400);
    auto* o = eng::GameObject::create("Shark");
    o->transform().localPosition = vec3(std::sin(a) * r, 0.f, std::cos(a) * r);
    o->transform().setLocalEulerAngles(vec3(0.f, static_cast<float>(i * 37 % 360), 0.f));
    attacks::fitAttackShark(o, white);
    if (hunting) {
      if (auto* b = o->getComponent<AttackSharkMoving>()) b->attackSpeed = 0.f;
      if (auto* g = o->getComponent<GoldenAttackShark>()) g->attackSpeed = 0.f;
    }
  }
  (void)third;
  w.endBatch();
}

void BM_MixedSharks(benchmark::State& state) {
  buildMix(static_cast<int>(state.range(0)));
  eng::Engine::frames(5);
  const long long before = allocations.load();
  for (auto _ : state) eng::Engine::frame();
  state.counters["us_per_frame"] = benchmark::Counter(static_cast<double>(state.iterations()) * 1e-6,
                                                      benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
  state.counters["allocs_per_frame"] =
      static_cast<double>(allocations.load() - before) / static_cast<double>(state.iterations());
  state.counters["radar_dots"] = static_cast<double>(Radar::radObjects().size());
  eng::Engine::reset();
}
BENCHMARK(BM_MixedSharks)->Arg(1000)->Unit(benchmark::kMicrosecond);

}  // namespace
