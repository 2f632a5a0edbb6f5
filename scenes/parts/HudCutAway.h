#pragma once
// Takes the play display down while something else has the screen: a shark's attack
// cut-scene, the bullet camera following a shot, and the end of the level (game over or
// completed). A continue offer brings it back (dimmed under the offer, as with every
// offer), and so does the end of the cut-scene, unless the level has ended.
//
// Only `parts` are touched, and only their own active flag: the controls inside them keep
// whatever the hero controller and the level controller set. A part given a `shownWith`
// object comes back only if that object is up then (the zoom controls belong to the sniper
// view, which the end of a followed shot leaves for the boat view).
#include <vector>

#include "engine/scene.h"

namespace eng {
class ActionCamera;
class Camera;
}  // namespace eng

class HudCutAway : public eng::Component {
  ENG_COMPONENT(HudCutAway)
 public:
  struct Part {
    eng::Ref<eng::GameObject> object;
    eng::Ref<eng::GameObject> shownWith;  // empty: comes back as it was
  };
  std::vector<Part> parts;
  eng::Ref<eng::ActionCamera> actionCamera;  // the bullet camera
  eng::Ref<eng::Camera> attackCamera;        // the attack cut-scene's camera

  void start() override;
  void update() override;
  bool down() const { return down_; }

 private:
  bool cutSceneShowing() const;

  bool down_ = false;
  std::vector<eng::Ref<eng::GameObject>> hidden_;  // the parts this took down
};
