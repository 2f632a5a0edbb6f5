// The level's mix side by side with the roaming benchmark: N sharks, a third of each kind
// (blue SharkMoving, black AttackSharkMoving, white GoldenAttackShark), each with its help
// marker and its radar marker, in a headless world that holds only the boat with the hero's
// target point, the play state and the radar display. Half of the attackers hunt: they sit
// inside detection range with an attack speed of 0, so every frame they detect and steer at
// the boat without ever starting a cut-scene, and every frame is a steady one. The radar
// draws every shark each frame. Reported as microseconds per frame, with the heap
// allocations of a steady frame.
#include <benchmark/benchmark.h>

#include <cmath>

#include "bench/allocations.h"
#include "data/Names.h"
#include "engine/backend/headless/HeadlessBackend.h"
#include "engine/engine.h"
#include "engine/log.h"
#include "engine/random.h"
#include "engine/ui.h"
#include "hero/PlayerController.h"
#include "play/GameUI.h"
#include "scenes/GameplayRadar.h"
#include "sharks/AttackSharkMoving.h"
#include "sharks/GoldenAttackShark.h"
#include "sharks/Radar.h"
#include "sharks/SharkMoving.h"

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

  for (int i = 0; i < n; ++i) {
    const int kind = i % 3;  // 0 blue, 1 black, 2 white
    const bool hunting = kind != 0 && (i / 3) % 2 == 0;
    const float a = static_cast<float>(i) * 2.39996f;
    const float r =
        hunting ? 120.f + static_cast<float>(i % 60) : 400.f + 0.4f * static_cast<float>(i % 1000);
    auto* o = eng::GameObject::create("Shark");
    o->transform().localPosition = vec3(std::sin(a) * r, -0.15f, std::cos(a) * r);
    o->transform().setLocalEulerAngles(vec3(0.f, static_cast<float>(i * 37 % 360), 0.f));
    auto* help = eng::GameObject::create("HelpMarker", o);
    if (kind == 0) {
      o->tag = tags::blueShark;
      auto* s = o->addComponent<SharkMoving>();
      s->minMoveSpeed = 2.f;
      s->maxMoveSpeed = 4.f;
      s->helpObject = help;
      radar::addMarker(o, radar::Icon::Blue);
    } else if (kind == 1) {
      o->tag = tags::blackShark;
      auto* s = o->addComponent<AttackSharkMoving>();
      s->help = help;
      if (hunting) s->attackSpeed = 0.f;
      radar::addMarker(o, radar::Icon::Black);
    } else {
      o->tag = tags::whiteShark;
      auto* s = o->addComponent<GoldenAttackShark>();
      s->help = help;
      if (hunting) s->attackSpeed = 0.f;
      radar::addMarker(o, radar::Icon::White);
    }
  }
  w.endBatch();
}

void BM_MixedSharks(benchmark::State& state) {
  buildMix(static_cast<int>(state.range(0)));
  // Past the set-up and long enough for turns and jump locks to be under way and end.
  eng::Engine::frames(3000);
  const long long before = allocations.load();
  for (auto _ : state) eng::Engine::frame();
  state.counters["allocs_per_frame"] =
      static_cast<double>(allocations.load() - before) / static_cast<double>(state.iterations());
  state.counters["radar_dots"] = static_cast<double>(Radar::radObjects().size());
  eng::Engine::reset();
}
BENCHMARK(BM_MixedSharks)->Arg(1000)->Unit(benchmark::kMicrosecond);

// The same level taken down: every object of the world removed in one pass, the radar's
// registry and its dots with them, as a scene load does. The time per item is the cost of one
// shark's removal; a linear teardown keeps it flat as N grows.
void BM_MixedSharksTeardown(benchmark::State& state) {
  const int n = static_cast<int>(state.range(0));
  for (auto _ : state) {
    state.PauseTiming();
    buildMix(n);
    eng::Engine::frames(2);
    state.ResumeTiming();
    eng::World::get().clearScene();
  }
  state.SetItemsProcessed(state.iterations() * n);
  eng::Engine::reset();
}
BENCHMARK(BM_MixedSharksTeardown)->Arg(1000)->Arg(4000)->Unit(benchmark::kMillisecond);

}  // namespace
