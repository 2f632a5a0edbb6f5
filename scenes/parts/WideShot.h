#pragma once
// Keeps a camera's shot as wide as it was framed: the shots of the introduction are framed
// for a 16:9 screen, and a narrower one (a phone held upright, a 4:3 window) would cut their
// sides off, the boat and the sharks included. There the vertical field of view opens up so
// the framed width still fits across; on a 16:9 or wider screen the camera keeps its own.
#include "engine/scene.h"

class WideShot : public eng::Component {
  ENG_COMPONENT(WideShot)
 public:
  static constexpr float framedAspect = 16.f / 9.f;
  float framedFieldOfView = 60.f;  // vertical, in degrees, at the framed aspect

  void start() override;
  void lateUpdate() override;

  // The vertical field of view that shows the framed width at `aspect`.
  static float fieldOfViewFor(float framedFieldOfView, float aspect);
};
