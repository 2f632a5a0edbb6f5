/*
 * Decides the listener's muffle afresh every late update from the action camera's height, fully on
 * or fully off.
 */
#include "scenes/parts/UnderwaterMuffle.h"

#include "engine/audio.h"
#include "engine/render.h"

ENG_DEFINE_COMPONENT(UnderwaterMuffle) {
  b.field("surface", &UnderwaterMuffle::surface);
  b.field("below", &UnderwaterMuffle::below);
}

void UnderwaterMuffle::lateUpdate() {
  const eng::ActionCamera* a = actionCamera.get();
  const eng::Camera* c = a && a->inAction() ? a->camera() : nullptr;
  // With the defaults 0 and 0.25, a camera at -0.2 still hears clearly.
  const bool under = c && c->transform().position().y < surface - below;
  eng::AudioListener::setMuffle(under ? 1.f : 0.f);
}

// The muffle belongs to the listener, so it would stay closed if this component were switched off
// under water.
void UnderwaterMuffle::onDisable() { eng::AudioListener::setMuffle(0.f); }
