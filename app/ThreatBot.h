#pragma once
// The --autoplay player with an eye on the attackers. Black and white sharks that come within
// their detection range race at the boat; a person watching the radar sees a dot closing in
// and deals with it before going on with the hunt: stops the boat by going to the sniper
// view, turns to face the attacker, lets it come into range and shoots it. The bot does the
// same with what a player sees: the radar's dots while the radar shows (their kind by their
// icon, their place heading-up), the sharks in the picture, and its memory of the last
// radar look while the radar is hidden.
#include <vector>

#include "app/Bot.h"

class ThreatBot : public Bot {
 public:
  float fireRange = 100.f;    // metres: an attacker nearer than this is shot
  float closingSpeed = 8.f;   // a radar dot moving at the boat faster than this (m/s) is hunting
  float memorySeconds = 4.f;  // how long a radar sighting guides the bot without a new look

 protected:
  bool chooseTarget(const eng::Camera& view, float nearest, Seen& out) override;
  bool decideFirst(const eng::Camera& view, bool sniper) override;
  // With no shark in the picture, head for the nearest radar dot of a kind the target still
  // asks for, as a player does, instead of looking round at random.
  void steer(const Seen* target) override;

 private:
  struct Blip {
    const void* dot = nullptr;  // the radar icon, to follow it from look to look
    float distance = 0.f;
    glm::vec2 direction{0.f};  // world xz, from the boat
    glm::vec2 place{0.f};      // world xz
  };
  void readRadar();
  bool attackerInView(const eng::Camera& view, float nearest, Seen& out) const;
  static glm::vec2 flatForward(const glm::vec3& f);
  static float signedAngle(glm::vec2 from, glm::vec2 to);  // degrees, positive to the right

  std::vector<Blip> last_;  // the attacker dots of the previous radar look
  double lastLook_ = -1.0;
  bool threat_ = false;  // an attacker is closing in
  glm::vec2 threatDirection_{0.f, 1.f};
  float threatDistance_ = 0.f;
  double threatSeenAt_ = -1.0;
  int settle_ = 0;          // decisions to wait for the sniper view to come up
  glm::vec3 boatWas_{0.f};  // where the boat was at the last radar-led turn, and when
  double boatWasAt_ = -1.0;
};
