/*
 * Builds the roaming shark's state machine on the first request for a receiver and returns that
 * same shared controller on later ones.
 */
#include "scenes/kit/SharkAnimation.h"

#include <map>

#include "engine/animator.h"

std::shared_ptr<const eng::AnimatorController> roamingSharkAnimation(const std::string& receiver) {
  static std::map<std::string, std::shared_ptr<const eng::AnimatorController>> made;
  // A new receiver gets a null entry here, filled through this reference once the controller is
  // complete.
  auto& c = made[receiver];
  if (c) return c;
  auto ctl = std::make_shared<eng::AnimatorController>();
  ctl->name = "Shark";
  ctl->addInt("State").addBool("JUMP");
  ctl->addState("Swim", 1.2f, true).addState("Jump", 1.6f).addState("Dying", 2.5f);
  ctl->addTransition("Swim", "Jump").whenBool("JUMP", true);
  ctl->addTransition("Jump", "Swim").whenBool("JUMP", false);
  ctl->addAnyStateTransition("Dying").whenInt("State", eng::AnimatorConditionMode::Equals, 6);
  // The receiver's name is baked into the event strings, so each receiver needs its own
  // controller.
  ctl->addEvent("Jump", 0.2f, receiver + ".playJumpWaterSplash");
  ctl->addEvent("Jump", 0.5f, receiver + ".stopJumpWaterSplash");
  ctl->addEvent("Jump", 0.85f, receiver + ".playLandingWaterSplash");
  c = ctl;
  return c;
}
