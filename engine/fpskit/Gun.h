#pragma once
// A gun of the first-person kit. shoot() fires one bullet (the `bullet` template) from the
// view camera along its forward, then plays the shot animation and the bolt animation, each a
// timed phase whose normalized time can be read (the bolt's runs on past 1 until reload()).
// The gun holds one cartridge: after a shot nothing fires again until reload().
//
// Zoom: while `zooming` is set the view camera's field of view is the current entry of
// `zoomFovList` (from wide to narrow); zoomAdjust(+1) moves one entry narrower, -1 one wider,
// and stays at both ends; steps are ignored while not zooming. Unzoomed the camera shows
// `normalFov`. The field of view eases to its value in real time.
//
// Zeroing: a shot goes where the crosshair is. At the shot the gun looks along the view for
// the first shootable part or solid thing; when that lies within `reach`, the bullet leaves
// a little raised and against the wind so that its fall and drift bring it onto that point.
// Beyond `reach` it flies straight along the view. What the crosshair was on is kept for the
// game's judgement of the shot (lastAim()).
#include <vector>

#include "engine/scene.h"

namespace eng {

class Camera;

class Gun : public Component {
  ENG_COMPONENT(Gun)

 public:
  enum class Phase { Idle, Shot, Bolt };

  Template bullet;
  Ref<Camera> viewCamera;
  Ref<GameObject> model;  // kicks back with the shot, hidden while zooming (optional)
  std::vector<float> zoomFovList{32.f, 22.f, 14.f, 9.f};
  int zoomIndex = 0;
  bool zooming = false;
  float normalFov = 60.f;
  float shotLength = 0.15f;  // seconds of scaled time
  float boltLength = 0.8f;
  int cartridges = 1;            // loaded rounds
  float reach = 200.f;           // metres within which a shot is zeroed on the crosshair's target
  float sightDistance = 1500.f;  // how far the crosshair's look reaches

  // What the crosshair was on at the last shot.
  struct Aim {
    float distance = -1.f;   // metres to it; -1 when nothing was along the view
    bool shootable = false;  // a shootable part (a hit receiver), not scenery
    Ref<GameObject> root;    // the shootable part's root
    bool zeroed = false;     // the shot was zeroed on it (within reach)
  };
  const Aim& lastAim() const { return lastAim_; }
  // Shots fired by this gun so far.
  int shotCount() const { return shotCount_; }

  // Fires when a cartridge is loaded; false (and nothing fired) otherwise.
  bool shoot();
  void zoomAdjust(int step);
  // Back to idle with one cartridge loaded.
  void reload();

  Phase phase() const { return phase_; }
  // Normalized time of the shot and the bolt animation (0 when not in that phase).
  float shotNormalizedTime() const;
  float boltNormalizedTime() const;
  float currentFov() const;

  void awake() override;
  void update() override;

 private:
  void aimAlongView(const glm::vec3& from, const glm::vec3& dir);
  Aim lastAim_;
  int shotCount_ = 0;
  Phase phase_ = Phase::Idle;
  float phaseTime_ = 0.f;
  glm::vec3 modelRest_{0.f};
};

}  // namespace eng
