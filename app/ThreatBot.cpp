#include "app/ThreatBot.h"

#include <algorithm>
#include <cmath>

#include "data/Names.h"
#include "engine/log.h"
#include "engine/physics.h"
#include "engine/render.h"
#include "engine/settings.h"
#include "engine/time.h"
#include "engine/ui.h"
#include "hero/PlayerController.h"
#include "play/GameUI.h"
#include "play/SharkFinder.h"
#include "sharks/AttackingShark.h"

namespace {

constexpr float kHunting = 200.f;     // an attacker this near races at the boat
constexpr float kAttackSpeed = 16.f;  // and this fast
constexpr glm::vec2 kDragPoint{640.f, 520.f};

bool attacker(bot::Kind k) { return k == bot::Black || k == bot::White; }

float bearingFromView(const eng::Camera& view, const glm::vec3& at) {
  const glm::vec3 f = view.transform().forward(), d = at - view.transform().position();
  const float cross = f.z * d.x - f.x * d.z;
  return std::atan2(cross, f.x * d.x + f.z * d.z) * 57.29578f;
}

// For whoever reads a debug log after a lost level: where every attacker really was at this
// decision and whether the bot saw it. Written to the log only; no decision reads it.
void logAttackers(const eng::Camera& view, const std::vector<bot::Sighting>& seen) {
  const PlayerController* pc = PlayerController::instance.get();
  const eng::GameObject* target = pc ? pc->playerTarget.get() : nullptr;
  if (!target) return;
  static std::vector<eng::GameObject*> found;
  std::string line;
  for (const char* tag : {"AttackShark", "WhiteShark"}) {
    found.clear();
    eng::World::get().findAllWithTag(tag, found);
    for (eng::GameObject* o : found) {
      if (!o->activeInHierarchy()) continue;
      const auto* a = o->getComponent<AttackingShark>();
      if (!a || a->sharkDead) continue;
      const float d = glm::distance(o->transform().position(), target->transform().position());
      if (d > 320.f) continue;
      bool saw = false;
      for (const bot::Sighting& s : seen) saw = saw || s.shark == o;
      // Why not: out of the picture, too far for the light, or behind scenery.
      const glm::vec3 p = view.worldToScreenPoint(o->transform().position());
      const glm::vec2 canvas = eng::UI::canvasSize();
      const float depth = glm::distance(view.transform().position(), o->transform().position());
      const char why = saw                                                                         ? 'S'
                       : (p.z < 1.f || p.x < 0.f || p.y < 0.f || p.x > canvas.x || p.y > canvas.y) ? 'f'
                       : depth > bot::Eyes::visibleRange(tag[0] == 'W' ? bot::White : bot::Black)  ? 'r'
                       : o->transform().position().y < -2.f                                        ? 'd'
                                                                                                   : 'o';
      line += std::string(" ") + (tag[0] == 'W' ? "W" : "B") +
              std::to_string(reinterpret_cast<uintptr_t>(o) % 9973) + ":" +
              std::to_string(static_cast<int>(d)) + (a->boatDetected ? "h" : "c") + why + "@" +
              std::to_string(static_cast<int>(bearingFromView(view, o->transform().position())));
      if (why == 'o') {  // what stands between: its name and how far from the eye
        const glm::vec3 eye = view.transform().position(), to = o->transform().position() - eye;
        eng::RaycastHit hit;
        if (eng::Physics::raycast(eye, glm::normalize(to), glm::length(to), hit) && hit.gameObject())
          line += "[" + hit.gameObject()->name + "@" + std::to_string(static_cast<int>(hit.distance)) + "]";
      }
    }
  }
  if (!line.empty()) eng::Log::debug("autoplay truth t=" + std::to_string(eng::Time::time()) + line);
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

float ThreatBot::ringRange() const {
  const int scene = eng::Settings::getInt(keys::scene, 1);
  return scene == 1 ? 150.f : attackRange();  // (a thrown shot's allowance is no surer for it)
}

// The spear and the bow reach less far than the rifle.
float ThreatBot::attackRange() const {
  const int scene = eng::Settings::getInt(keys::scene, 1);
  return scene == 2 ? std::min(fireRange, 55.f) : scene == 3 ? std::min(fireRange, 70.f) : fireRange;
}

// The radar as the player sees it, in the boat view: the boat camera looks along the boat's
// heading, so a dot's place heading-up is its bearing from where the view looks. The nearest
// black or white dot within hunting reach is the threat. Sharks in the picture at a dot's
// bearing teach the scope's scale.
void ThreatBot::readRadar(const eng::Camera& view) {
  radarShown_ = eyes_.readRadar(dots_);
  if (!radarShown_) return;
  // The scope is heading-up with the boat, whose heading the player sees on the screen (the
  // boat camera swings behind it a moment after a turn).
  const PlayerController* pc = PlayerController::instance.get();
  const glm::vec2 heading =
      flatForward(pc && pc->boat ? pc->boat->transform().forward() : view.transform().forward());
  for (const Seen& s : seen())
    for (const bot::Dot& d : dots_) {
      if (d.kind != s.kind) continue;
      const float bearing = signedAngle(heading, flatForward(s.ray));
      if (std::fabs(bearing - d.bearing) < 3.f) eyes_.learnScale(s, d);
    }
  const double now = eng::Time::realtimeSinceStartup();
  const glm::vec2 right(heading.y, -heading.x);
  const glm::vec3 eye = view.transform().position();
  // Where a dot puts its shark, on the water.
  const auto placeOf = [&](const bot::Dot& d) {
    const float a = glm::radians(d.bearing);
    const glm::vec2 w = heading * std::cos(a) + right * std::sin(a);
    return eye + glm::vec3(w.x, 0.f, w.y) * (d.pixels * eyes_.metresPerPixel());
  };
  // A shark seen dying stays on the radar while it sinks: the dot nearest to where it went
  // down is its dot, from then on.
  for (; killsMatched_ < kills().size(); ++killsMatched_) {
    const Kill& k = kills()[killsMatched_];
    if (!k.shot) continue;
    const int kind = killsMatched_ < killKinds_.size() ? killKinds_[killsMatched_] : -1;
    const float reach = 20.f + 0.5f * glm::distance(k.place, eye);
    const bot::Dot* match = nullptr;
    float best = reach;
    for (const bot::Dot& d : dots_) {
      if (d.onRim || std::find(deadDots_.begin(), deadDots_.end(), d.id) != deadDots_.end()) continue;
      if (kind >= 0 && d.kind != kind) continue;  // the target display told its kind
      const float off = glm::distance(glm::vec2(placeOf(d).x, placeOf(d).z), glm::vec2(k.place.x, k.place.z));
      if (off < best) {
        best = off;
        match = &d;
      }
    }
    if (match) deadDots_.push_back(match->id);
    if (eng::Log::enabled(eng::LogLevel::Debug))
      eng::Log::debug("autoplay: a kill " + std::to_string(static_cast<int>(glm::distance(k.place, eye))) +
                      " m out, kind " + std::to_string(kind) +
                      (match ? ", its dot found" : ", no dot there"));
  }
  for (bot::Dot& d : dots_)
    if (std::find(deadDots_.begin(), deadDots_.end(), d.id) != deadDots_.end()) d.pixels = -1.f;
  for (bot::Dot& d : dots_)
    if (!d.onRim && !attacker(d.kind) &&
        deadThere(placeOf(d), 12.f + 0.15f * d.pixels * eyes_.metresPerPixel()))
      d.pixels = -1.f;  // (an attacker's dot is known by the match above: another may pass there)
  const bot::Dot* best = nullptr;
  for (const bot::Dot& d : dots_) {
    if (!attacker(d.kind) || d.onRim || d.pixels < 3.f) continue;  // on the boat: one just shot
    if (d.pixels * radarScale() > kHunting + 60.f) continue;
    if (!best || d.pixels < best->pixels) best = &d;
  }
  if (best) {
    // Back from the scope: how far its dot came while the boat stood.
    if (best->id == baselineDot_ && now - baselineAt_ > 1.2) {
      const float pxRate = (baselinePixels_ - best->pixels) / static_cast<float>(now - baselineAt_);
      // (The boat still runs on a little while the scope comes up and after it goes down, so
      // the rate tells whether it comes, not the scale.)
      const float rate = pxRate * radarScale();
      if (rate > 7.f) {
        closing_ = kAttackSpeed;
        approaching_ = true;
      } else if (rate > 3.f) {
        closing_ = -1.f;  // not clear: taken to come
      } else {
        closing_ = 0.f;
        approaching_ = false;
        // Out of its hunting reach, then, unless it looked near: a dot that stands near the boat
        // is a dead one sinking, or misread.
        if (best->pixels * radarScale() > 120.f)
          scaleFloor_ =
              std::max(scaleFloor_, std::min((kHunting + 5.f) / best->pixels, 1.5f * eyes_.metresPerPixel()));
        else if (pointerScales_ >= 3)
          deadDots_.push_back(best->id);  // (one this near that did not come is sinking)
      }
      if (eng::Log::enabled(eng::LogLevel::Debug))
        eng::Log::debug("autoplay: the attacker's dot came " + std::to_string(pxRate) + " px/s, scale " +
                        std::to_string(radarScale()));
      baselineDot_ = nullptr;
    } else if (now - baselineAt_ > 1.2) {
      baselineDot_ = nullptr;  // (another dot came nearer meanwhile, or the boat drove on)
    }
    if (best->id != threatDot_) {  // another one: whether it comes is not known yet
      closing_ = -1.f;
      approaching_ = false;
    }
    threatDot_ = best->id;
    const float a = glm::radians(best->bearing);
    // From the heading, turned by the bearing (positive to the right).
    threat_ = true;
    threatDirection_ = glm::normalize(heading * std::cos(a) + right * std::sin(a));
    threatDistance_ = best->pixels * radarScale();
    threatKind_ = best->kind;
    threatSeenAt_ = now;
  } else if (threat_ && now - threatSeenAt_ > 0.6) {
    threat_ = false;  // the radar shows no attacker near any more
    threatDot_ = nullptr;
  }
}

bool ThreatBot::attackerInView(float nearest, Seen& out) const {
  for (const Seen& s : seen())  // nearest first
    if (attacker(s.kind) && s.distance >= nearest && s.distance <= kHunting + 30.f) {
      out = s;
      return true;
    }
  return false;
}

bool ThreatBot::markedAttacker(const eng::Camera& view, Seen& out) {
  if (!finderShown_) return false;
  const glm::vec3 eye = view.transform().position();
  const double now = eng::Time::realtimeSinceStartup();
  const float focal = 0.5f * eng::UI::canvasSize().y / std::tan(glm::radians(view.fieldOfView) * 0.5f);
  const float recalled = threat_ ? recalledDistance(now) : -1.f;
  bool found = false;
  for (const bot::Marker& m : finder_.markers) {
    bot::Kind kind = m.kind;
    if (m.ring) {
      // The ring takes the place of the chevron of the shark under the crosshair: the
      // attacker's, when its chevron stood just there a moment ago.
      if (markedSeenAt_ < 0.0 || now - markedSeenAt_ > 0.8 || glm::distance(m.screen, markedAt_) > 90.f)
        continue;
      kind = threatKind_;
    } else if (!attacker(kind)) {
      continue;
    }
    const glm::vec2 px = glm::floor(m.screen) + glm::vec2(0.5f);  // the eye makes out a whole pixel
    const glm::vec3 ray = view.screenPointToRay(px).direction;
    // How far by how far below the horizon it shows; near the horizon a pixel is many metres,
    // and the radar's reading of the same shark (at about the same bearing) counts as well.
    float d = ray.y < -1e-3f ? (eye.y - runHeight_) / -ray.y : 1e4f;
    if (d > 110.f && recalled > 0.f && std::fabs(signedAngle(flatForward(ray), threatDirection_)) < 12.f)
      d = d > 400.f ? recalled : 0.5f * (d + recalled);
    if (d > kHunting + 30.f) continue;
    if (found && d >= out.distance) continue;
    found = true;
    out = Seen{};
    out.shark = nullptr;
    out.kind = kind;
    out.screen = px;
    out.ray = ray;
    out.distance = std::max(d, 5.f);
    out.at = eye + ray * out.distance;
    out.girthPixels = std::max(1.f, std::round(focal * bot::Eyes::girthOf(kind) / out.distance));
    out.lengthPixels = 3.f * out.girthPixels;
    out.broadside = 0.3f;  // coming at the boat: nearly end on
  }
  if (found) {
    markedAt_ = out.screen;
    markedSeenAt_ = now;
  }
  return found;
}

// In the boat view a chevron and the radar's dot of the same attacker (at the same bearing)
// tell how high the chevron stands over the water where the radar puts the shark: the height
// its chevrons are read at, learnt over the looks (the sharks ride the swell).
void ThreatBot::learnRunHeight(const eng::Camera& view) {
  if (!radarShown_ || !finderShown_ || pointerScales_ < 3) return;
  const PlayerController* pc = PlayerController::instance.get();
  if (!pc || !pc->boat) return;
  const glm::vec2 heading = flatForward(pc->boat->transform().forward());
  const glm::vec2 right(heading.y, -heading.x);
  const glm::vec3 boat = pc->boat->transform().position(), eye = view.transform().position();
  for (const bot::Marker& m : finder_.markers) {
    if (m.ring || !attacker(m.kind)) continue;
    const glm::vec3 ray = view.screenPointToRay(glm::floor(m.screen) + glm::vec2(0.5f)).direction;
    const float flat = std::sqrt(ray.x * ray.x + ray.z * ray.z);
    if (flat < 1e-3f) continue;
    glm::vec2 place{0.f};
    int matches = 0;
    for (const bot::Dot& d : dots_) {
      if (d.kind != m.kind || d.onRim || d.pixels < 8.f) continue;
      const float r = d.pixels * eyes_.metresPerPixel();
      if (r < 40.f || r > 150.f) continue;
      const float a = glm::radians(d.bearing);
      const glm::vec2 p = glm::vec2(boat.x, boat.z) + (heading * std::cos(a) + right * std::sin(a)) * r;
      if (std::fabs(signedAngle(flatForward(ray), p - glm::vec2(eye.x, eye.z))) > 1.5f) continue;
      place = p;
      ++matches;
    }
    if (matches != 1) continue;  // (two at one bearing: which is which is not told)
    const float along = glm::length(place - glm::vec2(eye.x, eye.z)) / flat;
    const float h = eye.y + ray.y * along;
    if (h < -0.5f || h > 1.6f) continue;
    ++runHeightSamples_;
    runHeight_ += (h - runHeight_) / static_cast<float>(std::min(runHeightSamples_, 20));
  }
}

bool ThreatBot::onTarget(const Seen& t, glm::vec2 off, float tolX, float tolY) const {
  // (The finder marks only the kinds the target still asks for; a level holds an attacker or
  // two more than its target, and those hunt the boat all the same.)
  // (A spear or an arrow leaves a moment after the tap and falls on its way: for those the
  // aim's own allowance decides.)
  if (!attacker(t.kind) || !finderShown_ || !wanted(t.kind) || eng::Settings::getInt(keys::scene, 1) != 1)
    return Bot::onTarget(t, off, tolX, tolY);
  bot::Finder now;  // the finder as it shows at this moment
  const bool shows = bot::Eyes::readFinder(now);
  if (!shows || !now.onTarget) return false;
  return std::fabs(off.x) <= 2.f * tolX + 4.f && std::fabs(off.y) <= 2.f * tolY + 4.f;
}

bool ThreatBot::pointedAttacker() const {
  return finderShown_ && finder_.pointer && attacker(finder_.pointerKind) &&
         static_cast<float>(finder_.pointerMetres) <= kHunting + 20.f;
}

// The pointer shows the nearest wanted shark out of the picture, its distance from the eye on
// its label; on the radar that shark is the nearest dot of its kind. The boat camera rides
// behind the boat, which is the scope's centre: the label's distance is taken back to the boat
// along the dot's bearing.
void ThreatBot::learnScaleFromPointer() {
  if (!radarShown_ || !finderShown_ || !finder_.pointer || finder_.pointerMetres < 60) return;
  const bot::Dot* nearest = nullptr;
  for (const bot::Dot& d : dots_) {
    if (!wanted(d.kind) || d.pixels < 8.f) continue;
    if (!nearest || d.pixels < nearest->pixels) nearest = &d;
  }
  if (!nearest || nearest->onRim || nearest->kind != finder_.pointerKind) return;
  const eng::Camera* view = viewCamera();
  const PlayerController* pc = PlayerController::instance.get();
  if (!view || !pc || !pc->boat) return;
  const glm::vec2 heading = flatForward(pc->boat->transform().forward());
  const glm::vec2 right(heading.y, -heading.x);
  const float a = glm::radians(nearest->bearing);
  const glm::vec2 dir = heading * std::cos(a) + right * std::sin(a);
  const glm::vec3 b = pc->boat->transform().position(), c = view->transform().position();
  const glm::vec2 o(b.x - c.x, b.z - c.z);
  const float p = static_cast<float>(finder_.pointerMetres), od = glm::dot(o, dir);
  const float disc = od * od - glm::dot(o, o) + p * p;
  if (disc <= 0.f) return;
  Seen s;
  s.distance = -od + std::sqrt(disc);
  eyes_.learnScale(s, *nearest);
  ++pointerScales_;
}

bool ThreatBot::attackersLeft(float within) const {
  if (!wanted(bot::Black) && !wanted(bot::White)) return false;
  for (const bot::Dot& d : dots_)
    if (attacker(d.kind) && d.pixels >= 3.f && !(d.onRim && within < 1e8f) &&
        d.pixels * radarScale() <= within)
      return true;
  return !radarShown_;  // the radar not read: the target display still asks for some
}

// Blue sharks wanted and still on the radar.
bool ThreatBot::bluesLeft() const {
  if (!wanted(bot::Blue)) return false;
  for (const bot::Dot& d : dots_)
    if (d.kind == bot::Blue && d.pixels >= 3.f) return true;
  return !radarShown_;
}

bool ThreatBot::chooseTarget(const eng::Camera& view, float nearest, Seen& out) {
  // A hunting attacker in the picture comes first.
  if (attackerInView(std::min(nearest, 12.f), out)) return true;
  // Attackers first: while the target asks for them, only a blue shark within easy reach is
  // worth a stop; the boat goes on towards the attackers one at a time.
  if (!Bot::chooseTarget(view, nearest, out)) return false;
  // An attacker far off comes only once the boat is near it: the blue sharks nearer by are
  // hunted meanwhile.
  return !attackersLeft(kHunting + 60.f) || out.distance <= 0.8f * weaponRange();
}

float ThreatBot::radarScale() const {
  if (pointerScales_ >= 3) return eyes_.metresPerPixel();  // read off the pointer's label
  if (scaleFromRate_ > 0.f) return scaleFromRate_;
  return std::max(eyes_.metresPerPixel(), scaleFloor_);
}

float ThreatBot::recalledDistance(double now) const {
  // Not known yet whether it comes: within its hunting reach it is taken to come at full speed.
  const float rate = closing_ >= 0.f ? closing_ : threatDistance_ <= kHunting + 10.f ? kAttackSpeed : 0.f;
  return threatDistance_ - rate * static_cast<float>(now - threatSeenAt_);
}

void ThreatBot::readStrip(std::vector<StripDot>& out) const {
  out.clear();
  const SharkFinder* f = SharkFinder::instance.get();
  const eng::GameObject* strip = f ? f->strip.get() : nullptr;
  if (!strip || !strip->activeInHierarchy() || f->stripHalfWidth <= 0.f) return;
  for (const auto& ref : f->stripDots) {
    const eng::Image* img = ref.get();
    if (!img || !img->sprite || !img->gameObject()->activeInHierarchy()) continue;
    const auto* rt = img->getComponent<eng::RectTransform>();
    if (!rt) continue;
    const std::string& icon = img->sprite->name;
    const bot::Kind kind = icon == "BlackSharkDot"   ? bot::Black
                           : icon == "WhiteSharkDot" ? bot::White
                                                     : bot::Blue;
    const float x = rt->anchoredPosition.x;
    out.push_back({kind, x / f->stripHalfWidth * f->stripHalfSpan, std::fabs(x) >= f->stripHalfWidth - 0.5f});
  }
}

void ThreatBot::followOnStrip(const eng::Camera& view) {
  readStrip(strip_);
  if (!threat_) return;
  const glm::vec2 ahead = flatForward(view.transform().forward());
  const float was = signedAngle(ahead, threatDirection_);
  const glm::vec3 eye = view.transform().position();
  const StripDot* best = nullptr;
  for (const StripDot& d : strip_) {
    if (!attacker(d.kind)) continue;
    if (d.atEnd ? (d.bearing > 0.f) != (was > 0.f) || std::fabs(was) < 50.f
                : std::fabs(d.bearing - was) > 20.f)
      continue;
    // The dot of a shark just shot, sinking where it went down.
    bool dead = false;
    for (const Kill& k : kills()) {
      if (eng::Time::time() - k.at > 20.0) continue;
      const glm::vec3 to = k.place - eye;
      dead = dead || std::fabs(signedAngle(ahead, glm::vec2(to.x, to.z)) - d.bearing) < 3.f;
    }
    if (dead) continue;
    if (!best || std::fabs(d.bearing - was) < std::fabs(best->bearing - was)) best = &d;
  }
  if (!best) return;
  stripSeenAt_ = eng::Time::realtimeSinceStartup();
  if (best->atEnd) return;  // round beyond the strip: the old bearing stands
  const float a = glm::radians(best->bearing);
  const glm::vec2 right(ahead.y, -ahead.x);
  threatDirection_ = glm::normalize(ahead * std::cos(a) + right * std::sin(a));
}

// Where the hero is: the eye in the scope, the boat (seen on the screen) in the boat view.
glm::vec3 ThreatBot::heroPlace(const eng::Camera& view, bool sniper) {
  const PlayerController* pc = PlayerController::instance.get();
  if (sniper || !pc || !pc->boat) return view.transform().position();
  return pc->boat->transform().position() + glm::vec3(0.f, 2.5f, 0.f);
}

// (Past the boat and the hero themselves, which stand in the way of a look down at the water
// close by.)
bool ThreatBot::sceneryBetween(const glm::vec3& from, const glm::vec3& to) {
  const glm::vec3 d = to - from;
  const float len = glm::length(d);
  if (len <= 1.f) return false;
  static std::vector<eng::RaycastHit> hits;
  eng::Physics::raycastAll(from, d / len, len, hits);
  for (const eng::RaycastHit& h : hits)
    if (h.gameObject() && h.gameObject()->compareTag("Environment")) return true;
  return false;
}

bool ThreatBot::screenedAlong(const glm::vec3& from, glm::vec2 direction, float reach) {
  return screenAt(from, direction, reach) >= 0.f;
}

float ThreatBot::screenAt(const glm::vec3& from, glm::vec2 direction, float reach) {
  for (float d = 4.f; d <= reach; d += 8.f) {
    const glm::vec3 p = from + glm::vec3(direction.x, 0.f, direction.y) * d;
    if (sceneryBetween(from, glm::vec3(p.x, 0.5f, p.z))) return d;
  }
  return -1.f;
}

// Across the attacker's line, to the side that is open water (the nearer turn when both are).
void ThreatBot::startSidestep(const eng::Camera& view, bool sniper, double now) {
  const glm::vec3 from = heroPlace(view, sniper);
  const glm::vec2 heading = flatForward(view.transform().forward());
  const glm::vec2 right(threatDirection_.y, -threatDirection_.x);
  const auto open = [&](glm::vec2 d) {
    const glm::vec3 p = from + glm::vec3(d.x, 0.f, d.y) * 30.f;
    return !sceneryBetween(from, glm::vec3(p.x, 0.5f, p.z));
  };
  const bool rightOpen = open(right), leftOpen = open(-right);
  if (rightOpen != leftOpen)
    sidestepSide_ = rightOpen ? 1.f : -1.f;
  else if (rightOpen || !open(-threatDirection_))
    sidestepSide_ = glm::dot(heading, right) >= 0.f ? 1.f : -1.f;
  else
    sidestepSide_ = 0.f;  // shut in at the shore: straight away from it, the scenery farther off
  sidestepUntil_ = now + 1.4;
}

bool ThreatBot::seekOpenWater(double now, float recalledNow, bool inSight) {
  constexpr float kNear = 20.f;      // scenery this near the hull is too near
  constexpr float kLine = 30.f;      // scenery on the attacker's line this near hides it till late
  constexpr float kTimeLeft = 80.f;  // metres of its run still to come: time to drive out
  const PlayerController* pc = PlayerController::instance.get();
  if (!pc || !pc->boat) return false;
  const glm::vec2 heading = flatForward(pc->boat->transform().forward());
  const float toThreat = signedAngle(heading, threatDirection_);
  if (openSince_ >= 0.0 && now - openCheckedAt_ > 1.0) openSince_ = -1.0;  // (the attacker went meanwhile)
  openCheckedAt_ = now;
  const bool driving = openSince_ >= 0.0;
  // Only for one that comes (or is near enough to come): one that stands is better met later.
  const bool coming = approaching_ || closing_ > 0.f || recalledNow <= kHunting - 20.f;
  if (!coming || recalledNow < kTimeLeft || (driving && now - openSince_ > 4.0) ||
      (!driving && now < openAgainAt_)) {
    if (driving) openAgainAt_ = now + 5.0;
    openSince_ = -1.0;
    return false;
  }
  // Open water all round the hull, every 15 degrees, and along the attacker's line.
  float room[24], nearest = 1e9f;
  for (int k = 0; k < 24; ++k) {
    room[k] = openWater(15.f * static_cast<float>(k - 12), 40.f);
    nearest = std::min(nearest, room[k]);
  }
  float line = openWater(toThreat, kLine);
  for (const float side : {-15.f, 15.f}) line = std::min(line, openWater(toThreat + side, kLine));
  // (Once under way, out until clear of it by a margin: readings at the edge come and go.)
  const float margin = driving ? 5.f : 0.f;
  // (One in sight past the scenery has a clear line already: only a hull nearly touching a
  // shore still has to get out.)
  const bool hemmed = inSight ? nearest < 8.f : nearest < kNear + margin || line < kLine;
  if (!hemmed) {
    if (driving) {
      openAgainAt_ = now + 5.0;
      if (eng::Log::enabled(eng::LogLevel::Debug)) eng::Log::debug("autoplay: in open water");
    }
    openSince_ = -1.0;
    return false;
  }
  const float goalOff = signedAngle(heading, openGoal_);
  if (!driving || openWater(goalOff, 15.f) < 15.f) {
    // The way out: the most open water, never within 60 degrees of the attacker, and from
    // where it ends a clear line to the attacker; the smaller turn the better.
    const glm::vec3 from = pc->boat->transform().position() + glm::vec3(0.f, 0.5f, 0.f);
    float best = -1e9f;
    int pick = -1;
    for (int k = 0; k < 24; ++k) {
      const float a = 15.f * static_cast<float>(k - 12);
      float towards = std::fabs(a - toThreat);
      if (towards > 180.f) towards = 360.f - towards;
      if (towards < 60.f) continue;
      const float r = glm::radians(a);
      const glm::vec2 right(heading.y, -heading.x);
      const glm::vec2 way = heading * std::cos(r) + right * std::sin(r);
      const glm::vec3 there = from + glm::vec3(way.x, 0.f, way.y) * std::min(room[k], 25.f);
      const bool clearLine =
          !sceneryBetween(there, there + glm::vec3(threatDirection_.x, 0.f, threatDirection_.y) * 60.f);
      const float score = room[k] + (clearLine ? 20.f : 0.f) - 0.08f * std::fabs(a);
      if (score > best) {
        best = score;
        pick = k;
        openGoal_ = way;
      }
    }
    if (pick < 0) return false;
    if (!driving) {
      openSince_ = now;
      if (eng::Log::enabled(eng::LogLevel::Debug))
        eng::Log::debug("autoplay: scenery " + std::to_string(static_cast<int>(nearest)) + " m off, " +
                        std::to_string(static_cast<int>(line)) +
                        " m on the attacker's line: out to open water, turn " +
                        std::to_string(15 * (pick - 12)));
    }
  }
  const float want = signedAngle(heading, openGoal_);
  if (std::fabs(want) > 8.f) steerDrag(kDragPoint, std::clamp(want / 0.75f, -220.f, 220.f));
  return true;
}

void ThreatBot::turnScope(const eng::Camera& view, float degrees) {
  const double now = eng::Time::realtimeSinceStartup();
  // What the view did since the last swipe tells how far a swipe turns it, only when nothing
  // else turned it meanwhile (the boat view, the bullet's camera, an aiming drag).
  if (view.gameObject() != lastSwipeView_ || now - lastSwipeAt_ > 0.7) turnMeasuring_ = false;
  lastSwipeView_ = view.gameObject();
  lastSwipeAt_ = now;
  turnView(view, degrees);
}

void ThreatBot::lookOut(const eng::Camera& view, glm::vec2 direction, float distance) {
  const glm::vec3 eye = view.transform().position();
  const glm::vec3 there = eye + glm::vec3(direction.x, 0.f, direction.y) * distance;
  const glm::vec3 p = view.worldToScreenPoint(glm::vec3(there.x, -0.15f, there.z));
  const glm::vec2 centre = eng::UI::canvasSize() * 0.5f;
  if (p.z < 1.f) {
    turnScope(view, signedAngle(flatForward(view.transform().forward()), direction));
    return;
  }
  glm::vec2 by = (glm::vec2(p.x, p.y) - centre) * aimGain();
  const float len = glm::length(by);
  if (len < 10.f) return;  // the crosshair is on the line it comes in on
  if (len > 400.f) by *= 400.f / len;
  drag(kDragPoint - by * 0.5f, by, 6);
}

bool ThreatBot::decideFirst(const eng::Camera& view, bool sniper) {
  if (eng::Log::enabled(eng::LogLevel::Debug)) logAttackers(view, seen());
  const double now = eng::Time::realtimeSinceStartup();
  const glm::vec3 eye = view.transform().position();
  // A shark shot where the threat was: that threat is over. Which kind went down the target
  // display shows (its count went down since the last look).
  const GameUI* ui = GameUI::instance.get();
  const int counts[3] = {ui ? ui->targetBlueSharks : 0, ui ? ui->targetBlackSharks : 0,
                         ui ? ui->targetWhiteSharks : 0};
  for (; killsSeen_ < kills().size(); ++killsSeen_) {
    int kind = -1;
    for (int i = 0; i < 3; ++i)
      if (counts[i] < lastCounts_[i]) kind = i;
    killKinds_.push_back(kind);
    const Kill& k = kills()[killsSeen_];
    if (!k.shot || !threat_) continue;
    // Where it was last made out, or where it has got to since.
    bool there = false;
    for (const float d : {threatDistance_, std::max(0.f, recalledDistance(now))}) {
      const glm::vec3 p = eye + glm::vec3(threatDirection_.x, 0.f, threatDirection_.y) * d;
      there = there || glm::distance(glm::vec2(k.place.x, k.place.z), glm::vec2(p.x, p.z)) < 30.f + 0.3f * d;
    }
    if (there) {
      threat_ = false;
      threatDot_ = nullptr;
      closing_ = -1.f;
      watched_ = nullptr;
    }
  }
  for (int i = 0; i < 3; ++i) lastCounts_[i] = counts[i];
  readRadar(view);
  finderShown_ = bot::Eyes::readFinder(finder_);
  learnScaleFromPointer();
  if (!sniper) learnRunHeight(view);
  if (sniper) followOnStrip(view);
  Seen inView;
  bool visible = attackerInView(5.f, inView);
  // The finder's chevron shows an attacker the eye cannot make out yet (far, dark, rain).
  // Behind an island or a rock (the chevron shows over the scenery): where it comes from is
  // known, but there is no shot until the boat has a clear line.
  if (Seen marked; markedAttacker(view, marked) && (!visible || marked.distance + 15.f < inView.distance)) {
    if (sceneryBetween(eye, marked.at)) {
      threatDirection_ = flatForward(marked.ray);
      threatDistance_ = marked.distance;
      threatKind_ = marked.kind;
      threatSeenAt_ = now;
      threat_ = true;
      visible = false;
    } else {
      inView = marked;
      visible = true;
    }
  }
  // The pointer at the screen's edge: an attacker out of the picture nearer than any wanted
  // shark in it. In the scope, turn to it (the strip tells how far round, or at least the
  // side); in the boat view the radar shows it.
  // (Not while the ring shows on one within the shot's reach: that shot first.)
  const bool shotOn = visible && finder_.onTarget && inView.distance <= ringRange();
  if (!shotOn && pointedAttacker() &&
      (!visible || inView.distance > static_cast<float>(finder_.pointerMetres) + 10.f)) {
    const glm::vec2 ahead = flatForward(view.transform().forward());
    const float side = -finder_.pointerAngle;  // positive to the right
    float bearing = std::clamp(side, -120.f, 120.f);
    if (sniper) {
      float best = 0.f;
      for (const StripDot& d : strip_)
        if (attacker(d.kind) && (d.bearing > 0.f) == (side > 0.f) && std::fabs(d.bearing) > 35.f &&
            std::fabs(d.bearing) > std::fabs(best))
          best = d.atEnd ? (d.bearing > 0.f ? 100.f : -100.f) : d.bearing;
      if (best != 0.f) bearing = best;
    }
    const glm::vec2 right(ahead.y, -ahead.x);
    const float a = glm::radians(bearing);
    if (!threat_ || threatDistance_ > static_cast<float>(finder_.pointerMetres) + 10.f || sniper) {
      threatDirection_ = glm::normalize(ahead * std::cos(a) + right * std::sin(a));
      threatDistance_ = static_cast<float>(finder_.pointerMetres);
      threatKind_ = finder_.pointerKind;
      threatSeenAt_ = now;
      threat_ = true;
    }
    if (eng::Log::enabled(eng::LogLevel::Debug))
      eng::Log::debug("autoplay: the finder points at an attacker " + std::to_string(finder_.pointerMetres) +
                      " m off, turn " + std::to_string(static_cast<int>(bearing)));
    if (sniper) {
      if (!shotUnderWay()) turnScope(view, bearing);
      return true;
    }
  }
  const bool remembered =
      threat_ && (now - threatSeenAt_ < memorySeconds || (sniper && now - stripSeenAt_ < 0.8) || glancing_);
  if (!visible && !remembered) {
    settle_ = 0;
    glancing_ = false;
    return false;
  }
  // Where the remembered attacker is by now, had it kept coming; a nearer one that the radar
  // showed comes before a farther one in the picture.
  const float recalled = recalledDistance(now);
  if (visible && remembered && inView.distance > recalled + 25.f) {
    const glm::vec2 seenWay = flatForward(inView.ray);
    visible = glm::dot(seenWay, threatDirection_) > 0.94f;  // the same shark, slower than feared
  }
  if (visible) {
    threatDirection_ = flatForward(inView.ray);
    threatDistance_ = inView.distance;
    threatKind_ = inView.kind;
    threatSeenAt_ = now;
    threat_ = true;
  }
  if (eng::Log::enabled(eng::LogLevel::Debug))
    eng::Log::debug("autoplay: light " + std::to_string(bot::Eyes::sunLight()) + ", attacker " +
                    std::string(visible ? "in view" : "on the radar") + " at " +
                    std::to_string(static_cast<int>(visible ? threatDistance_ : recalled)) + " m bearing " +
                    std::to_string(static_cast<int>(
                        signedAngle(flatForward(view.transform().forward()), threatDirection_))) +
                    ", closing " + std::to_string(static_cast<int>(closing_)) + " m/s, scale " +
                    std::to_string(radarScale()) + ", " + (sniper ? "sniper view" : "boat view"));
  if (settle_ > 0 && !sniper) {  // the ready animation runs
    --settle_;
    return true;
  }
  settle_ = 0;
  const float recalledNow = visible ? inView.distance : std::max(0.f, recalled);
  const float sight = bot::Eyes::visibleRange(threatKind_);
  if (!sniper && now < sidestepUntil_) {
    // Out from behind the rock: drive across the attacker's line for a moment.
    const glm::vec2 heading = flatForward(view.transform().forward());
    const glm::vec2 across = sidestepSide_ == 0.f
                                 ? -threatDirection_
                                 : glm::vec2(threatDirection_.y, -threatDirection_.x) * sidestepSide_;
    const float want = signedAngle(heading, across);
    if (std::fabs(want) > 10.f) steerDrag(kDragPoint, std::clamp(want / 0.75f, -220.f, 220.f));
    return true;
  }
  if (!sniper) {
    glancing_ = false;
    // Face the attacker; while it is still out of its hunting reach drive on towards it (it
    // comes once the boat is near enough, alone rather than with others); near enough, stop
    // the boat by going to the sniper view and let it come, with a clear line to where it
    // comes from.
    const glm::vec2 heading = flatForward(view.transform().forward());
    const float off = signedAngle(heading, threatDirection_);
    const bool near = recalledNow <= kHunting - 20.f || (approaching_ && recalledNow <= kHunting + 60.f);
    if (!near) {
      if (std::fabs(off) > 8.f) steerDrag(kDragPoint, std::clamp(off / 0.75f, -220.f, 220.f));
      return true;
    }
    // Too near for a throw once the scope is up (back on the boat after a shot, another one
    // close behind): the boat is the faster, away from it for a moment first.
    if (eng::Settings::getInt(keys::scene, 1) != 1 && recalledNow < 48.f && now > fleeUntil_ + 4.0)
      fleeUntil_ = now + 1.5;
    if (now < fleeUntil_) {
      const float away = signedAngle(heading, -threatDirection_);
      steerDrag(kDragPoint, std::clamp(away / 0.75f, -220.f, 220.f));
      if (eng::Log::enabled(eng::LogLevel::Debug))
        eng::Log::debug("autoplay: away from an attacker " + std::to_string(static_cast<int>(recalledNow)) +
                        " m off");
      return true;
    }
    if (seekOpenWater(now, recalledNow, visible)) return true;
    // (Once in a while: with a near one, or scenery all round, better to wait for it to come out.)
    // (Nor with a shore close by on its side: the boat drifts as it stands, and a shore a few
    // metres off soon stands on the line.)
    const glm::vec3 boat = heroPlace(view, false);
    bool shoreNear = false;
    for (const float turn : {-30.f, -15.f, 15.f, 30.f}) {
      const float a = glm::radians(turn);
      const glm::vec2 right(threatDirection_.y, -threatDirection_.x);
      shoreNear =
          shoreNear || screenedAlong(boat, threatDirection_ * std::cos(a) + right * std::sin(a), 20.f);
    }
    if (!visible && recalledNow > 60.f && now - sidestepUntil_ > 3.0 &&
        (shoreNear || screenedAlong(boat, threatDirection_, std::min(recalledNow, sight)))) {
      startSidestep(view, false, now);
      return true;
    }
    if (shown("BoatHide/SniperButton")) {
      tapControl("BoatHide/SniperButton");
      settle_ = 2;  // the ready animation
      waitingSince_ = now;
      sniperSince_ = now;
      baselineDot_ = nullptr;
      if (closing_ == 0.f) closing_ = -1.f;  // nearer now: whether it comes is to be seen again
      for (const bot::Dot& d : dots_)
        if (radarShown_ && d.id == threatDot_) {
          baselineDot_ = d.id;
          baselinePixels_ = d.pixels;
          baselineAt_ = now;
        }
    }
    return true;
  }
  if (shotUnderWay()) return true;  // the throw or the shot is still leaving
  if (visible) {
    if (inView.shark != watched_) {
      watched_ = inView.shark;
      watchTrack_.clear();
      waitingSince_ = now;
    }
    watchTrack_.add(eng::Time::time(), inView.at);
    const glm::vec3 v = watchTrack_.velocity();
    const glm::vec3 toEye = glm::normalize(eye - inView.at);
    approaching_ = glm::dot(v, toEye) > 6.f;
    if (approaching_) closing_ = kAttackSpeed;
    // With the finder's ring on one that comes head on, the shot goes home from farther out:
    // the crosshair is on its body and it keeps to the line.
    const bool ringOn = finderShown_ && finder_.onTarget && wanted(inView.kind);
    if (inView.distance <= attackRange() || (ringOn && approaching_ && inView.distance <= ringRange())) {
      aim(view, true, &inView);  // on target it fires
      return true;
    }
    // Not coming: it has not noticed the boat. Back to the boat to go nearer.
    if (!approaching_ && now - waitingSince_ > 3.0 && shown("BoatHide/BoatIconButton")) {
      tapControl("BoatHide/BoatIconButton");
      return true;
    }
    // Coming: aim at it already and let it come into reach.
    if (approaching_ && inView.distance <= std::max(attackRange() * 2.5f, attackRange() + 60.f)) {
      aim(view, false, &inView);
      return true;
    }
    // Still far: keep it in the middle of the scope and let it come.
    const glm::vec2 off = inView.screen - eng::UI::canvasSize() * 0.5f;
    if (glm::length(off) > 40.f) drag(kDragPoint - off * 0.5f, off, 6);
    return true;
  }
  // Out of sight. A rock or an island on its line hides it until it is close: get a clear line
  // while there is time.
  const float off = signedAngle(flatForward(view.transform().forward()), threatDirection_);
  const float screen = screenAt(eye, threatDirection_, std::clamp(recalled, 20.f, sight));
  const bool screened = screen >= 0.f;
  // A shore close by on its line: it comes out of the scenery too near to be shot. Away while
  // there is any time; one farther off lets it out with time for the shot.
  const bool doomed = screened && screen < 25.f && recalled > 40.f;
  if (screened && (recalled > 100.f || doomed) && now - sidestepUntil_ > 3.0 &&
      shown("BoatHide/BoatIconButton")) {
    tapControl("BoatHide/BoatIconButton");
    startSidestep(view, true, now);
    return true;
  }
  // A glance at the radar: whether it comes and how fast (once the boat has stood a while), or
  // where it is when it should have shown by now.
  const bool learn = closing_ < 0.f && now - sniperSince_ > 2.0 && recalled > 80.f;
  // (One seen to come keeps coming along the strip's line: only long overdue is it looked for
  // on the radar, its distance having been misjudged.)
  // The finder marks a wanted one in the picture however dark it is: one that should be well
  // within the picture by now and shows no chevron is not where the strip's dot put it (the dot
  // followed was another's).
  const float late = closing_ > 0.f ? 5.f * kAttackSpeed : 2.f * kAttackSpeed;
  const bool unmarked = finderShown_ && wanted(threatKind_) && std::fabs(off) < 30.f && recalled < 110.f;
  const bool overdue =
      ((!screened && (unmarked || recalled < std::min(0.8f * sight, attackRange()) - late)) ||
       recalled < -20.f) &&
      now - std::max(glancedAt_, sniperSince_) > 1.5;
  if ((learn || overdue) && shown("BoatHide/BoatIconButton")) {
    if (eng::Log::enabled(eng::LogLevel::Debug))
      eng::Log::debug(std::string("autoplay: a glance at the radar, ") +
                      (learn ? "is it coming" : "overdue"));
    tapControl("BoatHide/BoatIconButton");
    glancing_ = true;
    glancedAt_ = now;
    return true;
  }
  // Face the way it comes, the crosshair on the water where it will first show.
  if (std::fabs(off) > 20.f) {
    if (eng::Log::enabled(eng::LogLevel::Debug))
      eng::Log::debug("autoplay: turning the view by " + std::to_string(static_cast<int>(off)) + " degrees");
    turnScope(view, off);
    return true;
  }
  lookOut(view, threatDirection_, std::clamp(std::min(recalled, 0.85f * sight), 25.f, attackRange()));
  return true;
}

void ThreatBot::steer(const Seen* target) {
  if (target || !radarShown_) {
    Bot::steer(target);
    return;
  }
  // The nearest dot of a kind the target display still asks for, attackers first.
  const bool attackersFirst = attackersLeft(kHunting + 60.f) || (attackersLeft() && !bluesLeft());
  const bot::Dot* best = nullptr;
  for (const bot::Dot& d : dots_) {
    if (!wanted(d.kind) || d.pixels < 12.f) continue;  // a dot on the boat: the shark just shot
    if (attackersFirst && !attacker(d.kind)) continue;
    if (!best || d.pixels < best->pixels) best = &d;
  }
  // A view that stands (scenery in the way) turns round as before instead.
  const eng::Camera* view = viewCamera();
  const glm::vec3 eye = view ? view->transform().position() : glm::vec3(0.f);
  const double now = eng::Time::realtimeSinceStartup();
  const bool stuck = boatWasAt_ >= 0.0 && now - boatWasAt_ < 2.0 && glm::distance(eye, boatWas_) < 2.f;
  boatWas_ = eye;
  boatWasAt_ = now;
  if (eng::Log::enabled(eng::LogLevel::Debug))
    eng::Log::debug(
        "autoplay: radar " +
        std::string(best ? "shows a wanted dot at bearing " + std::to_string(static_cast<int>(best->bearing))
                         : "shows no wanted dot") +
        ", scale " + std::to_string(eyes_.metresPerPixel()) + " m/px" + (stuck ? ", the boat stands" : ""));
  if (!best || stuck) {
    Bot::steer(nullptr);
    return;
  }
  if (std::fabs(best->bearing) > 8.f) steerDrag(kDragPoint, std::clamp(best->bearing / 0.75f, -220.f, 220.f));
}
