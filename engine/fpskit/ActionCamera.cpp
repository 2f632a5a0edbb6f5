#include "engine/fpskit/ActionCamera.h"

#include "engine/render.h"

namespace eng {

ENG_DEFINE_COMPONENT(ActionCamera) {}

bool ActionCamera::inAction() const {
  const Camera* cam = getComponent<Camera>();
  return cam && cam->isActiveAndEnabled();
}

}  // namespace eng
