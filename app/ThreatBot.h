#pragma once
// The --autoplay player with an eye on the attackers. Black and white sharks that come within
// their detection range race at the boat; a person watching the radar sees a black or white
// dot near enough to hunt and deals with it before going on with the hunt: stops the boat
// by going to the sniper view, turns to face the attacker, lets it come into range and
// shoots it. The bot does the same with what a player sees: the radar's dots while the radar
// shows (their kind by their icon, their place heading-up, their distance by the scale it
// has learnt, read off the finder's pointer label), the sharks in the picture, the finder's
// chevrons over the wanted ones (drawn at any distance and light, so an attacker is made out
// long before its body at dusk and at night), the finder's edge pointer to the nearest one out
// of the picture, the ring that shows when the crosshair is on one, and its memory of the last
// radar look while the radar is hidden.
#include <vector>

#include "app/Bot.h"

class ThreatBot : public Bot {
 public:
  float fireRange = 100.f;    // metres: an attacker nearer than this is shot (less for the spear and bow)
  float memorySeconds = 4.f;  // how long a radar sighting guides the bot without a new look

 protected:
  bool chooseTarget(const eng::Camera& view, float nearest, Seen& out) override;
  bool decideFirst(const eng::Camera& view, bool sniper) override;
  // With no shark in the picture, head for the nearest radar dot of a kind the target still
  // asks for, as a player does, instead of looking round at random.
  void steer(const Seen* target) override;
  // An attacker gets the shot once the finder's ring shows on it too: the crosshair is on its
  // body and the shot goes home.
  bool onTarget(const Seen& t, glm::vec2 off, float tolX, float tolY) const override;

 private:
  // A dot of the sniper view's bearing strip: the kind by its icon, the bearing from where the
  // scope looks by its place along the strip (its ticks every 15 degrees).
  struct StripDot {
    bot::Kind kind;
    float bearing;
    bool atEnd;  // held at an end of the strip: farther round than it shows
  };
  void readRadar(const eng::Camera& view);
  void readStrip(std::vector<StripDot>& out) const;
  // In the sniper view: where the strip shows the attacker now (the dot nearest to where it
  // was), unless the dot is that of a shark just shot.
  void followOnStrip(const eng::Camera& view);
  bool attackerInView(float nearest, Seen& out) const;
  // An attacker by the finder's chevron over it (drawn at any distance and in any light): where
  // it is on the screen, and how far by how far below the horizon it shows (it rides a little
  // above the water on its run). No body to follow: `shark` stays empty.
  bool markedAttacker(const eng::Camera& view, Seen& out);
  // The finder's edge pointer turned towards an attacker out of the picture, nearer than
  // anything in it: the side it points to and its distance as labelled.
  bool pointedAttacker() const;
  // How high a hunting attacker's chevron stands over the water, from the radar.
  void learnRunHeight(const eng::Camera& view);
  float runHeight_ = 0.72f;  // metres: on its run an attacker rides a little above the water
  int runHeightSamples_ = 0;
  // The pointer's label against the nearest wanted dot on the radar: the scope's scale.
  void learnScaleFromPointer();
  float attackRange() const;
  float ringRange() const;  // how far an attacker gets the shot with the finder's ring on it
  // Metres per pixel of the scope for an attacker's dot: the scale its own dots have shown
  // (a hunting shark closes at a known speed; one that does not come is out of hunting reach),
  // else the one the eyes have learnt.
  float radarScale() const;
  // Where the remembered attacker is by now.
  float recalledDistance(double now) const;
  // Scenery between `from` and the water along `direction`, out to `reach` metres.
  static bool screenedAlong(const glm::vec3& from, glm::vec2 direction, float reach);
  static float screenAt(const glm::vec3& from, glm::vec2 direction, float reach);  // metres, or -1
  static bool sceneryBetween(const glm::vec3& from, const glm::vec3& to);
  static glm::vec3 heroPlace(const eng::Camera& view, bool sniper);
  // Drives across the attacker's line for a moment, out from behind the scenery.
  void startSidestep(const eng::Camera& view, bool sniper, double now);
  // With scenery close by the boat, or on the attacker's line near it, the attacker comes out
  // of the scenery too near for a shot (or the boat cannot turn to meet it): the boat drives
  // out to open water first, away from the scenery and not towards the attacker. True while
  // it does. (`inSight`: the attacker shows in the picture.)
  bool seekOpenWater(double now, float recalledNow, bool inSight);
  glm::vec2 openGoal_{0.f, 1.f};  // the way out, on the water
  double openSince_ = -1.0;       // when the drive out began (below 0: not driving out)
  double openAgainAt_ = 0.0;      // no new drive out before this
  double openCheckedAt_ = -1.0;
  // A swipe that turns the scope by `degrees`.
  void turnScope(const eng::Camera& view, float degrees);
  const eng::GameObject* lastSwipeView_ = nullptr;
  double lastSwipeAt_ = -1.0;
  // Puts the crosshair on the water `distance` metres out along `direction`.
  void lookOut(const eng::Camera& view, glm::vec2 direction, float distance);
  // Black or white sharks the target still asks for, still on the radar.
  // (Within `within` metres by the radar, when given.)
  bool attackersLeft(float within = 1e9f) const;
  bool bluesLeft() const;
  static glm::vec2 flatForward(const glm::vec3& f);
  static float signedAngle(glm::vec2 from, glm::vec2 to);  // degrees, positive to the right

  std::vector<bot::Dot> dots_;  // the radar at the last look
  bot::Finder finder_;          // the finder's marks at the last look
  bool finderShown_ = false;
  glm::vec2 markedAt_{0.f};  // where the last chevron of an attacker was, and when
  double markedSeenAt_ = -1.0;
  int pointerScales_ = 0;  // scale readings from the pointer's label
  std::vector<StripDot> strip_;
  // The dots of sharks it has shot: a player knows the dot that stays where the shark went
  // down, and follows it with the eye while it sinks.
  std::vector<const void*> deadDots_;
  size_t killsMatched_ = 0;
  size_t killsSeen_ = 0;
  std::vector<int> killKinds_;  // per kill, the kind that went down (-1 not known)
  int lastCounts_[3] = {-1, -1, -1};
  bot::Kind threatKind_ = bot::Black;
  bool radarShown_ = false;
  bool threat_ = false;              // an attacker is near enough to hunt the boat
  const void* threatDot_ = nullptr;  // its dot on the radar
  glm::vec2 threatDirection_{0.f, 1.f};
  float threatDistance_ = 0.f;
  double threatSeenAt_ = -1.0;  // when its distance was read (radar or picture)
  double stripSeenAt_ = -1.0;   // when the strip last showed it
  // Its dot while the boat stood (read just before the scope went up): a glance at the radar
  // after the wait shows whether, and how fast, it comes.
  const void* baselineDot_ = nullptr;
  float baselinePixels_ = 0.f;
  double baselineAt_ = -1.0;
  float closing_ = -1.f;       // metres per second it comes at the boat; below 0 not known yet
  float scaleFromRate_ = 0.f;  // metres per pixel, from the closing speed of a hunting shark
  float scaleFloor_ = 0.f;     // metres per pixel at least: a dot that did not come was out of reach
  double sniperSince_ = 0.0;
  double glancedAt_ = -1.0;
  bool glancing_ = false;               // back on the boat for a look at the radar
  int settle_ = 0;                      // decisions to wait for the sniper view to come up
  eng::GameObject* watched_ = nullptr;  // the attacker watched through the scope
  bot::Track watchTrack_;
  bool approaching_ = false;    // it comes at the boat
  double sidestepUntil_ = 0.0;  // driving out from behind scenery that hides the attacker
  float sidestepSide_ = 1.f;    // to the attacker's right (1) or left (-1)
  double waitingSince_ = 0.0;
  double fleeUntil_ = -10.0;  // driving away from one too near for a shot
  glm::vec3 boatWas_{0.f};    // where the view was at the last radar-led turn, and when
  double boatWasAt_ = -1.0;
};
