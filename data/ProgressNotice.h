#pragma once
// The on-screen word that the player's progress cannot be saved: the game database cannot
// be written (a failed write, a read-only or damaged file, no usable data directory, so
// the game plays on the shipped copy). It shows once a run, as a banner over whatever scene
// is up, survives the scene load that may follow, and goes away after a few seconds; play
// goes on underneath and the banner never takes a tap.
#include <string>

#include "engine/scene.h"
#include "engine/sequence.h"

class ProgressNotice : public eng::Component {
  ENG_COMPONENT(ProgressNotice)

 public:
  static inline eng::Ref<ProgressNotice> instance;
  static constexpr const char* message = "Progress cannot be saved";
  static constexpr float showSeconds = 6.f;  // real time

  // Shows the banner unless it was shown in this run; `reason` goes to the log either way.
  static void raise(const std::string& reason);
  // Whether the banner was raised in this run.
  static bool raised() { return raised_; }
  // A new run (tests): the next raise shows the banner again.
  static void reset() { raised_ = false; }

  void awake() override;

 private:
  eng::Sequence hideAfter(float seconds);
  static inline bool raised_ = false;
};
