#include "app/ThreatBot.h"

#include <algorithm>
#include <cmath>

#include "engine/log.h"
#include "engine/render.h"
#include "engine/time.h"
#include "engine/ui.h"
#include "hero/PlayerController.h"
#include "play/GameUI.h"
#include "play/Names.h"
#include "sharks/Radar.h"

namespace {

const char* const kAttackerTags[] = {tags::blackShark, tags::whiteShark};
constexpr float kHunting = 200.f;     // an attacker this near races at the boat
constexpr float kAttackSpeed = 16.f;  // and this fast
constexpr glm::vec2 kDragPoint{640.f, 520.f};

bool attackerIcon(const eng::Image* img) {
  if (!img || !img->sprite) return false;
  const std::string& n = img->sprite->name;
  return n == "BlackSharkDot" || n == "WhiteSharkDot";
}

}  // namespace

glm::vec2 ThreatBot::flatForward(const glm::vec3& f) {
  const glm::vec2 v(f.x, f.z);
  const float l = glm::length(v);
  return l > 1e-5f ? v / l : glm::vec2(0.f, 1.f);
}

float ThreatBot::signedAngle(glm::vec2 from, glm::vec2 to) {
  // Positive when `to` lies to the right of `from` (x right, z ahead).
  const float cross = from.y * to.x - from.x * to.y;
  return std::atan2(cross, glm::dot(from, to)) * 57.29578f;
}

// The radar as the player sees it: every attacker dot's place heading-up gives its bearing
// from the boat's heading and, by the radar's scale, its distance. A dot nearing from look to
// look is hunting; the nearest such is the threat.
void ThreatBot::readRadar() {
  PlayerController* pc = PlayerController::instance.get();
  eng::GameObject* display = pc ? pc->radar.get() : nullptr;
  if (!display || !display->activeInHierarchy() || !pc->boat) return;
  const Radar* radar = display->getComponent<Radar>();
  const auto* rt = display->getComponent<eng::RectTransform>();
  if (!radar || !rt || radar->mapScale <= 0.f || radar->rimUnits <= 0.f) return;
  const float radius = 0.5f * std::min(rt->sizeDelta.x, rt->sizeDelta.y);
  const float metresPerPixel = radar->rimUnits / radius / radar->mapScale;
  const glm::vec2 heading = flatForward(pc->boat->transform().forward());
  const glm::vec2 right(heading.y, -heading.x);
  const glm::vec3 boat3 = pc->boat->transform().position();
  const glm::vec2 boatAt(boat3.x, boat3.z);
  const double now = eng::Time::realtimeSinceStartup();
  const float dt = lastLook_ >= 0.0 ? static_cast<float>(now - lastLook_) : 0.f;

  std::vector<Blip> seen;
  bool found = false;
  Blip best;
  for (eng::GameObject* dot : display->children()) {
    const auto* img = dot->getComponent<eng::Image>();
    const auto* drt = dot->getComponent<eng::RectTransform>();
    if (!attackerIcon(img) || !drt || !dot->activeInHierarchy()) continue;
    const glm::vec2 at = drt->anchoredPosition;
    const float px = glm::length(at);
    if (px >= radius - 0.5f * drt->sizeDelta.x - 0.5f || px < 1e-3f) continue;  // on the rim: far off
    Blip b{dot, px * metresPerPixel, glm::normalize(right * at.x + heading * at.y), {}};
    b.place = boatAt + b.direction * b.distance;
    seen.push_back(b);
    // Hunting: the shark itself moves fast and at the boat (the boat's own drive, or a dead
    // shark sinking where it died, do not count).
    bool closing = false;
    for (const Blip& p : last_)
      if (p.dot == b.dot && dt > 0.05f) {
        const glm::vec2 moved = b.place - p.place;
        const float speed = glm::length(moved) / dt;
        closing = speed > closingSpeed &&
                  glm::dot(moved / std::max(glm::length(moved), 1e-4f), -b.direction) > 0.7f;
      }
    if (closing && b.distance < kHunting + 30.f && (!found || b.distance < best.distance)) {
      best = b;
      found = true;
    }
  }
  last_ = std::move(seen);
  lastLook_ = now;
  if (found) {
    threat_ = true;
    threatDirection_ = best.direction;
    threatDistance_ = best.distance;
    threatSeenAt_ = now;
  } else if (threat_ && now - threatSeenAt_ > 0.6) {
    threat_ = false;  // the radar shows no dot closing in any more
  }
}

bool ThreatBot::attackerInView(const eng::Camera& view, float nearest, Seen& out) const {
  static std::vector<eng::GameObject*> found;
  const glm::vec2 canvas = eng::UI::canvasSize();
  bool any = false;
  for (const char* tag : kAttackerTags) {
    found.clear();
    eng::World::get().findAllWithTag(tag, found);
    for (eng::GameObject* s : found) {
      const glm::vec3 p = view.worldToScreenPoint(s->transform().position());
      if (p.z < nearest || p.z > kHunting || p.x < 0.f || p.y < 0.f || p.x > canvas.x || p.y > canvas.y)
        continue;
      if (!any || p.z < out.distance) {
        out = {s, glm::vec2(p.x, p.y), p.z};
        any = true;
      }
    }
  }
  return any;
}

bool ThreatBot::chooseTarget(const eng::Camera& view, float nearest, Seen& out) {
  // A hunting attacker in the picture comes first.
  if (attackerInView(view, std::min(nearest, 12.f), out)) return true;
  return Bot::chooseTarget(view, nearest, out);
}

bool ThreatBot::decideFirst(const eng::Camera& view, bool sniper) {
  readRadar();
  const double now = eng::Time::realtimeSinceStartup();
  Seen inView;
  bool visible = attackerInView(view, 5.f, inView);
  const bool remembered = threat_ && now - threatSeenAt_ < memorySeconds;
  if (!visible && !remembered) {
    settle_ = 0;
    return false;
  }
  // Where the remembered attacker is by now, had it kept coming; a nearer one that the radar
  // showed comes before a farther one in the picture.
  const float recalled = threatDistance_ - kAttackSpeed * static_cast<float>(now - threatSeenAt_);
  if (visible && remembered && inView.distance > recalled + 15.f) {
    const glm::vec2 seenWay = flatForward(inView.shark->transform().position() - view.transform().position());
    visible = glm::dot(seenWay, threatDirection_) > 0.94f;  // the same shark, slower than feared
  }
  if (visible) {
    threatDirection_ = flatForward(inView.shark->transform().position() - view.transform().position());
    threatDistance_ = inView.distance;
    threatSeenAt_ = now;
    threat_ = true;
  }
  PlayerController* pc = PlayerController::instance.get();
  if (eng::Log::enabled(eng::LogLevel::Debug))
    eng::Log::debug("autoplay: attacker " + std::string(visible ? "in view" : "on the radar") + " at " +
                    std::to_string(static_cast<int>(threatDistance_)) + " m, " +
                    (sniper ? "sniper view" : "boat view"));
  if (settle_ > 0) {  // the ready animation runs
    --settle_;
    return true;
  }
  const float recalledNow = visible ? inView.distance : std::max(0.f, recalled);
  if (!sniper) {
    // With the radar in sight, face the attacker with the boat and let the drive close the
    // gap; near enough, stop the boat by going to the sniper view.
    const glm::vec2 heading =
        flatForward(pc && pc->boat ? pc->boat->transform().forward() : glm::vec3(0, 0, 1));
    const float off = signedAngle(heading, threatDirection_);
    const bool near = recalledNow <= fireRange + 25.f;
    if (!near && std::fabs(off) > 10.f) {
      steerDrag(kDragPoint, std::clamp(off * 3.f, -220.f, 220.f));
      return true;
    }
    if (near && shown("BoatHide/SniperButton")) {
      tapControl("BoatHide/SniperButton");
      settle_ = 3;  // the ready animation
    }
    return true;
  }
  // Far off in the scope: back to the boat and its radar, which shows every attacker.
  if (visible && inView.distance > fireRange + 45.f && shown("BoatHide/BoatIconButton")) {
    tapControl("BoatHide/BoatIconButton");
    return true;
  }
  if (visible) {
    if (inView.distance <= fireRange) {
      aim(view);  // on target it fires
      return true;
    }
    // Still far: keep it in the middle of the scope and let it come.
    const glm::vec2 off = inView.screen - eng::UI::canvasSize() * 0.5f;
    if (glm::length(off) > 60.f) drag(kDragPoint - off * 0.5f, off, 6);
    return true;
  }
  // Out of the picture: turn the view towards where the radar last showed it.
  const float off = signedAngle(flatForward(view.transform().forward()), threatDirection_);
  drag(kDragPoint, {std::clamp(off * 6.f, -350.f, 350.f), 0.f}, 6);
  return true;
}

void ThreatBot::steer(const Seen* target) {
  PlayerController* pc = PlayerController::instance.get();
  const GameUI* ui = GameUI::instance.get();
  eng::GameObject* display = pc ? pc->radar.get() : nullptr;
  if (target || !ui || !display || !display->activeInHierarchy()) {
    Bot::steer(target);
    return;
  }
  // The target display tells which kinds are still wanted.
  const auto wanted = [ui](const std::string& icon) {
    return (icon == "BlueSharkDot" && ui->targetBlueSharks > 0) ||
           (icon == "BlackSharkDot" && ui->targetBlackSharks > 0) ||
           (icon == "WhiteSharkDot" && ui->targetWhiteSharks > 0);
  };
  glm::vec2 best(0.f);
  bool found = false;
  for (eng::GameObject* dot : display->children()) {
    const auto* img = dot->getComponent<eng::Image>();
    const auto* rt = dot->getComponent<eng::RectTransform>();
    if (!img || !img->sprite || !rt || !wanted(img->sprite->name)) continue;
    const glm::vec2 at = rt->anchoredPosition;
    // A dot on the boat itself is the shark just shot, sinking where it died.
    if (glm::length(at) < 12.f) continue;
    if (!found || glm::length(at) < glm::length(best)) {
      best = at;
      found = true;
    }
  }
  // A boat that stands (scenery in the way) turns round as before instead.
  const glm::vec3 boatAt = pc->boat ? pc->boat->transform().position() : glm::vec3(0.f);
  const double now = eng::Time::realtimeSinceStartup();
  const bool stuck = boatWasAt_ >= 0.0 && now - boatWasAt_ < 2.0 && glm::distance(boatAt, boatWas_) < 2.f;
  boatWas_ = boatAt;
  boatWasAt_ = now;
  if (eng::Log::enabled(eng::LogLevel::Debug))
    eng::Log::debug(
        "autoplay: radar " + std::string(found ? "shows a wanted dot at " : "shows no wanted dot") +
        (found ? std::to_string(static_cast<int>(best.x)) + "," + std::to_string(static_cast<int>(best.y))
               : std::string()) +
        (stuck ? ", the boat stands" : ""));
  if (!found || glm::length(best) < 1e-3f || stuck) {
    Bot::steer(nullptr);
    return;
  }
  // Heading-up: the dot's angle from straight up is how far to turn.
  const float off = std::atan2(best.x, best.y) * 57.29578f;
  if (std::fabs(off) > 8.f) steerDrag(kDragPoint, std::clamp(off * 3.f, -220.f, 220.f));
}
