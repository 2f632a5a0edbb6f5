#pragma once
// The hero controller: knows the hero's objects and play buttons and switches between the
// boat view and the sniper view. This first cut carries the boat view switch and the reset
// after a continue; the sniper view, the attack hiding and the weapon animations come with
// the hero and weapon work.
#include "engine/scene.h"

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

  void awake() override;

  void boatButtonClicked();
  void makePlayerReady();
  void gunbuttonClicked();
  void enableBoatComponent();
  void disableBoatComponent();
  void resetBoat();
  void resetGame();
};
