#pragma once
// The first-person kit's gun handler: the rig's guns, the one in hand, and the operations the
// game uses (shoot the current gun along the view, step its zoom). One per scene, reached
// through `instance`. At start it selects the first gun: that gun's object is active, the
// others are not.
#include <vector>

#include "engine/fpskit/Gun.h"
#include "engine/scene.h"

namespace eng {

class GunHandler : public Component {
  ENG_COMPONENT(GunHandler)

 public:
  static inline Ref<GunHandler> instance;
  std::vector<Ref<Gun>> guns;
  int currentGun = 0;

  // controls
  Gun* current() const;
  Gun* first() const;
  // Fires the current gun; false when nothing was fired.
  bool shoot();
  void zoomAdjust(int step);
  void selectGun(int index);

  // lifecycle
  void awake() override;
  void start() override;
};

}  // namespace eng
