#pragma once
// The kit's drawing over the first-person view: a crosshair in the middle of the screen while the
// gun's view camera shows and the gun is not zooming, and the scope (a round sight with its
// reticle, black around it) while it zooms. A game may add its own condition (`allowed`),
// for example no overlay while paused. build() makes the two images under a canvas object.
#include "engine/scene.h"

namespace eng {

class Gun;

class ScopeOverlay : public Component {
  ENG_COMPONENT(ScopeOverlay)

 public:
  Ref<Gun> gun;
  Ref<GameObject> scope;
  Ref<GameObject> crosshair;
  static inline bool (*allowed)() = nullptr;

  // The overlay object with its scope and crosshair images, under `canvasParent`.
  static ScopeOverlay* build(GameObject* canvasParent, Gun* gun);
  bool scopeShown() const;
  bool crosshairShown() const;

  void lateUpdate() override;
};

}  // namespace eng
