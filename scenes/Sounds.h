#pragma once
// The game's sounds, synthesised once and shared for the whole run: at first use, or on a
// worker thread from prepare() on, so that they are made while the window opens.
#include <memory>

namespace eng {
struct AudioClip;
}

class Sounds {
 public:
  using Clip = std::shared_ptr<eng::AudioClip>;
  static const Clip& shot();     // rifle crack with a short tail
  static const Clip& splash();   // a shark or bullet hitting the water
  static const Clip& engine();   // outboard motor, loops
  static const Clip& thunder();  // a rolling rumble
  static const Clip& rain();     // steady rain, loops
  static const Clip& roar();     // the attacking shark
  static const Clip& click();    // UI buttons
  static const Clip& music();    // the menu and play music, loops
  // Starts making the sounds on a worker thread; the first use waits for them.
  static void prepare();

  struct Set;  // the clips, made together

 private:
  static const Set& all();
};
