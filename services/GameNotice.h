#pragma once
// A short notice at the bottom of the screen, over every panel, for a few seconds: what the
// desktop shows where a phone would show a toast. One notice object for the run (it survives
// scene loads); a new notice replaces the one on screen. Its text is "GameNotice/Box/Text".
#include <string>

#include "engine/scene.h"

namespace eng {
class Text;
}

class GameNotice : public eng::Component {
  ENG_COMPONENT(GameNotice)

 public:
  static inline eng::Ref<GameNotice> instance;
  static constexpr float showSeconds = 3.5f;

  static void show(const std::string& text);

  std::string shownText;  // the notice on screen, empty when none
  void update() override;

 private:
  eng::Ref<eng::GameObject> box_;
  eng::Ref<eng::Text> text_;
  float left_ = 0.f;
};
