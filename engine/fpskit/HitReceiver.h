#pragma once
// Marks a shootable part (a creature's body or head, a target board ...). A bullet's look-ahead
// and its hit test only report parts that carry one; the receiver names the root object the
// part belongs to (its own root when none is set).
#include "engine/scene.h"

namespace eng {

class HitReceiver : public Component {
  ENG_COMPONENT(HitReceiver)

 public:
  Ref<GameObject> root;

  GameObject* rootObject() const;
};

}  // namespace eng
