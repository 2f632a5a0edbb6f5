#pragma once
// Touch aiming of the sniper rig. This first cut only carries the aiming gate that the
// tutorial switches; the aim, zoom and fire steps come with the weapon work.
#include "engine/scene.h"

class FPSInputControllerMobile : public eng::Component {
  ENG_COMPONENT(FPSInputControllerMobile)

 public:
  static inline eng::Ref<FPSInputControllerMobile> instance;
  float TouchSensMult = 0.05f;
  bool zooming = false;
  bool panning = true;  // one-finger drags may aim

  void start() override { instance = this; }
  void onEnable() override { panning = false; }
};
