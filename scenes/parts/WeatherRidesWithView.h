#pragma once
// The rain and snow are built on the boat, over the view ahead of it. While the frontmost
// camera that draws them is one that has left the boat (the camera following a shot), the
// weather rides with that camera instead, turned with its heading and at the boat's height,
// so the followed shot flies through the same rain; as soon as a camera on the boat is in
// front again, the weather is back where it was built. The drops fall in the world, so a
// move only changes where new ones are born.
#include "engine/render.h"
#include "engine/scene.h"

class WeatherRidesWithView : public eng::Component {
  ENG_COMPONENT(WeatherRidesWithView)
 public:
  void lateUpdate() override;
};
