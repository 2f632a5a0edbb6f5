// Rendered frame time of a gameplay scene in the 1280 x 720 window: p50 and p95 over 600
// frames of the whole engine frame (update, render, swap), with the GPU finished each frame.
// Needs a display; `make bench` runs under xvfb-run when there is none (Mesa llvmpipe).
#include <GLES3/gl3.h>
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <vector>

#include "bench/allocations.h"
#include "bench/ambient_support.h"
#include "data/Names.h"
#include "engine/backend/headless/HeadlessBackend.h"
#include "engine/backend/sdl/SceneRenderer.h"
#include "engine/backend/sdl/SdlBackend.h"
#include "engine/engine.h"
#include "engine/log.h"
#include "engine/render.h"
#include "engine/scene.h"
#include "engine/scenes.h"
#include "engine/settings.h"
#include "engine/ui.h"
#include "play/Target.h"
#include "scenes/Scenes.h"
#include "scenes/kit/Models.h"

namespace {

// What a level shows that the scene builder may not hold yet (the hero's camera, the boat,
// sharks, rain and a HUD): added only when the scene has no camera of its own.
void addPlayStandIns() {
  auto* boat = eng::GameObject::create("BenchBoat");
  Models::addBoat(boat);
  auto* camObject = eng::GameObject::create("BenchCamera");
  camObject->tag = "MainCamera";
  camObject->transform().setPosition(glm::vec3(0.f, 3.5f, -9.f));
  camObject->transform().setEulerAngles(glm::vec3(8.f, 0.f, 0.f));
  camObject->addComponent<eng::Camera>();
  const Models::SharkKind kinds[3] = {Models::SharkKind::Blue, Models::SharkKind::Black,
                                      Models::SharkKind::White};
  for (int i = 0; i < 9; ++i) {
    auto* shark = eng::GameObject::create("BenchShark");
    shark->transform().setPosition(glm::vec3(-24.f + 6.f * i, -0.4f, 25.f + 4.f * (i % 3)));
    shark->transform().setEulerAngles(glm::vec3(0.f, 40.f * i, 0.f));
    Models::addShark(shark, kinds[i % 3]);
  }
  auto* rain = eng::GameObject::create("BenchRain", camObject);
  rain->transform().localPosition = glm::vec3(0.f, 8.f, 10.f);
  auto* ps = rain->addComponent<eng::ParticleSystem>(eng::ParticleKind::Rain);
  ps->loop = true;
  ps->play();
  auto* canvas = eng::GameObject::create("BenchHUD");
  canvas->addComponent<eng::Canvas>();
  canvas->addComponent<eng::RectTransform>()->stretch();
  const char* labels[4] = {"LIVES 3", "COINS 1250", "TIME", "BLUE 2/5"};
  for (int i = 0; i < 4; ++i) {
    auto* panel = eng::GameObject::create("Panel", canvas);
    panel->addComponent<eng::RectTransform>()->place({0.f, 1.f}, {20.f + 310.f * i, -20.f}, {290.f, 80.f});
    auto* img = panel->addComponent<eng::Image>();
    img->color = eng::Color(0.05f, 0.08f, 0.12f, 0.8f);
    img->type = eng::ImageType::Filled;
    img->setFillAmount(0.8f);
    auto* label = eng::GameObject::create("Label", panel);
    label->addComponent<eng::RectTransform>()->stretch();
    auto* t = label->addComponent<eng::Text>();
    t->text = labels[i];
    t->fontSize = 44;
    t->bold = true;
  }
}

// Renders 600 frames of the first gameplay scene; `prepare` runs once the scene is loaded.
// `scalePercent`: the RenderScale setting (0 lets the game choose). `passes`: each pass timed
// (the GL finished at its end), its mean milliseconds a frame as counters, of the wall clock
// and of the process's CPU (all of a software renderer's threads).
template <class Prepare>
void renderedGameplayFrames(benchmark::State& state, Prepare prepare, int scalePercent = 100,
                            bool passes = false) {
  const char* display = std::getenv("DISPLAY");
  if (!display || !*display) {
    state.SkipWithError("no display: run under xvfb-run (make bench does)");
    return;
  }
  eng::Log::setLevel(eng::LogLevel::Warn);
  eng::Engine::reset();
  std::string error;
  eng::WindowOptions o;
  o.vsync = false;
  o.paced = false;  // the frame's own work, not the display's schedule
  o.audio = false;
  auto backend = eng::createSdlBackend(o, error);
  if (!backend) {
    state.SkipWithError(("no window: " + error).c_str());
    return;
  }
  eng::Engine::setBackend(std::move(backend));
  const auto dataDir = std::filesystem::temp_directory_path() / "sharkhunt-render-bench";
  std::filesystem::create_directories(dataDir);
  eng::Settings::open((dataDir / "settings.txt").string());
  eng::Settings::setInt(keys::scene, 1);
  eng::Settings::setInt(keys::help, 1);
  eng::Settings::setInt(eng::kRenderScaleKey, scalePercent);
  registerGameScenes();
  eng::SceneManager::loadNow(1);
  const bool standIns = eng::Camera::main() == nullptr;
  if (standIns) addPlayStandIns();
  prepare();
  eng::Engine::frames(30);  // uploads and warm-up

  constexpr int kFrames = 600;
  std::vector<double> ms;
  ms.reserve(kFrames);
  eng::renderPassTimes() = {};
  eng::setRenderPassTiming(passes);
  const long long allocationsBefore = allocations.load();
  long long lateAllocationsBefore = allocationsBefore;
  for (auto _ : state) {
    ms.clear();
    for (int i = 0; i < kFrames; ++i) {
      if (i == kFrames / 2) lateAllocationsBefore = allocations.load();
      const auto t0 = std::chrono::steady_clock::now();
      eng::Engine::frame();
      glFinish();
      ms.push_back(std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count());
    }
  }
  const long long allocated = allocations.load() - allocationsBefore,
                  lateAllocated = allocations.load() - lateAllocationsBefore;
  eng::setRenderPassTiming(false);
  state.counters["allocs_per_frame"] = static_cast<double>(allocated) / kFrames;
  // The second half alone: what is left once the first uses (a stand-in's first upload, a
  // service's delayed start) are past.
  state.counters["late_allocs_per_frame"] = static_cast<double>(lateAllocated) / (kFrames - kFrames / 2);
  if (passes) {
    for (int p = 0; p < static_cast<int>(eng::RenderPass::Count); ++p) {
      const std::string name = eng::RenderPassTimes::name(static_cast<eng::RenderPass>(p));
      state.counters[name + "_ms"] = eng::renderPassTimes().seconds[p] * 1000.0 / kFrames;
      state.counters[name + "_cpu_ms"] = eng::renderPassTimes().cpuSeconds[p] * 1000.0 / kFrames;
    }
  }
  std::vector<double> sorted = ms;
  std::sort(sorted.begin(), sorted.end());
  auto pct = [&](double p) { return sorted[static_cast<std::size_t>(p * (sorted.size() - 1))]; };
  state.counters["p50_ms"] = pct(0.50);
  state.counters["p95_ms"] = pct(0.95);
  state.counters["max_ms"] = sorted.back();
  state.counters["frames"] = static_cast<double>(sorted.size());
  state.counters["stand_ins"] = standIns ? 1 : 0;
  state.counters["objects"] = static_cast<double>(eng::World::get().liveObjectCount());
  eng::Engine::reset();
  eng::RenderSettings::reset();
  eng::Engine::setBackend(std::make_unique<eng::HeadlessBackend>());
}

void BM_RenderedFrame_Gameplay1280x720(benchmark::State& state) {
  renderedGameplayFrames(state, [] {});
}

// The same frame in the rain with the jet riders, gulls, buoys and fish (1), and with all of
// that taken out and the weather stopped (0).
void BM_RenderedFrame_GameplayAmbient(benchmark::State& state) {
  const bool on = state.range(0) != 0;
  renderedGameplayFrames(state, [on] { benchsupport::setAmbientLife(on); });
}

// Where the time of the rainy frame (1 above) goes, pass by pass, at full scale (100) and at
// half the window's size each side (50): with the target popup up over its shade (second
// argument 0), and in play under the night's rain, the popup gone (1).
void BM_RenderedFrame_Passes(benchmark::State& state) {
  const bool playing = state.range(1) != 0;
  renderedGameplayFrames(
      state,
      [playing] {
        benchsupport::setAmbientLife(true);
        if (!playing) return;
        if (WeatherManager* weather = WeatherManager::instance.get()) weather->initializeEffects(5);
        eng::Engine::frames(10);  // the popup's animator ready
        if (Target* target = Target::instance.get()) target->gameStart();
      },
      static_cast<int>(state.range(0)), true);
}

}  // namespace

BENCHMARK(BM_RenderedFrame_Passes)
    ->Args({100, 0})
    ->Args({50, 0})
    ->Args({100, 1})
    ->Args({50, 1})
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();
BENCHMARK(BM_RenderedFrame_Gameplay1280x720)->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_RenderedFrame_GameplayAmbient)
    ->Arg(0)
    ->Arg(1)
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();
