#pragma once
// One click of the UI's set, bound first on a control's taps ("UiClick.play"): its clip on
// the scene's UI source, which the sound setting governs, cutting off the last click.
#include <memory>
#include <string_view>

#include "engine/audio.h"
#include "engine/scene.h"

class UiClick : public eng::Component {
  ENG_COMPONENT(UiClick)
 public:
  eng::Ref<eng::AudioSource> source;
  std::shared_ptr<eng::AudioClip> clip;

  void play();

  // Which click a control makes, by its name: going back or away (Back, Close, Home, No,
  // Later, Menu ...) a falling pair, a switch (Sound, Music, Pause, Resume) a knock, anything
  // else the plain tap.
  enum class Role { Tap, Back, Toggle };
  static Role roleOf(std::string_view controlName);
};
