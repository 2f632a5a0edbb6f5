#pragma once
// The game's sounds, synthesised once and shared for the whole run, on worker threads from
// prepare() on (at the start of the run, so they are made while the window opens), or read
// from the data directory's cache that the first start wrote. A clip that is asked for is
// complete, except inside a scene build (Building): there the builder gets the clip objects
// at once and the build's end waits for their samples, so the synthesis runs alongside the
// rest of the build.
#include <memory>
#include <string>

namespace eng {
struct AudioClip;
}

class Sounds {
 public:
  using Clip = std::shared_ptr<eng::AudioClip>;
  static const Clip& shot();         // rifle crack with its tail rolling back off the water
  static const Clip& splash();       // a shark or bullet hitting the water
  static const Clip& engine();       // outboard motor, loops
  static const Clip& thunder();      // a rolling rumble
  static const Clip& rain();         // steady rain, loops
  static const Clip& roar();         // the attacking shark
  static const Clip& click();        // UI buttons
  static const Clip& clickBack();    // back, close, home: a falling pair
  static const Clip& clickToggle();  // a switch (sound, music, pause)
  static const Clip& purchase();     // a bought upgrade: a rising bright chime
  static const Clip& bowRelease();   // the string's twang and the arrow away
  static const Clip& spearThrow();   // the spear's whoosh
  static const Clip& bite();         // the jaws closing on the hero
  // The sea around the boat per environment (1 mountain, 2 island, 3 snow), loops.
  static const Clip& sea(int environment);
  static const Clip& music();  // the menu and play music, loops
  // Starts making the sounds on worker threads (or reading them from the cache).
  static void prepare();
  // Keeps the sounds in a cache file: read at the next start instead of making them again,
  // as long as the same build of the game wrote it. Named before prepare(); empty: none.
  static void keepIn(const std::string& path);
  // Waits for the sounds and fills the clips (done by the first use outside a build).
  static void finish();
  // Held while a scene is built: the clips are handed out before they are filled, and the
  // last build to end fills them.
  struct Building {
    Building();
    ~Building();
    Building(const Building&) = delete;
    Building& operator=(const Building&) = delete;
  };

  struct Set;  // the clips, made together

 private:
  static const Set& all();
};
