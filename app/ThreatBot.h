#pragma once
// The --autoplay player with an eye on the attackers. Black and white sharks that come within
// their detection range race at the boat; a person watching the radar sees a black or white
// dot near enough to hunt and deals with it before going on with the hunt: stops the boat
// by going to the sniper view, turns to face the attacker, lets it come into range and
// shoots it. The bot does the same with what a player sees: the radar's dots while the radar
// shows (their kind by their icon, their place heading-up, their distance by the scale it
// has learnt), the sharks in the picture, and its memory of the last radar look while the
// radar is hidden.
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

 private:
  void readRadar(const eng::Camera& view);
  bool attackerInView(float nearest, Seen& out) const;
  float attackRange() const;
  // Black or white sharks the target still asks for, still on the radar.
  // (Within `within` metres by the radar, when given.)
  bool attackersLeft(float within = 1e9f) const;
  bool bluesLeft() const;
  static glm::vec2 flatForward(const glm::vec3& f);
  static float signedAngle(glm::vec2 from, glm::vec2 to);  // degrees, positive to the right

  std::vector<bot::Dot> dots_;  // the radar at the last look
  // The dots of sharks it has shot: a player knows the dot that stays where the shark went
  // down, and follows it with the eye while it sinks.
  std::vector<const void*> deadDots_;
  size_t killsMatched_ = 0;
  bot::Kind threatKind_ = bot::Black;
  bool radarShown_ = false;
  bool threat_ = false;  // an attacker is near enough to hunt the boat
  glm::vec2 threatDirection_{0.f, 1.f};
  float threatDistance_ = 0.f;
  double threatSeenAt_ = -1.0;
  int settle_ = 0;                      // decisions to wait for the sniper view to come up
  eng::GameObject* watched_ = nullptr;  // the attacker watched through the scope
  bot::Track watchTrack_;
  bool approaching_ = false;  // it comes at the boat
  int lookedInVain_ = 0;
  double sidestepUntil_ = 0.0;  // driving out from behind scenery that hides the attacker
  double waitingSince_ = 0.0;
  glm::vec3 boatWas_{0.f};  // where the view was at the last radar-led turn, and when
  double boatWasAt_ = -1.0;
};
