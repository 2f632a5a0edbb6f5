#pragma once
// The game's additions to the rig's gun handler. At start, in the rifle scene, the Gun item's
// value picks the rifle model (0 plain barrel, 1 the barrel with `gun1Material`, 2 the second
// rifle, 3 the third; the boat-view copies follow). Each shot cycle ends at the first frame at
// which the gun's bolt animation has passed 90 %: the shot message hides; a shot that hit
// nothing while the action camera is not following costs a life (the controls are released
// and the HUD checks for game over); the spear and the bow are reset; the gun is reloaded.
// Each shot that leaves is reported, with what the crosshair was on, to the shot report.
#include <memory>

#include "engine/scene.h"

namespace eng {
class Gun;
class GunHandler;
class Material;
}  // namespace eng
class AnimationScript;

class GunShotCycle : public eng::Component {
  ENG_COMPONENT(GunShotCycle)

 public:
  eng::Ref<eng::GameObject> gun1barrel, boatPlayerGun1;
  std::shared_ptr<eng::Material> gun1Material;
  eng::Ref<eng::GameObject> gun2, boatPlayerGun2;
  eng::Ref<eng::GameObject> gun3, boatPlayerGun3;
  eng::Ref<AnimationScript> heroEvents;  // the spear and bow resets

  // lifecycle
  void start() override;
  void update() override;

  // operations
  // Shows the rifle model for the Gun item's value.
  void selectRifle(int gunId);
  // The end of a shot cycle.
  void endOfShot();

 private:
  // Tells the shot report what the crosshair was on as a shot leaves.
  void noteShot(const eng::Gun& g);
  eng::Ref<eng::GunHandler> handler_;
  bool ended_ = false;
  int shotsSeen_ = 0;
};
