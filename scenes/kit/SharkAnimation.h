#pragma once
// The roaming shark's animator: swimming (looping), a jump that leaves and re-enters the
// water with its splash events, and dying on "State" 6. The events call `receiver`'s
// operations ("SharkMoving" in play, "StartSharkMoving" for the menu's scenery shark).
#include <memory>
#include <string>

namespace eng {
struct AnimatorController;
}

std::shared_ptr<const eng::AnimatorController> roamingSharkAnimation(const std::string& receiver);
