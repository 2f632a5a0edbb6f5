#pragma once
// A finger on a control and the back key, as the tests of the scenes give them.
#include <glm/vec2.hpp>

#include "engine/engine.h"
#include "engine/input.h"
#include "engine/scene.h"
#include "engine/ui.h"

namespace uitouch {

// Presses and releases the control at its centre (two frames).
inline void tap(eng::GameObject* o) {
  const glm::vec2 c = eng::UI::controlCentre(o);
  eng::Input::injectTouch(eng::TouchPhase::Began, 0, c);
  eng::Engine::frames(1);
  eng::Input::injectTouch(eng::TouchPhase::Ended, 0, c);
  eng::Engine::frames(1);
}

// The back key, and the frame that reads it.
inline void backKey() {
  eng::Input::injectBackKey();
  eng::Engine::frames(1);
}

}  // namespace uitouch
