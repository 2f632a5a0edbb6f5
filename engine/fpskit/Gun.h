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
  int cartridges = 1;  // loaded rounds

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
  Phase phase_ = Phase::Idle;
  float phaseTime_ = 0.f;
  glm::vec3 modelRest_{0.f};
};

}  // namespace eng
