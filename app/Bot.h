#pragma once
// The --autoplay player: plays the running level as a person would, only through input
// (taps on controls, drags of the aim and steering pads, turns of the zoom knob, the fire
// button) and seeing only what a player sees (app/BotEyes: the sharks whose bodies show on
// the screen through the camera that is drawn, how far they look, the radar's dots as drawn,
// which controls are on the screen, the HUD). It decides at most every `reactionSeconds` of
// real time; a gesture it starts plays out over the following frames.
//
// The loop: leave the target popup, drive towards the nearest wanted shark in sight, turning
// to look for one when none shows; within the weapon's range switch to the sniper view, drag
// the aim onto the shark (learning how far the view turns per pixel of drag), leading it by
// the motion it has shown and holding over by the drop it has seen its own shots take, zoom
// in on far sharks, fire, wait out the bullet camera, and go on until the level ends.
//
// Extending it: `chooseTarget` picks what to go for and `steer` turns the boat; a subclass
// (radar-aware turning, keeping away from attackers) overrides them.
#include <cmath>
#include <deque>
#include <glm/vec2.hpp>
#include <glm/vec3.hpp>
#include <string>
#include <vector>

#include "app/BotEyes.h"
#include "engine/object.h"

namespace eng {
class Camera;
class GameObject;
}  // namespace eng

class Bot {
 public:
  virtual ~Bot() = default;
  float reactionSeconds = 0.25f;
  float sniperLookSeconds = 4.f;  // the longest hunt in the scope before a look at the radar

  // Called before every frame: feeds the next input of a gesture, or decides.
  void tick();
  // The level has ended (completed, game over, or a continue offer that the bot does not take).
  bool finished() const { return finished_; }
  const std::string& outcome() const { return outcome_; }

  using Seen = bot::Sighting;

 protected:
  // The shark to go for among those in view at `nearest` metres or more: the nearest one.
  virtual bool chooseTarget(const eng::Camera& view, float nearest, Seen& out);
  // Boat view: turn the boat towards the seen shark, or look round when none is seen.
  virtual void steer(const Seen* target);
  // First say in each decision once play runs: true when it took the decision itself (an
  // attacker closing in comes before the hunt).
  virtual bool decideFirst(const eng::Camera& /*view*/, bool /*sniper*/) { return false; }
  // Aims at (and, on target, fires on) the shark `chooseTarget` picks in the sniper view.
  // `on`: the shark to aim at; else the one `chooseTarget` picks.
  void aim(const eng::Camera& view, bool fire = true, const Seen* on = nullptr);
  // Whether the aim is on `t` for the shot: `off` is how far the crosshair still is from the
  // point to shoot at (canvas pixels), `tolX`, `tolY` the room the body gives either way.
  virtual bool onTarget(const Seen& /*t*/, glm::vec2 off, float tolX, float tolY) const {
    return std::fabs(off.x) <= tolX && std::fabs(off.y) <= tolY;
  }
  static const eng::Camera* viewCamera();
  float weaponRange() const;
  // Turns the view by `degrees` (positive to the right) with one swipe, learning how far a
  // swipe turns it.
  void turnView(const eng::Camera& view, float degrees);
  float degreesPerPixel_ = 0.1f;
  float turnAsked_ = 0.f, turnFrom_ = 0.f;
  bool turnMeasuring_ = false;

  // Gestures.
  void tap(eng::GameObject* control);
  void tapControl(const char* path);  // a control of the HUD by its path
  void drag(glm::vec2 from, glm::vec2 by, int steps);
  // A steering drag in the boat view that turns the boat as far as `dx` pixels did at 0.75
  // degrees a pixel.
  // Bent round scenery close ahead unless `keepClear` is false.
  void steerDrag(glm::vec2 at, float dx, bool keepClear = true);
  static float openWater(float degrees, float reach);
  static bool hullClear(float degrees);
  static float roomAlong(float degrees);
  static constexpr float kClearAhead = 40.f;
  bool shown(const char* path) const;
  static bool blocked(const eng::Camera& view, const glm::vec3& point);
  void keepFollowed(float nearest, Seen& target) const;
  // The kinds the target display still asks for.
  static bool wanted(bot::Kind k);
  // Looks through the drawn camera (once per decision).
  const std::vector<Seen>& look(const eng::Camera& view);
  const std::vector<Seen>& seen() const { return seen_; }
  bot::Eyes eyes_;
  // Sharks it has seen die (the target display counted them), and where: their dots stay on
  // the radar while they sink.
  struct Kill {
    glm::vec3 place;
    double at;
    bool shot;  // the target display counted it (else a dot looked for in vain)
  };
  const std::vector<Kill>& kills() const { return kills_; }
  bool deadThere(const glm::vec3& place, float within) const;
  void markDead(const glm::vec3& place, bool shot = false);
  static int remainingTargets();
  // A shark the scope came up for and did not show (scenery between it and the hero's eye).
  bool screened(const eng::GameObject* shark) const;
  // A shot of its own is on its way (the fire control was pressed and the shot has not left,
  // or is still being watched): no new decision about aiming until it is over.
  bool shotUnderWay() const;
  float aimGain() const { return gain_; }  // drag pixels per pixel of wanted view change

 private:
  struct Event {
    int phase;  // 0 down, 1 move, 2 up
    glm::vec2 at;
  };
  void decide();
  bool headByFinder();
  static bool huntable(bot::Kind k);
  bool lookByFinder(const eng::Camera& view);
  float weaponSpeed() const;
  float releaseDelay() const;
  // Watches its own shot while it flies in the scope: how fast it falls below the line it
  // was aimed along (radians per second of flight).
  void watchShot();
  // For whoever reads a debug log: how near its own shot really passed the shark it was
  // fired at, in the shark's own frame. Written to the log only; no decision reads it.
  void logShotTruth();
  // Where the level's time goes, for the debug log at the end: frames of running level time
  // by what the bot was doing.
  enum Doing {
    Starting,
    Attacker,
    Driving,
    Searching,
    Unsticking,
    Readying,
    Aiming,
    Zooming,
    Leaving,
    kDoings
  };
  Doing doing_ = Starting, loggedDoing_ = Starting;
  int doingFrames_[kDoings] = {};
  int shotsFired_ = 0, sniperTrips_ = 0, tripsWithoutShot_ = 0;
  bool shotThisTrip_ = false, wasSniper_ = false, logged_ = false;
  void logTimeSpent() const;
  struct ShotTruth {
    bool open = false, thrown = false;
    eng::Ref<eng::GameObject> shark, bullet;
    std::string kind, aim;              // the kind fired at; what the crosshair was on at the release
    float range = 0.f, tapPitch = 0.f;  // metres to it and the view's pitch (sine) at the tap
    float best = 1e9f, flown = 0.f;     // nearest to the body axis, and when (s after the tap)
    glm::vec3 local{0.f}, eye{0.f}, goal{0.f}, start{0.f}, end{0.f}, arrived{0.f}, shotAt{0.f};
    double firedAt = 0.0, endAt = 0.0;
  } truth_;
  std::vector<Seen> seen_;
  std::vector<Kill> kills_;
  bool shotPending_ = false;
  glm::vec3 shotAt_{0.f};
  bool hitSeen_ = false;  // the bullet camera showed where the shot went
  glm::vec3 hitAt_{0.f};
  int targetsBefore_ = 0;
  bot::Track track_;
  bool watching_ = false;
  double firedAt_ = 0.0, releasedAt_ = -1.0;
  float aimElevation_ = 0.f;
  // Per weapon, radians of fall a second of flight: learnt from its own shots, from a first
  // guess (a spear and an arrow are seen to drop, a bullet hardly).
  float dropRate_[4] = {0.f, 0.005f, 0.015f, 0.01f};
  static constexpr int kFallSamples = 48;
  float fall_[kFallSamples] = {}, fallAt_[kFallSamples] = {};  // this shot's fall below the aim, and when
  int fallSamples_ = 0;
  glm::vec3 aimForward_{0.f, 0.f, 1.f};
  eng::Ref<eng::GameObject> shotView_;
  int dropSamples_[4] = {0, 0, 0, 0};
  float release_[4] = {0.f, 0.f, 0.f, 0.f};  // per weapon, learnt: seconds from the tap to the shot leaving
  int releaseSamples_[4] = {0, 0, 0, 0};

  std::deque<Event> gesture_;
  double lastDecision_ = -1.0;
  bool finished_ = false;
  std::string outcome_;
  float gain_ = 1.0f;  // drag pixels per pixel of wanted view change
  bool measuring_ = false;
  glm::vec2 expected_{0.f};
  glm::vec2 lastScreen_{0.f};
  eng::GameObject* lastShark_ = nullptr;
  glm::vec3 velocity_{0.f};
  int zoomSteps_ = 0;
  int waitDecisions_ = 0;
  double holdUntil_ = 0.0;
  double sniperSince_ = 0.0;
  eng::Ref<eng::GameObject> followed_;   // the shark the boat heads for
  eng::Ref<eng::GameObject> scopedFor_;  // the shark the scope came up for
  struct Screened {
    eng::Ref<eng::GameObject> shark;
    double until;
  };
  std::vector<Screened> screened_;
  glm::vec3 lastEye_{0.f};
  glm::vec3 anchor_{0.f};  // where the view was a few seconds ago in the boat view
  double anchorAt_ = 0.0, lastDrive_ = -1.0;
  int stillDecisions_ = 0;
  int turningAway_ = 0;
};
