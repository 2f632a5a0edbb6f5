#pragma once
// Touch steering of the boat: a whole-screen pad whose one-finger drags become the
// controller's aim input. A second finger switches steering off until every finger is up.
#include "engine/fpskit/TouchPad.h"
#include "engine/scene.h"

class BoatController;
class GameUI;

class BoatInputControllerMobile : public eng::Component {
  ENG_COMPONENT(BoatInputControllerMobile)

 public:
  eng::TouchPad touchAim;
  float TouchSensMult = 0.05f;
  bool panning = true;
  static inline eng::Ref<BoatInputControllerMobile> instance;
  eng::Ref<GameUI> gUI;

  void awake() override;
  void start() override;
  void onEnable() override;
  void update() override;
  void lateUpdate() override;  // the pad is drawn with the UI

 private:
  bool levelRunning() const;
  eng::Ref<BoatController> FPSmotor;
};
