#pragma once
// What the two attacking sharks (black and white) share: their slow random turn, the
// steering step at the target, the splash effects they play, the attack camera switch-on
// and the watchdog's question whether a bullet is still being followed.
#include <vector>

#include "engine/scene.h"
#include "engine/sequence.h"

namespace eng {
class ParticleSystem;
}
class PlayerController;

namespace attack {

constexpr int turnFrames = 250;
constexpr int turnDrawRange = 8000;
constexpr int turnDrawHits = 10;  // draws 0..9 start a turn

void show(const eng::Ref<eng::GameObject>& o, bool on);
// Entry i of a list of effects, or null past its end.
eng::GameObject* entry(const std::vector<eng::Ref<eng::GameObject>>& list, std::size_t i);

// Plays the particle effect on `o` (or its first one below it); a missing one is skipped.
void playEffect(eng::GameObject* o);
void playEffect(eng::ParticleSystem* ps);
void stopEffect(eng::ParticleSystem* ps);

// A turn: `framesLeft` frames about the own vertical axis at `degreesPerSecond`.
struct Turn {
  int framesLeft = 0;
  // Starts a turn unless one is under way (or `blocked`); sets `rotating`.
  void begin(bool& rotating, bool blocked);
  // One frame of the turn under way; clears `rotating` in its last frame.
  void step(eng::Transform& t, float degreesPerSecond, bool& rotating);
};

// A step of the rotation towards `to` by spherical interpolation with factor `rate` x frame
// time (at most 1).
void rotateTowards(eng::Transform& t, const glm::vec3& to, float rate);

// True while the bullet action camera of the level controller follows a shot.
bool bulletCameraShowing();

// Switches the cut-scene camera on with its animator's "Attack" set to `kind` and every
// play camera off.
void enableAttackCamera(PlayerController& pc, int kind);

// The hero falls from the boat: the dummy hero shows with its animator's "Falling" set to
// `falling`, and the hero on the boat shrinks out of sight.
void dropHero(PlayerController& pc, int falling);

// The watchdog of a meal: while `eating` holds, every frame, a killed shark whose bullet is
// no longer followed ends the meal and gives the hero back (the hero controller's reset).
eng::Sequence eatingWatchdog(bool& eating, const bool& dead);

// Sinking after death: 5 seconds, then down along the own axis at 9 units per second until
// the world height is below -90, where the shark's object is removed.
eng::Sequence sinkThenRemove(eng::Component* shark);

}  // namespace attack
