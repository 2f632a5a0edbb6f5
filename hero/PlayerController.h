#pragma once
// The hero controller: knows the hero's objects and play buttons and switches between the
// boat view and the sniper view. This first cut carries the boat view switch and the reset
// after a continue; the sniper view, the attack hiding and the weapon animations come with
// the hero and weapon work.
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
  eng::Ref<eng::GameObject> zoomButton, fireButton;
  eng::Ref<eng::GameObject> actionHero;
  eng::Ref<eng::GameObject> sniperButton;    // shown in the boat view
  eng::Ref<eng::GameObject> boatIconButton;  // shown in the sniper view

  // --- attacks: what a hunting shark steers at, films and hides
  eng::Ref<eng::GameObject> playerTarget;          // the point attacking sharks steer at
  eng::Ref<eng::GameObject> attackCamera;          // cut-scene camera; animator int "Attack" (0, 1, 2)
  eng::Ref<eng::GameObject> dummyHero;             // falls into the water; animator int "Falling"
  eng::Ref<eng::GameObject> boatBody;              // the boat's visible body, sunk by the white shark
  eng::Ref<eng::GameObject> boatsinkingParticles;  // carries a particle effect
  eng::Ref<eng::Animator> botFallingAnimator;      // bool "BoatFalling"
  eng::Ref<eng::GameObject> currentAttackGoldenShark;
  eng::Ref<eng::Camera> boatCamera, fpsCamera, gunViewCamera;

  void awake() override;
  void start() override;

  void boatButtonClicked();
  void makePlayerReady();
  void gunbuttonClicked();
  void enableBoatComponent();
  void disableBoatComponent();
  void resetBoat();
  void resetGame();
  void disableAllCameras();
  void hidePlayingAndMapButton();

 private:
  glm::vec3 boatBodyInitialPosition{0.f};
  glm::vec3 dummyHeroInitialPosition{0.f};
};
