#pragma once
// The hero controller: knows the hero's objects, cameras and play buttons and switches the
// hero between the two views.
//
//                                     boat view   sniper view
//   boat: motor, BoatController,      enabled     disabled
//     BoatInputControllerMobile, BoatManager
//   boatCamera                        enabled     disabled
//   boatSkyBoxCamera                  unchanged   disabled
//   radar                             shown       hidden
//   player: motor, FPSInputController disabled    enabled
//   fpsCamera, gunViewCamera          disabled    enabled
//   zoomButton, fireButton            hidden      shown
//   sniperButton                      shown       hidden
//   boatIconButton                    hidden      shown
//
// The sniper button asks for the ready animation (makePlayerReady); its end event enters the
// sniper view (gunbuttonClicked). It also starts the spear and bow animations, hides the play
// controls while an attack cut-scene runs and puts hero, boat and cameras back afterwards.
#include <glm/gtc/quaternion.hpp>
#include <glm/vec3.hpp>

#include "engine/scene.h"

namespace eng {
class Animator;
class Camera;
}  // namespace eng

class PlayerController : public eng::Component {
  ENG_COMPONENT(PlayerController)

 public:
  static inline eng::Ref<PlayerController> instance;
  static constexpr float heroScale = 1.886904f;  // the hero model's scale in the boat view

  eng::Ref<eng::GameObject> radar;
  eng::Ref<eng::GameObject> boat;  // motor, BoatController, BoatInputControllerMobile, BoatManager
  eng::Ref<eng::GameObject> boatBody;
  eng::Ref<eng::GameObject> boatsinkingParticles;
  eng::Ref<eng::GameObject> player;     // the sniper rig: motor, FPSInputControllerMobile, look, guns
  eng::Ref<eng::GameObject> dummyHero;  // int "Falling"
  eng::Ref<eng::Animator> botFallingAnimator;
  eng::Ref<eng::GameObject> gun;
  eng::Ref<eng::Camera> boatCamera;
  eng::Ref<eng::GameObject> fieldCamera;
  eng::Ref<eng::GameObject> zoomButton, fireButton;
  eng::Ref<eng::GameObject> playerTarget;  // where attacking sharks steer
  eng::Ref<eng::GameObject> fpsMain;
  glm::quat initialRotation{1.f, 0.f, 0.f, 0.f};
  eng::Ref<eng::GameObject> attackCamera;  // camera + animator int "Attack"
  eng::Ref<eng::GameObject> actionHero;
  eng::Ref<eng::Animator> actionHeroAnimator;  // bool "Ready"
  eng::Ref<eng::Animator> boatAnimator;        // bool "BoatReady"
  eng::Ref<eng::Camera> fpsCamera, gunViewCamera;
  eng::Ref<eng::GameObject> hero;            // bools "Throw" (spear) and "Shoot" (bow)
  eng::Ref<eng::GameObject> heroStick;       // the spear or arrow in the hero's hand
  eng::Ref<eng::GameObject> sniperButton;    // shown in the boat view
  eng::Ref<eng::GameObject> boatIconButton;  // shown in the sniper view
  eng::Ref<eng::Camera> boatSkyBoxCamera;
  eng::Ref<eng::GameObject> currentAttackGoldenShark;

  // lifecycle
  void awake() override;
  void start() override;

  // controls and view switches
  void boatButtonClicked();
  void makePlayerReady();
  void gunbuttonClicked();
  void enableBoatComponent();
  void disableBoatComponent();
  void enablePlayerComponent();
  void disablePlayerComponent();
  void resetPlayer();
  void disableAllCameras();
  void playThrowAnimation();
  void playArrowAnimation();
  void hidePlayingAndMapButton();
  void resetBoat();
  void resetGame();

  // True in the sniper view (the boat icon button shows).
  bool sniperView() const;

 private:
  glm::vec3 boatBodyInitialPosition_{0.f};
  glm::quat boatBodyInitialRotation_{1.f, 0.f, 0.f, 0.f};
  glm::vec3 dummyHeroInitialPosition_{0.f};
};
