#pragma once
// A blood effect in the water; it hides itself when it has played.
#include "engine/scene.h"

class BloodManage : public eng::Component {
  ENG_COMPONENT(BloodManage)

 public:
  void hideBlood();
};
