#pragma once
// A tutorial screen that asks for an action waits for it instead of offering NEXT: this sits
// on the control that comes up once the action is done (the BOAT button appears when the AIM
// tap has brought the rifle up), and when it comes on while `screen` shows, the screen's step
// runs and the screen closes. So the next screen's text always matches the view.
#include "engine/scene.h"

class TutorialAction : public eng::Component {
  ENG_COMPONENT(TutorialAction)
 public:
  eng::Ref<eng::GameObject> screen;
  eng::Binding step;

  void onEnable() override;
};
