#include "engine/engine.h"

#include <iterator>
#include <utility>

#include "engine/animator.h"
#include "engine/audio.h"
#include "engine/input.h"
#include "engine/pacing.h"
#include "engine/physics.h"
#include "engine/platform.h"
#include "engine/render.h"
#include "engine/scene.h"
#include "engine/scenes.h"
#include "engine/sequence.h"
#include "engine/services/ads.h"
#include "engine/services/android.h"
#include "engine/services/messaging.h"
#include "engine/services/notifications.h"
#include "engine/services/social.h"
#include "engine/settings.h"
#include "engine/time.h"
#include "engine/ui.h"

namespace eng {

namespace {
bool quitEventSent = false;

std::unique_ptr<Backend>& backendSlot() {
  static std::unique_ptr<Backend> b;
  return b;
}

void inputBeginFrame(float) { Input::beginFrame(); }
void sequencesResume(float) { Sequences::resumeDue(); }
void uiPass(float) { systems::uiPass(); }
void sceneLoad(float) { SceneManager::processPendingLoad(); }
void renderSettingsReset() { RenderSettings::reset(); }

// Every subsystem of the frame, in order. The world's own phases (fixed updates, starts and
// updates, late updates, removals) sit between the phases; see Engine::frame.
constexpr Subsystem table[] = {
    {"input", FramePhase::Start, FrameClock::Unscaled, inputBeginFrame, Input::reset},
    {"physics", FramePhase::FixedStep, FrameClock::Fixed, systems::physicsStep, nullptr},
    {"timed sequences", FramePhase::AfterUpdates, FrameClock::Scaled, sequencesResume, Sequences::reset},
    {"animators", FramePhase::AfterUpdates, FrameClock::Scaled, systems::animatorsUpdate, nullptr},
    {"particles", FramePhase::AfterLateUpdates, FrameClock::Scaled, systems::particlesUpdate,
     renderSettingsReset},
    {"audio", FramePhase::AfterLateUpdates, FrameClock::Unscaled, systems::audioUpdate, AudioListener::reset},
    {"ui", FramePhase::AfterLateUpdates, FrameClock::Unscaled, uiPass, UI::reset},
    {"scene load", FramePhase::End, FrameClock::Unscaled, sceneLoad, SceneManager::reset},
    // Outside services: the desktop video ticks on its own object; only their resets here.
    {"ads", FramePhase::End, FrameClock::Unscaled, nullptr, MobileAds::reset},
    {"android bridge", FramePhase::End, FrameClock::Unscaled, nullptr, AndroidBridge::reset},
    {"notifications", FramePhase::End, FrameClock::Unscaled, nullptr, Notifications::reset},
    {"messaging", FramePhase::End, FrameClock::Unscaled, nullptr, Messaging::reset},
    {"social", FramePhase::End, FrameClock::Unscaled, nullptr, Social::reset},
};

float deltaOf(FrameClock clock) {
  switch (clock) {
    case FrameClock::Scaled:
      return Time::deltaTime();
    case FrameClock::Unscaled:
      return Time::unscaledDeltaTime();
    case FrameClock::Fixed:
      break;
  }
  return Time::fixedDeltaTime();
}

// Runs the entries of one phase in table order. The table is a constant, so each phase
// compiles to direct calls of its own subsystems.
template <FramePhase P, std::size_t... I>
void runPhase(std::index_sequence<I...>) {
  (
      [] {
        constexpr const Subsystem& s = table[I];
        // The null test stays a plain if: with the sanitizers on, GCC does not take a
        // function's address compared with null as a constant expression.
        if constexpr (s.phase == P)
          if (s.update != nullptr) s.update(deltaOf(s.clock));
      }(),
      ...);
}
template <FramePhase P>
void runPhase() {
  runPhase<P>(std::make_index_sequence<std::size(table)>{});
}

double physicsAccumulator = 0;
StepTap* tap = nullptr;
// Paced backends: the wall clock against the steps run.
StepPacer pacer;

bool offered(AppEvent e) { return tap == nullptr || tap->applicationEvent(e); }
}  // namespace

void Engine::setStepTap(StepTap* t) { tap = t; }
StepTap* Engine::stepTap() { return tap; }

std::span<const Subsystem> Engine::subsystems() { return table; }

void Engine::setBackend(std::unique_ptr<Backend> b) { backendSlot() = std::move(b); }

Backend* Engine::backend() {
  if (!backendSlot()) backendSlot() = std::make_unique<Backend>();
  return backendSlot().get();
}

void Engine::requestQuit() { Platform::quit(); }
bool Engine::quitRequested() { return Platform::quitRequested(); }

bool Engine::frame() {
  Backend* b = backend();
  if (!b->pollEvents()) requestQuit();
  World& w = World::get();
  if (tap) tap->beforeStep();
  Time::advance(b->frameSeconds());
  runPhase<FramePhase::Start>();

  // Fixed physics steps of 0.02 s of scaled time.
  physicsAccumulator += static_cast<double>(Time::deltaTime());
  const double fixed = Time::fixedDeltaTime();
  int steps = 0;
  w.flushNewComponents();
  while (physicsAccumulator >= fixed && steps < 8) {
    physicsAccumulator -= fixed;
    ++steps;
    Time::enterFixedStep(true);
    w.runFixedUpdates();
    runPhase<FramePhase::FixedStep>();
    Time::enterFixedStep(false);
  }
  if (steps == 8) physicsAccumulator = 0;  // too far behind: drop the rest

  w.runPendingStarts();
  w.flushNewComponents();
  w.runUpdates();
  runPhase<FramePhase::AfterUpdates>();
  w.runLateUpdates();
  runPhase<FramePhase::AfterLateUpdates>();
  if (!b->pacedToDisplay()) {
    b->render();
    b->present();
  } else {
    // The first step runs at once; the clock starts there, at the backend's step.
    if (pacer.steps() == 0) {
      pacer = StepPacer(b->frameSeconds());
      b->elapsedSeconds();
    }
    pacer.stepped();
    if (pacer.drawNow()) {
      b->render();
      b->present();
      pacer.drew();
      pacer.elapse(b->elapsedSeconds());
      if (!pacer.stepDue()) {
        b->waitSeconds(pacer.untilDue());
        pacer.elapse(b->elapsedSeconds());
      }
    } else {
      pacer.elapse(b->elapsedSeconds());
    }
  }
  w.processRemovals();
  runPhase<FramePhase::End>();
  return !quitRequested();
}

const StepPacer& Engine::pacing() { return pacer; }

void Engine::frames(int n) {
  for (int i = 0; i < n && !quitRequested(); ++i) frame();
}

void Engine::applicationPause(bool paused) {
  if (!offered(paused ? AppEvent::Pause : AppEvent::Resume)) return;
  World::get().sendApplicationPause(paused);
  if (paused) Settings::save();
}

void Engine::applicationFocus(bool focused) {
  if (!offered(focused ? AppEvent::FocusGained : AppEvent::FocusLost)) return;
  World::get().sendApplicationFocus(focused);
}

void Engine::applicationQuit() {
  if (!offered(AppEvent::Quit)) return;
  quitEventSent = true;
  World::get().sendApplicationQuit();
  Settings::save();
  requestQuit();
}

bool Engine::applicationQuitSent() { return quitEventSent; }

void Engine::reset() {
  quitEventSent = false;
  World::get().reset();  // first: removal callbacks may still reach the subsystems
  for (const Subsystem& s : table)
    if (s.reset) s.reset();
  Time::reset();
  Platform::clearQuitRequest();
  physicsAccumulator = 0;
  pacer = StepPacer();
}

}  // namespace eng
