#pragma once
// The level timer as a player reads it: the seconds left before time runs out ("TIME 1:30")
// under the time bar, and in the last `warnSeconds` the bar and the figure turn red and each
// second that goes ticks. The timer itself counts frames (GameManager); the seconds are those
// frames at `stepsPerSecond`, the fixed step of window runs.
#include <memory>

#include "engine/color.h"
#include "engine/scene.h"

namespace eng {
class AudioSource;
class Image;
class Text;
struct AudioClip;
}  // namespace eng

class LevelClock : public eng::Component {
  ENG_COMPONENT(LevelClock)
 public:
  eng::Ref<eng::Text> label;
  eng::Ref<eng::Image> bar;
  eng::Color barColour{0.98f, 0.45f, 0.2f, 1.f};
  eng::Color labelColour{1.f, 1.f, 1.f, 1.f};
  eng::Color warnColour{0.95f, 0.18f, 0.15f, 1.f};
  eng::Ref<eng::AudioSource> tickSource;
  std::shared_ptr<eng::AudioClip> tickSound;
  int warnSeconds = 10;
  float stepsPerSecond = 60.f;

  int secondsLeft = -1;  // what shows; -1 before the first frame
  int ticks = 0;         // ticks played so far

  void update() override;
  // Seconds before the time runs out for a timer at `used` of `budget` units, `speed` a frame.
  static int secondsFor(float used, float budget, float speed, float stepsPerSecond);
};
