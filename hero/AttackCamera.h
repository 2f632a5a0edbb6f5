#pragma once
// Receives the events of the attack cut-scene animation: the cut-scene shark's leap, the
// hero swapped for the one in the shark's jaws with blood in the water, the splashes, and
// at the end the shark continue offer. Nothing happens at start or per frame.
#include <vector>

#include "engine/scene.h"

namespace eng {
class Animator;
}

class AttackCamera : public eng::Component {
  ENG_COMPONENT(AttackCamera)

 public:
  eng::Ref<eng::Animator> attackSharkAnimator;  // bool "Jump"
  eng::Ref<eng::GameObject> sharkEatingHero;
  std::vector<eng::Ref<eng::GameObject>> waterParticles;  // at least three, each with a particle effect
  eng::Ref<eng::GameObject> eatBlood;
  eng::Ref<eng::GameObject> boatCamera, fpsCamera;  // kept for the scene; not used

  void startAttacking();
  void enableEatingHero();
  void playParticles(int sr);
  void gameover();
  void disableAllCameras();
};
