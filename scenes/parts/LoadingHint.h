#pragma once
// A small "Loading..." plate over a level grid. A chosen level loads three seconds after its
// tap while the grid stays usable, so without it nothing on screen would answer the tap; the
// plate stands from the frame the choice is pending until the scene changes, and takes no
// taps itself.
#include <functional>

#include "engine/scene.h"

class LoadingHint : public eng::Component {
  ENG_COMPONENT(LoadingHint)
 public:
  std::function<bool()> pending;  // a level choice is waiting for its scene
  eng::Ref<eng::GameObject> hint;

  void update() override;
};
