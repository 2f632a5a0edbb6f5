#pragma once
// A tutorial screen that can be done as well as read: while `screen` shows, each frame asks
// `done`; once it says yes (for `holdSeconds` of unscaled time on end), the screen's step runs
// and the screen closes, as its NEXT would. The screen keeps its NEXT for a player who reads on.
#include <functional>

#include "engine/scene.h"

class TutorialStepWhen : public eng::Component {
  ENG_COMPONENT(TutorialStepWhen)
 public:
  eng::Ref<eng::GameObject> screen;
  eng::Binding step;
  std::function<void()> begin;  // when the screen comes on (optional)
  std::function<bool()> done;
  float holdSeconds = 0.f;

  void update() override;

 private:
  bool shown_ = false;
  double since_ = -1.0;
};
