// Cost of the engine loop: component updates, sequence resumes, and heap allocations of a
// steady frame (counted here by replacing the global allocator).
#include <benchmark/benchmark.h>

#include <atomic>
#include <cstdlib>
#include <new>

#include "bench/allocations.h"
#include "engine/backend/headless/HeadlessBackend.h"
#include "engine/engine.h"
#include "engine/log.h"
#include "engine/scene.h"
#include "engine/sequence.h"
#include "engine/time.h"

// Atomic because operator new may run on several threads at once.
std::atomic<long long> allocations{0};

// The replaced allocator pairs malloc with free on purpose.
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"
void* operator new(std::size_t n) {
  // Relaxed order is enough: only the total matters, and no other data is published through this
  // counter.
  allocations.fetch_add(1, std::memory_order_relaxed);
  // A request for 0 bytes asks for 1, since malloc(0) may return null and that would be taken for
  // a failure and thrown as bad_alloc.
  if (void* p = std::malloc(n ? n : 1)) return p;
  throw std::bad_alloc();
}
void operator delete(void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
// Goes through the single-object form, so an array allocation is counted exactly once.
void* operator new[](std::size_t n) { return operator new(n); }
void operator delete[](void* p) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t) noexcept { std::free(p); }

namespace {

class Spinner : public eng::Component {
  ENG_COMPONENT(Spinner)
 public:
  float angle = 0.f;
  void update() override { angle += 90.f * eng::Time::deltaTime(); }
};
ENG_DEFINE_COMPONENT(Spinner) {}

class Waiter : public eng::Component {
  ENG_COMPONENT(Waiter)
 public:
  long long resumes = 0;
  eng::Sequence everyFrame() {
    for (;;) {
      co_await eng::nextFrame();
      ++resumes;
    }
  }
  // Waits through waitSeconds with zero time instead of nextFrame, so the sequence benchmark
  // covers both kinds of wait.
  eng::Sequence everyTick() {
    for (;;) {
      co_await eng::waitSeconds(0.f);
      ++resumes;
    }
  }
};
ENG_DEFINE_COMPONENT(Waiter) {}

void freshEngine() {
  eng::Log::setLevel(eng::LogLevel::Error);
  eng::Engine::reset();
  eng::Engine::setBackend(std::make_unique<eng::HeadlessBackend>(60.0));
}

// Runs steady frames; items are the 1000 updates or resumes of each frame, so the time
// per item is the frame time / 1000.
void steadyFrames(benchmark::State& state) {
  // These frames run before the counter is read, which keeps the set-up and first-frame
  // allocations out of the result.
  eng::Engine::frames(3);
  long long before = allocations.load();
  for (auto _ : state) eng::Engine::frame();
  // The 1000 is fixed here, so each caller must create exactly 1000 components or sequences, or
  // the time per item is wrong.
  state.SetItemsProcessed(state.iterations() * 1000);
  // The growth of the counter divided by the frames run: 1200 new allocations over 600 iterations
  // give 2 per frame.
  state.counters["allocs_per_frame"] =
      static_cast<double>(allocations.load() - before) / static_cast<double>(state.iterations());
  eng::Engine::reset();
}

void BM_FrameWith1000ComponentUpdates(benchmark::State& state) {
  freshEngine();
  for (int i = 0; i < 1000; ++i) eng::GameObject::create("spinner")->addComponent<Spinner>();
  steadyFrames(state);
}
BENCHMARK(BM_FrameWith1000ComponentUpdates);

void BM_FrameWith1000Sequences(benchmark::State& state) {
  freshEngine();
  for (int i = 0; i < 1000; ++i) {
    auto* w = eng::GameObject::create("waiter")->addComponent<Waiter>();
    // Odd indexes wait by frame and even ones by time, 500 of each.
    if (i % 2)
      w->startSequence(w->everyFrame());
    else
      w->startSequence(w->everyTick());
  }
  steadyFrames(state);
}
BENCHMARK(BM_FrameWith1000Sequences);

// Removing a tree of N objects at once: a pool under one root, each member with a child, an
// updating component and a component that runs a sequence (a scene's teardown in small). The
// time per item is the cost of one member's removal; a linear teardown keeps it flat as N
// grows.
void BM_TeardownTree(benchmark::State& state) {
  const int n = static_cast<int>(state.range(0));
  freshEngine();
  // Other live objects and sequences, as in a scene: the removal must not scan them.
  for (int i = 0; i < n; ++i) {
    auto* w = eng::GameObject::create("bystander")->addComponent<Waiter>();
    w->startSequence(w->everyFrame());
  }
  eng::Engine::frames(2);
  for (auto _ : state) {
    state.PauseTiming();
    auto* pool = eng::GameObject::create("pool");
    for (int i = 0; i < n; ++i) {
      auto* member = eng::GameObject::create("member", pool);
      eng::GameObject::create("part", member);
      member->addComponent<Spinner>();
      auto* w = member->addComponent<Waiter>();
      w->startSequence(w->everyFrame());
    }
    eng::Engine::frame();  // the members join the update lists
    state.ResumeTiming();
    eng::World::get().destroy(pool);
    eng::World::get().processRemovals();
  }
  state.SetItemsProcessed(state.iterations() * n);
  eng::Engine::reset();
}
BENCHMARK(BM_TeardownTree)->Arg(1000)->Arg(4000)->Arg(16000)->Unit(benchmark::kMillisecond);

// The baseline with no objects created: what the loop costs by itself, to set against the two
// benchmarks above. It has no items to report, so it doesn't go through steadyFrames.
void BM_EmptyFrame(benchmark::State& state) {
  freshEngine();
  eng::Engine::frames(3);
  for (auto _ : state) eng::Engine::frame();
  eng::Engine::reset();
}
BENCHMARK(BM_EmptyFrame);

}  // namespace

BENCHMARK_MAIN();
