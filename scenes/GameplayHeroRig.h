#pragma once
// The hero's sniper rig on the player's boat, per weapon (scene 1 rifle, 2 spear, 3 bow):
// the look controller, the gun handler and its gun with the weapon's projectile, the two
// cameras of the sniper view, the weapon in view with its animations, and the ready
// animation of the hero model that leads into the sniper view. It fills the hero
// controller's references.
namespace eng {
class GameObject;
class Gun;
}  // namespace eng
class FPSInputControllerMobile;
class PlayerController;

struct HeroRig {
  eng::GameObject* rig = nullptr;
  eng::Gun* gun = nullptr;
  FPSInputControllerMobile* aim = nullptr;
};

// Layers: the weapon in view is drawn only by the gun view camera; the hero model of the
// boat view is hidden from the sniper cameras, and so are the sharks' help markers (the scope
// would blow them up; the display's markers of fixed size stand in for them there).
constexpr int kWeaponViewLayer = 8;
constexpr int kBoatHeroLayer = 9;
constexpr int kHelpMarkerLayer = 10;

HeroRig buildHeroRig(eng::GameObject* boat, eng::GameObject* actionHero, int sceneNumber,
                     PlayerController* pc);
