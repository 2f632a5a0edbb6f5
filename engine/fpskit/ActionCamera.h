#pragma once
// The bullet action camera: a second camera (the Camera on the same object, disabled while
// idle) that a preset puts beside a bullet, has follow it or look at a target, and that can
// run the game in slow motion. The preset in use is the first ActionPreset on the object.
//
// Durations are seconds of real time from start times the preset sets (the real time since
// start-up). Once `actionDuration` has passed the camera clears its target: the action ends
// and the camera is disabled. While it drives time, the camera eases the global time scale
// each frame halfway towards `timeScaleTarget` and scales the physics step with it; after
// `slowMotionDuration` the target goes back to 1 and the camera stops driving time. While it
// does not drive time it keeps easing towards the target, except while `holdTime` (a game's
// pause test) says the time scale belongs to someone else. Only an action started through
// startAction times out or ends when its target vanishes; a camera switched on by other code
// is left as it is.
#include <glm/vec3.hpp>

#include "engine/scene.h"

namespace eng {

class ActionPreset;
class Camera;

class ActionCamera : public Component {
  ENG_COMPONENT(ActionCamera)

 public:
  // --- settings the presets steer
  float fovTarget = 60.f;
  bool inActionFlag = false;  // an action runs (set by startAction, cleared by clearTarget)
  Ref<GameObject> lookAt;     // followed or looked-at object
  Ref<GameObject> lookAtRoot;
  bool follow = false;
  float actionDuration = 0.f;
  double actionStart = 0.0;
  bool collision = false;
  bool timeDriven = false;
  float timeScaleTarget = 1.f;
  float slowMotionDuration = 0.f;
  double slowMotionStart = 0.0;
  float distanceFactor = 1.f;
  glm::vec3 cameraOffset{0.f, 1.f, 3.f};  // right, up, back from the followed object
  glm::vec3 lookAtPoint{0.f};
  bool hasLookAtPoint = false;
  float savedFov = 60.f;
  bool detected = false;
  bool hit = false;
  glm::vec3 hitPosition{0.f};
  float followScale = 5.f;  // metres per unit of offset at distance factor 1

  // A game's pause test: while it says true, the idle easing leaves the time scale alone.
  static inline bool (*holdTime)() = nullptr;

  // True while the camera on this object is enabled, that is while a shot is followed.
  bool inAction() const;
  Camera* camera() const;
  ActionPreset* preset() const;

  // (Re)starts an action with the current settings: the camera comes on.
  void startAction();
  // Puts the camera at a position; `detectedPlacement` keeps the detected flag set.
  void placeCamera(const glm::vec3& position, bool detectedPlacement);
  // Drives time towards `target` from now on (with the slow-motion duration set separately).
  void driveTime(float target);
  // Ends the action and releases the camera.
  void clearTarget();
  // Real time since start-up, the clock of the durations.
  static double now();

  // lifecycle
  void lateUpdate() override;

 private:
  void easeTime();
  void moveCamera();
};

}  // namespace eng
