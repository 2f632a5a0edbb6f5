#pragma once
// The ear under water: while the bullet action camera follows a shot below the sea's surface
// the listener's muffle closes (the mix goes dull), and it opens again when the camera comes
// up or the action ends. Only the camera in action counts, so the boat and sniper views are
// always clear.
#include "engine/fpskit/ActionCamera.h"
#include "engine/scene.h"

class UnderwaterMuffle : public eng::Component {
  ENG_COMPONENT(UnderwaterMuffle)
 public:
  eng::Ref<eng::ActionCamera> actionCamera;
  float surface = 0.f;  // the sea's height
  float below = 0.25f;  // how far under it the camera must be (the swell rises and falls)

  void lateUpdate() override;
  void onDisable() override;
};
