#pragma once
// The game's side of the bullet action camera, on the camera's object. When the camera
// begins to follow a shot (or shows a hit) it marks an action started, pauses the HUD (no aiming, no pause
// during the action) and watches for the end: once the camera is off it puts the hero back on
// the boat (unless a shark has eaten him), lets the HUD complete the level or offer a
// continue, slides the target display, clears both paused flags and releases the controls.
// It also gives the kit the game's conditions: the camera leaves the time scale alone while
// the level controller is paused, and the scope and crosshair hide while paused or during
// the tutorial.
#include "engine/scene.h"
#include "engine/sequence.h"

namespace eng {
class ActionCamera;
}

class ActionCameraWatch : public eng::Component {
  ENG_COMPONENT(ActionCameraWatch)

 public:
  bool actionStarted = false;

  void awake() override;
  void update() override;

 private:
  eng::Sequence completionWatch();
  eng::Ref<eng::ActionCamera> cam_;
};
