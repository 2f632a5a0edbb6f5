#pragma once
// The attacks of a gameplay scene: the animators of the black and white sharks (their
// attack, eating and dying states with the events the sharks rely on), the hero
// controller's attack rig (the target point, the cut-scene camera with its two attacks,
// the falling dummy hero, the sinking boat and its particles) and the fitting of a pooled
// shark with its attacking component.
#include <memory>

namespace eng {
class AnimatorController;
class GameObject;
}  // namespace eng
class PlayerController;

namespace attacks {

// Black shark: bool "Attack" starts the attack (leap, the hero thrown and eaten), int
// "State" 6 the dying. Events, in this order: leap splashes, enableDummyHero,
// enableEatingBlood, enableEatingHero, completeEating.
std::shared_ptr<const eng::AnimatorController> blackSharkAnimator();
// White shark: bool "Attack" rams the boat, int "State" 7 eats (enableEatingBlood, then
// completeEating), 0 swims, 6 dies.
std::shared_ptr<const eng::AnimatorController> whiteSharkAnimator();
// Cut-scene camera: int "Attack" 1 (black) or 2 (white), 0 idle; splash events.
std::shared_ptr<const eng::AnimatorController> attackCameraAnimator();
// Dummy hero: int "Falling" 1 or 2; the second ends in the water with the hero animation
// event that lets the white shark snatch him.
std::shared_ptr<const eng::AnimatorController> dummyHeroAnimator();
// Boat body: bool "BoatFalling" sinks it.
std::shared_ptr<const eng::AnimatorController> boatFallingAnimator();

// Gives a shark root (tag "AttackShark" for Black, "WhiteShark" for White) its model when
// it has none, its attacking component with every effect, its animator with the leap, the
// help marker and the radar marker. Returns the root.
eng::GameObject* fitAttackShark(eng::GameObject* root, bool white);

// Builds the attack rig of the hero controller on the boat (whose visible body is its
// child "Hull").
void buildAttackRig(PlayerController& pc, eng::GameObject* boat, int weaponModel);

}  // namespace attacks
