#pragma once
// Counts a figure up from 0 each time it comes on: its text holds the figure all along (what
// the game set), and while the count runs the `counter` text in front of it shows the running
// number instead. Texts that are not a whole number above 0 show at once.
#include "engine/scene.h"

namespace eng {
class Text;
}

class CountUp : public eng::Component {
  ENG_COMPONENT(CountUp)
 public:
  eng::Ref<eng::Text> figure, counter;
  float seconds = 0.9f;  // unscaled

  void onEnable() override;
  void onDisable() override;
  void update() override;
  bool counting() const { return target_ > 0; }

 private:
  void finish();
  long long target_ = 0, shown_ = -1;
  double start_ = 0.0;
};
