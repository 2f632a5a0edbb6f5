// Cost of a gameplay frame: the real gameplay scene (scene 1, mountain, level 1) headless,
// with play running (the boat driving, the level timer counting, the display up).
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "bench/allocations.h"
#include "bench/ambient_support.h"
#include "bench/game_bench_setup.h"
#include "data/ConnectDBTest.h"
#include "engine/backend/headless/HeadlessBackend.h"
#include "engine/engine.h"
#include "engine/log.h"
#include "engine/platform.h"
#include "engine/scenes.h"
#include "engine/settings.h"
#include "play/GameManager.h"
#include "play/GameUI.h"
#include "play/Target.h"
#include "scenes/Scenes.h"

namespace {

namespace fs = std::filesystem;

void BM_GameplayFramePlaying(benchmark::State& state) {
  GameBenchSetup setup("sharkhunt_play_bench");
  eng::SceneManager::loadNow(1);
  eng::Engine::frames(1);
  Target::instance->gameStart();
  eng::Engine::frames(3);
  // A long budget keeps the timer running through every iteration.
  GameManager::instance->levelTime = 1e9f;
  eng::Engine::frames(120);  // past the first sounds, animations and uploads
  const long long before = allocations.load();
  for (auto _ : state) eng::Engine::frame();
  state.counters["allocs_per_frame"] =
      static_cast<double>(allocations.load() - before) / static_cast<double>(state.iterations());
  state.counters["objects"] = static_cast<double>(eng::World::get().liveObjectCount());
  state.counters["timer_running"] = GameManager::instance->stopTime ? 0.0 : 1.0;
}
BENCHMARK(BM_GameplayFramePlaying)->Unit(benchmark::kMicrosecond);

// The playing frame in the rain with the jet riders, gulls, buoys and fish (1), and the same
// frame with all of that taken out and the weather stopped (0): the share of the ambient life.
void BM_GameplayFrameAmbient(benchmark::State& state) {
  GameBenchSetup setup("sharkhunt_ambient_bench");
  eng::SceneManager::loadNow(1);
  eng::Engine::frames(1);
  benchsupport::setAmbientLife(state.range(0) != 0);
  Target::instance->gameStart();
  eng::Engine::frames(3);
  GameManager::instance->levelTime = 1e9f;
  eng::Engine::frames(120);  // past the first sounds, animations and uploads
  const long long before = allocations.load();
  for (auto _ : state) eng::Engine::frame();
  state.counters["allocs_per_frame"] =
      static_cast<double>(allocations.load() - before) / static_cast<double>(state.iterations());
  state.counters["objects"] = static_cast<double>(eng::World::get().liveObjectCount());
}
BENCHMARK(BM_GameplayFrameAmbient)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

// Loading a scene: tearing down the one before, building the new one, its start steps
// (the database reads included) in the first frame.
void BM_SceneLoadAndFirstFrame(benchmark::State& state) {
  GameBenchSetup setup("sharkhunt_load_bench");
  const int index = static_cast<int>(state.range(0));
  for (auto _ : state) {
    eng::SceneManager::loadNow(index);
    eng::Engine::frame();
  }
  state.counters["objects"] = static_cast<double>(eng::World::get().liveObjectCount());
}
BENCHMARK(BM_SceneLoadAndFirstFrame)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

}  // namespace
