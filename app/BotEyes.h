#pragma once
// What the --autoplay player sees, and nothing more: the sharks whose drawn bodies show on
// the screen through the camera that is drawn, and the dots of the radar as they are drawn
// on its scope.
//
// A shark shows when its body covers at least a pixel or two on the screen, lies inside the
// picture, is not behind drawn scenery, and stands out of the fog, the dark and the rain:
// the fog the picture is drawn with fades a body with its distance, night and rain fade it
// sooner. How far a seen shark is the eye judges from how big it looks (its girth in whole
// pixels against the girth of its kind), so far sharks come with a real error; where it is in
// the world is the eye's ray through its place on the screen at that distance, and how it
// moves is what those places do over the following looks.
//
// The radar is read as a player reads a scope: each dot's icon tells its kind, its place on
// the scope its bearing from the boat's heading, and its distance from the centre how far it
// is, by a scale the player learns by matching dots with the sharks seen at the same bearing
// (it starts from a rough guess).
#include <cstdint>
#include <glm/vec2.hpp>
#include <glm/vec3.hpp>
#include <vector>

#include "engine/random.h"

namespace eng {
class Camera;
class GameObject;
}  // namespace eng

namespace bot {

enum Kind { Blue = 0, Black = 1, White = 2 };

struct Sighting {
  eng::GameObject* shark = nullptr;  // the body followed from look to look
  Kind kind = Blue;                  // told by its colour
  glm::vec2 screen{0.f};             // canvas pixels, middle of the body
  float girthPixels = 0.f;           // how thick it looks, whole pixels
  float lengthPixels = 0.f;          // how long it looks on the screen
  float distance = 0.f;              // judged from its size
  glm::vec3 ray{0.f, 0.f, 1.f};      // from the eye through its place on the screen
  glm::vec3 at{0.f};                 // where that puts it in the world
  float broadside = 1.f;             // 1 seen from the side, 0 end on (from its look)
};

struct Dot {
  const void* id = nullptr;  // the icon on the scope, to follow a dot from look to look
  Kind kind = Blue;
  float bearing = 0.f;   // degrees from the boat's heading, positive to the right
  float pixels = 0.f;    // from the scope's centre
  bool onRim = false;    // farther than the scope shows
  float distance = 0.f;  // by the learnt scale
};

// The shark finder as drawn over the picture: a chevron over each wanted shark in it (its
// colour tells the kind), a ring on the one under the crosshair, and, when the nearest wanted
// shark is out of the picture, the pointer at the screen's edge turned towards it with its
// distance in tens of metres.
struct Marker {
  glm::vec2 screen{0.f};  // canvas pixels: the shark under the chevron, or in the ring
  Kind kind = Blue;
  bool ring = false;  // under the crosshair: the shot is on
};

struct Finder {
  std::vector<Marker> markers;
  bool pointer = false;
  float pointerAngle = 0.f;  // degrees the arrow is turned from pointing up, positive to the left
  int pointerMetres = 0;     // as its label reads
  Kind pointerKind = Blue;   // by the arrow's colour
  bool onTarget = false;     // the ring shows
};

class Eyes {
 public:
  // The finder's marks, when they are on the screen; false when nothing of it shows.
  static bool readFinder(Finder& out);
  // Every shark that shows through `view`, nearest first.
  void look(const eng::Camera& view, std::vector<Sighting>& out);
  // The radar's dots, when the radar is on the screen; false when it is not.
  bool readRadar(std::vector<Dot>& out);
  // A sighting and a dot at about the same bearing teach the radar's scale.
  void learnScale(const Sighting& s, const Dot& d);
  float metresPerPixel() const { return metresPerPixel_; }
  // How far a body of this kind can be made out now (fog, dark, rain).
  static float visibleRange(Kind k);
  // The sun's (or moon's) light on the water, and that of a clear morning.
  static float sunLight();
  static constexpr float kDaylight = 1.f;
  static float lengthOf(Kind k);
  static float girthOf(Kind k);

 private:
  eng::RandomStream jitter_{0x5EE5u};  // where in its last pixel the eye rounds a size
  float metresPerPixel_ = 2.5f;        // a first guess at the scope's scale
  int scaleSamples_ = 0;
};

// A seen shark followed over time: where it is heading, from its judged places.
class Track {
 public:
  void add(double time, const glm::vec3& at);
  void clear() { n_ = 0; }
  bool empty() const { return n_ == 0; }
  int size() const { return n_; }
  // Metres per second, smoothed over the last looks, and no faster than `most` (what sharks of
  // its kind are seen to swim at: a faster one is a misjudged size).
  glm::vec3 velocity(float most = 25.f) const;
  glm::vec3 last() const { return n_ ? places_[(head_ + kKeep - 1) % kKeep] : glm::vec3(0.f); }

 private:
  static constexpr int kKeep = 6;
  glm::vec3 places_[kKeep]{};
  double times_[kKeep]{};
  int head_ = 0, n_ = 0;
};

}  // namespace bot
