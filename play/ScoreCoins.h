#pragma once
// The short coin effect shown on each score; at its end the running coin figure catches up.
#include "engine/scene.h"

class ScoreCoins : public eng::Component {
  ENG_COMPONENT(ScoreCoins)

 public:
  void hideCoins();
};
