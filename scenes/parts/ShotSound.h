#pragma once
// The report of a weapon: each time the gun fires (its shot count goes up) the source plays
// the clip from the start: the rifle's crack and tail, the bow's twang.
#include <memory>

#include "engine/audio.h"
#include "engine/fpskit/Gun.h"
#include "engine/scene.h"

class ShotSound : public eng::Component {
  ENG_COMPONENT(ShotSound)
 public:
  eng::Ref<eng::Gun> gun;
  eng::Ref<eng::AudioSource> source;
  std::shared_ptr<eng::AudioClip> clip;

  void lateUpdate() override;

 private:
  int heard_ = 0;
};
