#pragma once
// Touch aiming, zoom and the rifle's fire of the sniper rig. One finger dragging anywhere
// on the screen aims (the aim pad covers the screen); a second finger, or a press on the zoom
// knob, turns aiming off until every finger has left the screen. The zoom button raises and
// lowers the scope (not while a shot is in flight); the knob's notches step the zoom through
// lenceZooming. fireButtonClicked is the rifle scene's fire action.
#include "engine/fpskit/TouchPad.h"
#include "engine/scene.h"

namespace eng {
class Camera;
class GunHandler;
class LookController;
}  // namespace eng
class GameUI;

class FPSInputControllerMobile : public eng::Component {
  ENG_COMPONENT(FPSInputControllerMobile)

 public:
  static inline eng::Ref<FPSInputControllerMobile> instance;
  eng::TouchPad touchAim;
  float TouchSensMult = 0.05f;
  bool zooming = false;
  bool panning = true;  // one-finger drags may aim
  eng::Ref<GameUI> gUI;
  eng::Ref<eng::Camera> foreGroundCamera;
  eng::Ref<eng::GameObject> zoomUIBackImage;  // the scope overlay, shown while zoomed

  // lifecycle
  void awake() override;
  void start() override;
  void onEnable() override { panning = false; }
  void update() override;
  void lateUpdate() override;

  // controls
  void zoomButtonClicked();
  void zoomOff();
  void lenceZooming(int val);
  void fireButtonClicked();

 private:
  bool levelRunning() const;
  eng::Ref<eng::GunHandler> gunHanddle_;
  eng::Ref<eng::LookController> FPSmotor_;
};
