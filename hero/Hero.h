#pragma once
// On the hero model of the boat view: receives the end of its ready animation and does
// nothing with it (the view switch comes from AnimationScript on the animated models).
#include "engine/scene.h"

class Hero : public eng::Component {
  ENG_COMPONENT(Hero)

 public:
  void makeSniperReady() {}
};
