#include "engine/engine.h"

#include "engine/audio.h"
#include "engine/input.h"
#include "engine/log.h"
#include "engine/render.h"
#include "engine/scene.h"
#include "engine/scenes.h"
#include "engine/sequence.h"
#include "engine/settings.h"
#include "engine/time.h"
#include "engine/ui.h"

namespace eng {

namespace {
std::unique_ptr<Backend>& backendSlot() {
  static std::unique_ptr<Backend> b;
  return b;
}
}  // namespace

void Engine::setBackend(std::unique_ptr<Backend> b) { backendSlot() = std::move(b); }

Backend* Engine::backend() {
  if (!backendSlot()) backendSlot() = std::make_unique<HeadlessBackend>();
  return backendSlot().get();
}

bool Engine::frame() {
  Backend* b = backend();
  if (!b->pollEvents()) quit_ = true;
  World& w = World::get();
  Time::advance(b->frameSeconds());

  Input::beginFrame();

  // Fixed physics steps of 0.02 s of scaled time.
  physicsAccumulator_ += static_cast<double>(Time::deltaTime());
  const double fixed = Time::fixedDeltaTime();
  int steps = 0;
  w.flushNewComponents();
  while (physicsAccumulator_ >= fixed && steps < 8) {
    physicsAccumulator_ -= fixed;
    ++steps;
    Time::enterFixedStep(true);
    w.runFixedUpdates();
    systems::physicsStep(static_cast<float>(fixed));
    Time::enterFixedStep(false);
  }
  if (steps == 8) physicsAccumulator_ = 0;  // too far behind: drop the rest

  w.runPendingStarts();
  w.flushNewComponents();
  w.runUpdates();
  Sequences::resumeDue();
  systems::animatorsUpdate(Time::deltaTime());
  w.runLateUpdates();
  systems::particlesUpdate(Time::deltaTime());
  systems::audioUpdate(Time::unscaledDeltaTime());
  systems::uiPass();
  b->render();
  b->present();
  w.processRemovals();
  SceneManager::processPendingLoad();
  return !quit_;
}

void Engine::frames(int n) {
  for (int i = 0; i < n && !quit_; ++i) frame();
}

void Engine::applicationPause(bool paused) {
  World::get().sendApplicationPause(paused);
  if (paused) Settings::save();
}

void Engine::applicationFocus(bool focused) { World::get().sendApplicationFocus(focused); }

void Engine::applicationQuit() {
  World::get().sendApplicationQuit();
  Settings::save();
  quit_ = true;
}

void Engine::reset() {
  World::get().reset();
  Sequences::reset();
  SceneManager::reset();
  Time::reset();
  Input::reset();
  UI::reset();
  RenderSettings::reset();
  AudioListener::reset();
  quit_ = false;
  physicsAccumulator_ = 0;
}

}  // namespace eng
