// Per-frame cost of the UI pass (a HUD-sized canvas of buttons, labels and a scrollbar, with
// a held drag), of particle effects (rain, wakes, splashes) and of audio playback positions,
// and the cost of building a shark-sized mesh.
#include <benchmark/benchmark.h>

#include <glm/gtc/matrix_transform.hpp>
#include <string>

#include "engine/audio.h"
#include "engine/backend/headless/HeadlessBackend.h"
#include "engine/engine.h"
#include "engine/input.h"
#include "engine/log.h"
#include "engine/mesh.h"
#include "engine/render.h"
#include "engine/scene.h"
#include "engine/ui.h"

namespace {

// The world left by one benchmark would be timed in the next, so the benchmarks that run frames
// call this both first and last. Raising the log level keeps ordinary log output out of the
// timings.
void freshEngine() {
  eng::Log::setLevel(eng::LogLevel::Error);
  eng::Engine::reset();
  eng::Engine::setBackend(std::make_unique<eng::HeadlessBackend>(60.0));
}

// 48 buttons with labels and icons on two canvases, and a level-list scrollbar.
void buildHud() {
  using namespace eng;
  for (int c = 0; c < 2; ++c) {
    // The number in the name matters: the scrollbar below finds its parent as "Canvas1".
    auto* canvasObj = GameObject::create("Canvas" + std::to_string(c));
    canvasObj->addComponent<Canvas>()->sortOrder = c;
    canvasObj->addComponent<RectTransform>();
    for (int i = 0; i < 24; ++i) {
      auto* o = GameObject::create("button" + std::to_string(i), canvasObj);
      // Eight columns by three rows, 150 apart: i = 10 is column 2, row 1, so it lands at (340,
      // 190).
      o->addComponent<RectTransform>()->place({0.f, 0.f}, {40.f + (i % 8) * 150.f, 40.f + (i / 8) * 150.f},
                                              {96, 96});
      o->addComponent<Image>();
      o->addComponent<Button>();
      auto* icon = GameObject::create("icon", o);
      icon->addComponent<RectTransform>()->stretch();
      icon->addComponent<Image>();
      auto* label = GameObject::create("label", o);
      label->addComponent<RectTransform>()->stretch();
      label->addComponent<Text>()->text = "120";
    }
  }
  auto* bar = GameObject::create("bar", eng::World::get().find("Canvas1"));
  bar->addComponent<RectTransform>()->place({0.5f, 0.9f}, {0.f, 0.f}, {600, 40});
  bar->addComponent<Image>();
  auto* handle = GameObject::create("handle", bar);
  handle->addComponent<RectTransform>()->sizeDelta = glm::vec2(0.f);
  handle->addComponent<Image>();
  auto* sb = bar->addComponent<Scrollbar>();
  // The handle must already have its RectTransform here, because the scrollbar is given that
  // component and not the object.
  sb->handleRect = handle->getComponent<RectTransform>();
}

void BM_UiPassWithHeldDrag(benchmark::State& state) {
  freshEngine();
  buildHud();
  eng::Engine::frames(3);
  // This point is the bar's anchor (0.5, 0.9) on a 1280 by 720 canvas, so the finger goes down on
  // the scrollbar. The press gets a frame of its own, which leaves only the held drag in the timed
  // loop.
  eng::Input::injectTouch(eng::TouchPhase::Began, 0, {640.f, 648.f});
  eng::Engine::frame();
  float x = 640.f;
  for (auto _ : state) {
    // Moves one unit a frame up to 901, then jumps back to 400. The bar is 600 wide, so around 640
    // it spans 340 to 940 and the finger stays over it.
    x = x > 900.f ? 400.f : x + 1.f;
    eng::Input::injectTouch(eng::TouchPhase::Moved, 0, {x, 648.f});
    eng::Engine::frame();
  }
  freshEngine();
}
BENCHMARK(BM_UiPassWithHeldDrag);

void BM_ParticleEffects(benchmark::State& state) {
  freshEngine();
  using eng::ParticleKind;
  // Repeated kinds are separate systems, so eight of them run at once.
  for (ParticleKind k :
       {ParticleKind::Rain, ParticleKind::Rain, ParticleKind::Wake, ParticleKind::Wake, ParticleKind::Wake,
        ParticleKind::Smoke, ParticleKind::Sparkle, ParticleKind::Snow}) {
    auto* ps = eng::GameObject::create("fx")->addComponent<eng::ParticleSystem>(k);
    ps->play();
  }
  eng::Engine::frames(300);  // filled up
  for (auto _ : state) eng::Engine::frame();
  freshEngine();
}
BENCHMARK(BM_ParticleEffects);

void BM_AudioPositions(benchmark::State& state) {
  freshEngine();
  auto clip = eng::Synth::clip("loop", eng::Synth::tone(220.f, 2.f));
  for (int i = 0; i < 16; ++i) {
    auto* s = eng::GameObject::create("speaker")->addComponent<eng::AudioSource>();
    s->clip = clip;
    // Looping keeps all sixteen sources playing however many iterations the benchmark runs; a clip
    // that ended would leave idle sources to time.
    s->loop = true;
  }
  eng::Engine::frame();
  for (eng::AudioSource* s : eng::AudioSource::all()) s->play();
  for (auto _ : state) eng::Engine::frame();
  freshEngine();
}
BENCHMARK(BM_AudioPositions);

// Needs no engine or world. The builder is created inside the loop so that each iteration pays for
// the whole mesh, and DoNotOptimize keeps the unused result from being dropped.
void BM_BuildSharkMesh(benchmark::State& state) {
  const eng::Color slate(0.35f, 0.45f, 0.58f), belly(0.85f, 0.88f, 0.9f);
  for (auto _ : state) {
    eng::MeshBuilder b;
    b.flat(false).ellipsoid({0.6f, 0.55f, 2.2f}, 20, 12, glm::mat4(1.f), slate);
    b.ellipsoid({0.5f, 0.3f, 1.8f}, 16, 8, glm::translate(glm::mat4(1.f), {0.f, -0.25f, 0.1f}), belly);
    // The quarter turn about Y takes the outline's X to -Z, so the 0.9 long fin runs towards the
    // tail cone at z = -2.2.
    b.flat(true).extrusion({{0.f, 0.f}, {0.9f, 0.f}, {0.2f, 1.0f}}, 0.08f,
                           glm::rotate(glm::mat4(1.f), 1.5708f, {0.f, 1.f, 0.f}), slate);
    b.cone(0.3f, 1.2f, 8, glm::translate(glm::mat4(1.f), {0.f, 0.f, -2.2f}), slate);
    benchmark::DoNotOptimize(b.build("shark"));
  }
}
BENCHMARK(BM_BuildSharkMesh);

}  // namespace
