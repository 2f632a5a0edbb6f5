/*
 * Keeps the last shot's aim and a reported flag, and turns the call that settles the shot into a
 * sentence and a sound. shotFired has to come first, as it stores the aim missText words later and
 * clears the flag. hit, lifeLost and freeMiss report whatever the flag says; followEnded stays
 * silent once it is set. Their reports go through show, and update ends the banner and the pulse
 * from start times that are negative when idle.
 */
#include "play/ShotReport.h"

#include <cmath>

#include "engine/audio.h"
#include "engine/log.h"
#include "engine/time.h"
#include "engine/ui.h"

ENG_DEFINE_COMPONENT(ShotReport) {
  b.field("lastText", &ShotReport::lastText);
  b.field("shots", &ShotReport::shots);
  b.field("showSeconds", &ShotReport::showSeconds);
  b.instance(&ShotReport::instance);
}

namespace {
double now() { return eng::Time::realtimeSinceStartup(); }
constexpr eng::Color kLostRed{1.f, 0.3f, 0.25f, 1.f};
}  // namespace

void ShotReport::awake() {
  instance = this;
  if (banner) banner->setActive(false);
  if (livesDisplay) livesScale_ = livesDisplay->transform().localScale;
  if (livesText) livesColour_ = livesText->color;
}

void ShotReport::onDestroy() {
  if (instance.get() == this) instance.reset();
}

// The range test comes first, so a followed shot at a shark out of reach still reads as too far; a
// reach of 0 turns that test off. Distance 84.6 with reach 60 gives "85 m, reach 60 m".
std::string ShotReport::missText(const Aim& aim, bool lifeLost, Outcome& kind) {
  const std::string cost = lifeLost ? "  -1 life" : "  No life lost";
  if (aim.onTarget && aim.distance > aim.reach && aim.reach > 0.f) {
    kind = Outcome::TooFar;
    return "Too far off! " + std::to_string(static_cast<int>(std::lround(aim.distance))) + " m, reach " +
           std::to_string(static_cast<int>(std::lround(aim.reach))) + " m" + cost;
  }
  if (aim.followed) {
    kind = Outcome::FollowedMiss;
    return (aim.onTarget ? std::string("Just behind it! Aim ahead of a swimming shark")
                         : std::string("Just missed!")) +
           cost;
  }
  kind = Outcome::Miss;
  return "Missed!" + cost;
}

void ShotReport::shotFired(const Aim& aim) {
  aim_ = aim;
  aim_.followed = false;
  reported_ = false;
  ++shots;
}

void ShotReport::followStarted() { aim_.followed = true; }

void ShotReport::hit(const std::string& tag) {
  (void)tag;
  reported_ = true;
  show(Outcome::Hit, "Hit! Shark down", hitSound);
}

void ShotReport::lifeLost() {
  Outcome kind = Outcome::Miss;
  const std::string text = missText(aim_, true, kind);
  reported_ = true;
  show(kind, text, kind == Outcome::FollowedMiss ? followedMissSound : missSound);
  pulseAt_ = now();
}

void ShotReport::followEnded(bool hitSomething, bool lifeToCome) {
  // With lifeToCome the flag stays clear, and a later lifeLost words the miss from aim_, where the
  // followed mark is still set.
  if (hitSomething || reported_ || lifeToCome) return;
  Outcome kind = Outcome::FollowedMiss;
  const std::string text = missText(aim_, false, kind);
  reported_ = true;
  show(kind, text, followedMissSound);
}

void ShotReport::freeMiss() {
  Outcome kind = Outcome::Miss;
  const std::string text = missText(aim_, false, kind);
  reported_ = true;
  show(kind, text, kind == Outcome::FollowedMiss ? followedMissSound : missSound);
}

void ShotReport::show(Outcome kind, const std::string& text, const std::shared_ptr<eng::AudioClip>& clip) {
  last = kind;
  lastText = text;
  eng::Log::info("shot: " + text);
  if (bannerText) bannerText->text = text;
  if (banner) banner->setActive(true);
  shownAt_ = now();
  if (eng::AudioSource* s = source.get(); s && clip) {
    s->clip = clip;
    s->play();
  }
}

void ShotReport::update() {
  const double t = now();
  if (shownAt_ >= 0.0 && t - shownAt_ > showSeconds) {
    shownAt_ = -1.0;
    if (banner) banner->setActive(false);
  }
  if (pulseAt_ < 0.0) return;
  // The floor of 0.01 s keeps a pulseSeconds of zero from dividing by zero.
  const float k = static_cast<float>((t - pulseAt_) / std::max(pulseSeconds, 0.01f));
  if (k >= 1.f) {
    pulseAt_ = -1.0;
    if (livesDisplay) livesDisplay->transform().localScale = livesScale_;
    if (livesText) livesText->color = livesColour_;
    return;
  }
  // Two beats, swelling by a third, the figure red while it beats.
  const float beat = std::fabs(std::sin(k * 6.2831853f));
  // Scaled from the size saved in awake, so the swelling does not compound from frame to frame.
  // With pulseSeconds 0.7 the peaks fall at 0.175 s and 0.525 s.
  if (livesDisplay) livesDisplay->transform().localScale = livesScale_ * (1.f + 0.35f * beat);
  if (livesText) livesText->color = kLostRed;
}
