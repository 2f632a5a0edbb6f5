#pragma once
// The --autoplay player: plays the running level as a person would, only through input
// (taps on controls, drags of the aim and steering pads, turns of the zoom knob, the fire
// button) and seeing only what a player sees (where sharks show on the screen through the
// camera that is drawn, which controls are on the screen, the HUD). It decides at most every
// `reactionSeconds` of real time; a gesture it starts plays out over the following frames.
//
// The loop: leave the target popup, drive towards the nearest shark in sight, turning to
// look for one when none shows; within the weapon's range switch to the sniper view, drag
// the aim onto the shark (learning how far the view turns per pixel of drag), zoom in on far
// sharks, fire, wait out the bullet camera, and go on until the level ends.
//
// Extending it: `chooseTarget` picks what to go for and `steer` turns the boat; a subclass
// (radar-aware turning, keeping away from attackers) overrides them.
#include <deque>
#include <glm/vec2.hpp>
#include <glm/vec3.hpp>
#include <string>

#include "engine/object.h"

namespace eng {
class Camera;
class GameObject;
}  // namespace eng

class Bot {
 public:
  virtual ~Bot() = default;
  float reactionSeconds = 0.25f;

  // Called before every frame: feeds the next input of a gesture, or decides.
  void tick();
  // The level has ended (completed, game over, or a continue offer that the bot does not take).
  bool finished() const { return finished_; }
  const std::string& outcome() const { return outcome_; }

  struct Seen {
    eng::GameObject* shark = nullptr;
    glm::vec2 screen{0.f};  // canvas pixels
    float distance = 0.f;   // how far it looks
  };

 protected:
  // The shark to go for among those in view at `nearest` metres or more: the nearest one.
  virtual bool chooseTarget(const eng::Camera& view, float nearest, Seen& out);
  // Boat view: turn the boat towards the seen shark, or look round when none is seen.
  virtual void steer(const Seen* target);
  // First say in each decision once play runs: true when it took the decision itself (an
  // attacker closing in comes before the hunt).
  virtual bool decideFirst(const eng::Camera& /*view*/, bool /*sniper*/) { return false; }
  // Aims at (and, on target, fires on) the shark `chooseTarget` picks in the sniper view.
  void aim(const eng::Camera& view);
  static const eng::Camera* viewCamera();
  float weaponRange() const;

  // Gestures.
  void tap(eng::GameObject* control);
  void tapControl(const char* path);  // a control of the HUD by its path
  void drag(glm::vec2 from, glm::vec2 by, int steps);
  // A steering drag in the boat view that turns the boat as far as `dx` pixels did at 0.75
  // degrees a pixel.
  void steerDrag(glm::vec2 at, float dx);
  bool shown(const char* path) const;
  static bool hidden(const eng::Camera& view, const eng::GameObject* shark);
  static bool blocked(const eng::Camera& view, const glm::vec3& point);
  void keepFollowed(const eng::Camera& view, float nearest, Seen& target) const;

 private:
  struct Event {
    int phase;  // 0 down, 1 move, 2 up
    glm::vec2 at;
  };
  void decide();
  float weaponSpeed() const;
  float releaseDelay() const;

  std::deque<Event> gesture_;
  double lastDecision_ = -1.0;
  bool finished_ = false;
  std::string outcome_;
  float gain_ = 1.0f;  // drag pixels per pixel of wanted view change
  bool measuring_ = false;
  glm::vec2 expected_{0.f};
  glm::vec2 lastScreen_{0.f};
  eng::GameObject* lastShark_ = nullptr;
  double lastSeenAt_ = 0.0;
  glm::vec3 lastWorld_{0.f};
  glm::vec3 velocity_{0.f};
  int zoomSteps_ = 0;
  int waitDecisions_ = 0;
  double holdUntil_ = 0.0;
  eng::Ref<eng::GameObject> followed_;  // the shark the boat heads for
  glm::vec3 lastEye_{0.f};
  int stillDecisions_ = 0;
  int turningAway_ = 0;
};
