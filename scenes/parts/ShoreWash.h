#pragma once
// The shore foam washing up and drawing back: its renderer's own material fades between
// `low` and full strength and back, once every `seconds`, in unscaled time (the sea moves
// while play stands, as the water's swell does). One colour a frame; nothing per pixel.
#include "engine/render.h"
#include "engine/scene.h"

class ShoreWash : public eng::Component {
  ENG_COMPONENT(ShoreWash)
 public:
  float low = 0.55f;     // the foam's strength drawn back, 0..1
  float seconds = 5.5f;  // one wash

  void start() override;
  void update() override;
  // The foam's strength `t` seconds into the washes.
  float strength(double t) const;

 private:
  eng::Material* material_ = nullptr;
  eng::Color rest_;
};
