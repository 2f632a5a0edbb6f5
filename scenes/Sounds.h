#pragma once
// The game's sounds, synthesised once at first use and shared for the whole run.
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

 private:
  struct Set;
  static const Set& all();
};
