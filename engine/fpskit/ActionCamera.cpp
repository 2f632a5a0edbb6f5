/*
 * Runs a bullet shot's second camera. Presets set the public fields and call startAction,
 * placeCamera or driveTime; lateUpdate then eases the time scale, ends an action that has run out,
 * and otherwise moves and aims the camera. Timing uses real seconds, so slow motion does not
 * stretch its own duration. The time scale and the fixed step are global state, changed together
 * here.
 */
#include "engine/fpskit/ActionCamera.h"

#include <cmath>
#include <glm/geometric.hpp>

#include "engine/fpskit/ActionPreset.h"
#include "engine/log.h"
#include "engine/physics.h"
#include "engine/render.h"
#include "engine/time.h"

namespace eng {

ENG_DEFINE_COMPONENT(ActionCamera) {
  b.field("fovTarget", &ActionCamera::fovTarget);
  b.field("inAction", &ActionCamera::inActionFlag);
  b.field("follow", &ActionCamera::follow);
  b.field("actionDuration", &ActionCamera::actionDuration);
  b.field("timeDriven", &ActionCamera::timeDriven);
  b.field("timeScaleTarget", &ActionCamera::timeScaleTarget);
  b.field("slowMotionDuration", &ActionCamera::slowMotionDuration);
  b.field("detected", &ActionCamera::detected);
  b.field("hit", &ActionCamera::hit);
  b.op("clearTarget", &ActionCamera::clearTarget);
}

namespace {
constexpr float kNormalFixedStep = 0.02f;
}

double ActionCamera::now() { return Time::realtimeSinceStartup(); }

bool ActionCamera::inAction() const {
  const Camera* cam = camera();
  return cam && cam->isActiveAndEnabled();
}

Camera* ActionCamera::camera() const { return getComponent<Camera>(); }

ActionPreset* ActionCamera::preset() const { return getComponent<ActionPreset>(); }

void ActionCamera::startAction() {
  Camera* cam = camera();
  if (!cam) return;
  // Restarting a running action, or starting with the camera already on, keeps the earlier saved
  // value, so clearTarget does not restore a half-eased field of view.
  if (!inActionFlag && !cam->enabled()) savedFov = cam->fieldOfView;
  inActionFlag = true;
  cam->setEnabled(true);
}

void ActionCamera::placeCamera(const glm::vec3& position, bool detectedPlacement) {
  transform().setPosition(position);
  detected = detectedPlacement;
}

// Sets neither slowMotionStart nor slowMotionDuration. With an old start time the next easeTime
// would already count the slow motion as over.
void ActionCamera::driveTime(float target) {
  timeDriven = true;
  timeScaleTarget = target;
}

// Leaves the time fields alone: a slow motion still running goes on until its own duration ends.
void ActionCamera::clearTarget() {
  inActionFlag = false;
  lookAt.reset();
  lookAtRoot.reset();
  follow = false;
  detected = false;
  hit = false;
  hasLookAtPoint = false;
  if (Camera* cam = camera()) {
    cam->fieldOfView = savedFov;
    cam->setEnabled(false);
  }
}

void ActionCamera::easeTime() {
  const float scale = Time::timeScale();
  if (timeDriven) {
    if (now() - slowMotionStart > slowMotionDuration) {
      timeScaleTarget = 1.f;
      timeDriven = false;
    }
  } else if (holdTime && holdTime()) {
    return;
  }
  if (scale == timeScaleTarget) return;
  // Halves the gap on each call: from 1 towards 0.2 the scale goes 0.6, 0.4, 0.3. The snap below
  // ends the approach, so the early return above can take effect.
  float next = scale + (timeScaleTarget - scale) * 0.5f;
  if (std::fabs(next - timeScaleTarget) < 1e-3f) next = timeScaleTarget;
  Time::setTimeScale(next);
  // A scale of 0.5 gives steps of 0.01 s. Scales above 1 keep 0.02, and so does a scale of 0,
  // since the step must not become zero.
  Time::setFixedDeltaTime(kNormalFixedStep * (next > 0.f ? std::fmin(next, 1.f) : 1.f));
}

void ActionCamera::moveCamera() {
  Camera* cam = camera();
  if (!cam || !cam->isActiveAndEnabled() || !inActionFlag) return;
  GameObject* target = lookAt.get();
  if (!target && !hasLookAtPoint) {
    // The target vanished under a running action: end it and give time back.
    if (lookAtRoot) Log::warn("Exception found");
    clearTarget();
    // With a duration of zero, the next easeTime drops timeDriven and carries on easing towards 1.
    driveTime(1.f);
    slowMotionDuration = 0.f;
    return;
  }
  Transform& t = transform();
  if (follow && target) {
    const Transform& f = target->transform();
    // With the default offset (0, 1, 3), scale 5 and factor 1, the camera sits 5 m above the
    // target, along world up, and 15 m behind it.
    const float k = followScale * distanceFactor;
    glm::vec3 wanted = f.position() + f.right() * (cameraOffset.x * k) +
                       glm::vec3(0, 1, 0) * (cameraOffset.y * k) - f.forward() * (cameraOffset.z * k);
    if (collision) {
      const glm::vec3 from = f.position();
      const glm::vec3 d = wanted - from;
      const float len = glm::length(d);
      RaycastHit h;
      // Scenery between target and camera pulls the camera to 0.3 m in front of the hit. The
      // length test avoids dividing by zero.
      if (len > 1e-4f && Physics::raycast(from, d / len, len, h) && h.gameObject() != target)
        wanted = h.point - d / len * 0.3f;
    }
    t.setPosition(wanted);
  }
  glm::vec3 aim;
  if (GameObject* root = lookAtRoot.get(); follow && root)
    aim = root->transform().position();
  else if (target)
    aim = target->transform().position();
  else
    aim = lookAtPoint;
  const glm::vec3 d = aim - t.position();
  // A camera sitting on its aim point keeps its rotation, as a zero vector has no direction.
  if (glm::length(d) > 1e-3f) t.setRotation(lookRotation(glm::normalize(d)));
  // The field of view eases towards its target in real time.
  const float a = 1.f - std::exp(-6.f * Time::unscaledDeltaTime());
  // The exponential factor makes the easing independent of frame rate: about 10% of the gap at
  // 1/60 s.
  cam->fieldOfView += (fovTarget - cam->fieldOfView) * a;
}

void ActionCamera::lateUpdate() {
  easeTime();
  if (inActionFlag && inAction() && now() - actionStart > actionDuration) {
    clearTarget();
    return;
  }
  moveCamera();
}

}  // namespace eng
