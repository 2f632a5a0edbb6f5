#pragma once
// Gives an animator's state a visible motion: while the animator is in `state`, the
// object's local position and rotation follow `keys` by the state's normalized time (eased
// between keys, held at the last key). The cut-scene camera's moves, the shark's leap, the
// falling hero and the sinking boat are tracks; a looping state plays its keys on every
// pass. Several tracks on one object serve several states.
#include <string>
#include <vector>

#include "engine/animator.h"
#include "engine/scene.h"

struct PoseKey {
  float time = 0.f;  // normalized time of the state, 0..1
  glm::vec3 position{0.f};
  glm::vec3 euler{0.f};  // degrees
};

class PoseTrack : public eng::Component {
  ENG_COMPONENT(PoseTrack)
 public:
  eng::Ref<eng::Animator> animator;
  std::string state;
  std::vector<PoseKey> keys;  // in increasing time

  void lateUpdate() override;
  // The pose at normalized time t.
  void sample(float t, glm::vec3& position, glm::quat& rotation) const;
};
