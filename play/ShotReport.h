#pragma once
// Tells the player what each shot did: a banner with a short sentence and a sound of its own
// for a hit, for a miss that cost a life, and for a miss the bullet camera followed; the lives
// display pulses when a life goes. "Too far off!" is said only when what the crosshair was on
// lay beyond the weapon's reach, with its distance.
//
// The shot cycle tells it when a shot leaves (with what the crosshair was on), the bullet
// camera's watch when a follow starts and ends, the shot handler when a shark is hit, and the
// HUD when a life is lost. The banner and the pulse run on unscaled time, so the slow motion
// of a followed shot does not hold them.
#include <glm/vec3.hpp>
#include <memory>
#include <string>

#include "engine/color.h"
#include "engine/scene.h"

namespace eng {
class AudioSource;
class Text;
struct AudioClip;
}  // namespace eng

class ShotReport : public eng::Component {
  ENG_COMPONENT(ShotReport)

 public:
  static inline eng::Ref<ShotReport> instance;

  enum class Outcome { None, Hit, Miss, FollowedMiss, TooFar };

  // What the crosshair was on when the shot left.
  struct Aim {
    float distance = -1.f;  // metres; -1 when nothing was near the aim
    bool onTarget = false;  // a shark was under (or right beside) the crosshair
    float reach = 0.f;      // the weapon's reach in metres
    bool followed = false;  // the bullet camera followed the shot
  };

  // --- per-scene references
  eng::Ref<eng::GameObject> banner;  // shown with the sentence
  eng::Ref<eng::Text> bannerText;
  eng::Ref<eng::GameObject> livesDisplay;  // pulses when a life goes
  eng::Ref<eng::Text> livesText;           // flushes red with the pulse
  eng::Ref<eng::AudioSource> source;
  std::shared_ptr<eng::AudioClip> hitSound, missSound, followedMissSound;
  float showSeconds = 2.f;
  float pulseSeconds = 0.7f;

  // --- what the last shot did (inspectable)
  Outcome last = Outcome::None;
  std::string lastText;
  int shots = 0;

  // lifecycle
  void awake() override;
  void onDestroy() override;
  void update() override;

  // --- reports
  void shotFired(const Aim& aim);
  void followStarted();
  void hit(const std::string& tag);
  // A life was lost for the shot in flight (or for nothing in particular: a scene binding).
  void lifeLost();
  // The bullet camera's follow ended without a hit; `lifeToCome` when the shot cycle has not
  // yet judged the shot (it will take the life and report then).
  void followEnded(bool hitSomething, bool lifeToCome);
  // A miss that costs nothing (the tutorial's practice shot).
  void freeMiss();

  // The sentence for a miss.
  static std::string missText(const Aim& aim, bool lifeLost, Outcome& kind);

 private:
  void show(Outcome kind, const std::string& text, const std::shared_ptr<eng::AudioClip>& clip);
  Aim aim_;
  bool reported_ = false;  // the shot in flight has had its report
  double shownAt_ = -1.0, pulseAt_ = -1.0;
  glm::vec3 livesScale_{1.f};
  eng::Color livesColour_{1.f, 1.f, 1.f, 1.f};
};
