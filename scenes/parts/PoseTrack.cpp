/*
 * Turns the animator's state fraction into a local pose: `lateUpdate` samples the keys and writes
 * the transform only while `state` is current, so tracks for different states can share an object.
 */
#include "scenes/parts/PoseTrack.h"

#include <algorithm>
#include <glm/gtc/quaternion.hpp>

ENG_DEFINE_COMPONENT(PoseTrack) {}

void PoseTrack::sample(float t, glm::vec3& position, glm::quat& rotation) const {
  if (keys.empty()) return;
  std::size_t i = 0;
  while (i + 1 < keys.size() && keys[i + 1].time <= t) ++i;
  const PoseKey& a = keys[i];
  if (i + 1 >= keys.size() || t <= a.time) {
    position = a.position;
    rotation = eng::eulerToQuat(a.euler);
    return;
  }
  const PoseKey& b = keys[i + 1];
  float u = (t - a.time) / std::max(1e-5f, b.time - a.time);
  // A quarter of the way in time gives about 0.156 of the move.
  u = u * u * (3.f - 2.f * u);  // ease in and out
  position = glm::mix(a.position, b.position, u);
  rotation = glm::slerp(eng::eulerToQuat(a.euler), eng::eulerToQuat(b.euler), u);
}

void PoseTrack::lateUpdate() {
  const eng::Animator* a = animator.get();
  // Empty keys must stop here, since `sample` would leave `p` and `q` unset.
  if (!a || keys.empty() || !a->isInState(state)) return;
  glm::vec3 p;
  glm::quat q;
  sample(std::clamp(a->stateFraction(), 0.f, 1.f), p, q);  // a looping state: each pass
  transform().localPosition = p;
  transform().localRotation = q;
}
