#include "app/Bot.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "boats/BoatController.h"
#include "boats/BoatInputControllerMobile.h"
#include "data/Names.h"
#include "engine/fpskit/ActionCamera.h"
#include "engine/fpskit/Bullet.h"
#include "engine/fpskit/Gun.h"
#include "engine/fpskit/GunHandler.h"
#include "engine/input.h"
#include "engine/log.h"
#include "engine/physics.h"
#include "engine/render.h"
#include "engine/scene.h"
#include "engine/settings.h"
#include "engine/time.h"
#include "engine/ui.h"
#include "hero/PlayerController.h"
#include "play/GameManager.h"
#include "play/GameUI.h"

using eng::GameObject;

namespace {

eng::GameObject* control(const char* path) {
  eng::World& w = eng::World::get();
  if (eng::GameObject* canvas = w.find("GameplayRoot/HudCanvas"))
    if (eng::GameObject* o = canvas->find(path)) return o;
  return w.find(path);
}

bool usable(eng::GameObject* o) {
  if (!o || !o->activeInHierarchy()) return false;
  auto* b = o->getComponent<eng::Button>();
  return !b || b->canClick();
}

constexpr glm::vec2 kPadPoint{640.f, 520.f};  // where drags start: open water, no control

int weaponOfScene() { return std::clamp(eng::Settings::getInt(keys::scene, 1), 1, 3); }

}  // namespace

bool Bot::shown(const char* path) const { return usable(control(path)); }

void Bot::tapControl(const char* path) { tap(control(path)); }

void Bot::tap(eng::GameObject* c) {
  if (!c) return;
  const glm::vec2 at = eng::UI::controlCentre(c);
  gesture_.push_back({0, at});
  gesture_.push_back({2, at});
}

void Bot::drag(glm::vec2 from, glm::vec2 by, int steps) {
  gesture_.push_back({0, from});
  for (int i = 1; i <= steps; ++i) gesture_.push_back({1, from + by * (static_cast<float>(i) / steps)});
  gesture_.push_back({2, from + by});
}

void Bot::tick() {
  watchShot();
  if (eng::Log::enabled(eng::LogLevel::Debug)) {
    logShotTruth();
    const GameManager* gm = GameManager::instance.get();
    const GameUI* ui = GameUI::instance.get();
    if (gm && ui && !gm->gamePaused && !gm->stopTime && !ui->gameOver) ++doingFrames_[doing_];
    if (doing_ != loggedDoing_) {
      static const char* const what[] = {"starting", "attacker", "driving", "searching", "unsticking",
                                         "readying", "aiming",   "zooming", "leaving"};
      loggedDoing_ = doing_;
      eng::Log::debug(std::string("autoplay: now ") + what[doing_] + " at " +
                      std::to_string(eng::Time::time()) + " s, level time used " +
                      std::to_string(gm ? gm->initialTime / std::max(gm->timerSpeed, 1e-3f) / 60.f : 0.f) +
                      " s");
    }
  }
  if (!gesture_.empty()) {
    const Event e = gesture_.front();
    gesture_.pop_front();
    const eng::TouchPhase p = e.phase == 0   ? eng::TouchPhase::Began
                              : e.phase == 1 ? eng::TouchPhase::Moved
                                             : eng::TouchPhase::Ended;
    eng::Input::injectTouch(p, 0, e.at);
    return;
  }
  const double now = eng::Time::realtimeSinceStartup();
  if (lastDecision_ >= 0.0 && now - lastDecision_ < reactionSeconds) return;
  lastDecision_ = now;
  decide();
}

// Its own shot in flight, as the scope shows it: the spear or arrow leaves along the line the
// view was aimed along and falls below it; the angle it falls grows with the time it has
// flown. The angle per second is what the next shots hold over by (times their flight).
void Bot::watchShot() {
  if (!watching_) return;
  const double now = eng::Time::time();
  const auto done = [this] {
    // The fall is a straight line in time from where the shot left: its slope is the drop per
    // second, whatever the shot was raised by (a shot zeroed on a shark leaves above the line).
    watching_ = false;
    if (fallSamples_ < 4) return;
    double st = 0.0, sf = 0.0;
    for (int i = 0; i < fallSamples_; ++i) {
      st += fallAt_[i];
      sf += fall_[i];
    }
    const double mt = st / fallSamples_, mf = sf / fallSamples_;
    double stt = 0.0, stf = 0.0;
    for (int i = 0; i < fallSamples_; ++i) {
      stt += (fallAt_[i] - mt) * (fallAt_[i] - mt);
      stf += (fallAt_[i] - mt) * (fall_[i] - mf);
    }
    if (stt < 1e-4) return;
    const int w = weaponOfScene();
    ++dropSamples_[w];
    const float k = 1.f / static_cast<float>(std::min(dropSamples_[w], 10));
    dropRate_[w] += (std::max(0.f, static_cast<float>(stf / stt)) - dropRate_[w]) * k;
    if (eng::Log::enabled(eng::LogLevel::Debug))
      eng::Log::debug("autoplay: its shot fell " + std::to_string(stf / stt) +
                      " radians a second; holds over by " + std::to_string(dropRate_[w]));
  };
  if (now - firedAt_ > 2.0) {
    done();
    return;
  }
  const eng::Camera* view = viewCamera();
  const GameManager* gm = GameManager::instance.get();
  const eng::ActionCamera* action = gm ? gm->actionCamera.get() : nullptr;
  if (!view || (action && action->inAction())) return;  // the bullet camera shows something else
  // Read against the crosshair only while the scope looks where it looked at the tap.
  if (view->gameObject() != shotView_.get() ||
      glm::dot(view->transform().forward(), aimForward_) < 0.99999f) {
    if (releasedAt_ >= 0.0) done();
    return;
  }
  static std::vector<eng::Bullet*> shots;
  shots.clear();
  eng::World::get().findObjectsOfType(shots);
  const glm::vec2 canvas = eng::UI::canvasSize();
  for (eng::Bullet* b : shots) {
    if (!b->gameObject()->activeInHierarchy()) continue;
    if (releasedAt_ < 0.0) {  // the shot leaves (the shot's flash, the throw's release)
      releasedAt_ = now;
      const int w = weaponOfScene();
      ++releaseSamples_[w];
      const float k = 1.f / static_cast<float>(std::min(releaseSamples_[w], 10));
      const float took = static_cast<float>(now - firedAt_);
      release_[w] = releaseSamples_[w] == 1 ? took : release_[w] + (took - release_[w]) * k;
    }
    const glm::vec3 p = view->worldToScreenPoint(b->transform().position());
    if (p.z < 2.f || p.x < 0.f || p.y < 0.f || p.x > canvas.x || p.y > canvas.y) continue;
    const float flown = static_cast<float>(now - releasedAt_);
    if (flown < 0.05f || fallSamples_ >= kFallSamples) return;
    const glm::vec3 ray = view->screenPointToRay(glm::vec2(p.x, p.y)).direction;
    fall_[fallSamples_] = aimElevation_ - std::asin(std::clamp(ray.y, -1.f, 1.f));
    fallAt_[fallSamples_++] = flown;
    return;
  }
  if (releasedAt_ >= 0.0) done();  // gone from the picture
}

void Bot::logTimeSpent() const {
  static const char* const names[] = {"starting",  "attackers",  "driving to a shark",
                                      "searching", "unsticking", "readying the sniper view",
                                      "aiming",    "zooming",    "leaving the scope"};
  std::string line = "autoplay time:";
  for (int i = 0; i < kDoings; ++i)
    line += std::string(" ") + names[i] + " " + std::to_string(doingFrames_[i] / 60) + " s;";
  eng::Log::debug(line + " shots " + std::to_string(shotsFired_) + ", sniper trips " +
                  std::to_string(sniperTrips_) + " (" + std::to_string(tripsWithoutShot_) +
                  " without a shot)");
}

void Bot::logShotTruth() {
  ShotTruth& k = truth_;
  if (!k.open) return;
  eng::Bullet* bullet = nullptr;
  if (GameObject* b = k.bullet.get()) bullet = b->getComponent<eng::Bullet>();
  if (!k.thrown) {
    static std::vector<eng::Bullet*> shots;
    shots.clear();
    eng::World::get().findObjectsOfType(shots);
    for (eng::Bullet* b : shots)
      if (b->gameObject()->activeInHierarchy()) {
        bullet = b;
        k.bullet = b->gameObject();
        k.thrown = true;
        const eng::GunHandler* h = eng::GunHandler::instance.get();
        if (const eng::Gun* g = h ? h->current() : nullptr) {
          const eng::Gun::Aim& a = g->lastAim();
          k.aim =
              std::string(a.shootable ? (a.root == k.shark ? "it" : "another shark") : "nothing shootable") +
              " at " + std::to_string(static_cast<int>(a.distance)) + " m" +
              (a.zeroed ? ", zeroed" : ", straight") + ", launch pitch " +
              std::to_string(b->velocity.y / std::max(1.f, glm::length(b->velocity)));
        }
      }
    if (!bullet) return;  // not away yet
  }
  GameObject* shark = k.shark.get();
  if (bullet && shark) {
    const eng::Transform& t = shark->transform();
    const glm::vec3 local = t.inverseTransformPoint(bullet->transform().position());
    const float length = bot::Eyes::lengthOf(shark->compareTag(tags::blueShark)    ? bot::Blue
                                             : shark->compareTag(tags::whiteShark) ? bot::White
                                                                                   : bot::Black);
    // The body's hit capsule: along z, a sixth of the length thick.
    const float half = 0.85f * length * 0.5f - 0.16f * length;
    const float off =
        glm::length(glm::vec2(local.x, local.y)) + std::fabs(local.z - std::clamp(local.z, -half, half));
    if (off < k.best) {
      k.best = off;
      k.local = local;
      k.flown = static_cast<float>(eng::Time::time() - k.firedAt);
      k.arrived = t.position();
      k.shotAt = bullet->transform().position();
    }
    k.end = t.position();
    k.endAt = eng::Time::time();
    return;
  }
  k.open = false;
  const auto v3 = [](const glm::vec3& v) {
    return std::to_string(v.x) + "," + std::to_string(v.y) + "," + std::to_string(v.z);
  };
  const glm::vec3 moving = (k.end - k.start) / static_cast<float>(std::max(k.endAt - k.firedAt, 1e-3));
  eng::Log::debug("autoplay truth shot: " + k.kind + " at " + std::to_string(k.range) + " m moving " +
                  v3(moving) + "; nearest " + std::to_string(k.best) + " m from its body axis after " +
                  std::to_string(k.flown) + " s, in its frame " + v3(k.local) + "; shot there " +
                  v3(k.shotAt) + ", shark " + v3(k.arrived) + ", aimed for " + v3(k.goal) + " from " +
                  v3(k.eye) + " at pitch " + std::to_string(k.tapPitch) + "; crosshair on " + k.aim);
}

// The camera on the screen: the enabled full-screen camera drawn last.
const eng::Camera* Bot::viewCamera() {
  static std::vector<eng::Camera*> cams;
  eng::Camera::enabledByDepth(cams);
  const eng::Camera* top = nullptr;
  for (eng::Camera* c : cams)
    if (c->clearFlags != eng::ClearFlags::DepthOnly) top = c;
  return top;
}

// How far the bot takes a shot from: as far as its shots go home nearly every time now that
// they meet the shark where both arrive (measured over every level: 98-99 % at these reaches).
float Bot::weaponRange() const {
  const int scene = eng::Settings::getInt(keys::scene, 1);
  return scene == 2 ? 45.f : scene == 3 ? 50.f : 85.f;
}

// From the press of the fire control to the shot leaving: the rifle fires at once, the spear
// and the bow at the release point of the hero's animation; learnt from its own shots, from a
// first guess.
float Bot::releaseDelay() const {
  const int w = weaponOfScene();
  if (releaseSamples_[w] > 0) return release_[w];
  return w == 2 ? 0.4f : w == 3 ? 0.3f : 0.05f;
}

float Bot::weaponSpeed() const {
  const int scene = eng::Settings::getInt(keys::scene, 1);
  return scene == 2 ? 95.f : scene == 3 ? 120.f : 320.f;
}

// Scenery (a rock, an island, a buoy) between the eye and a point.
bool Bot::blocked(const eng::Camera& view, const glm::vec3& point) {
  const glm::vec3 eye = view.transform().position();
  const glm::vec3 d = point - eye;
  const float len = glm::length(d);
  eng::RaycastHit hit;
  return len > 1.f && eng::Physics::raycast(eye, d / len, len - 1.f, hit) && hit.gameObject() &&
         hit.gameObject()->compareTag("Environment");
}

bool Bot::wanted(bot::Kind k) {
  const GameUI* ui = GameUI::instance.get();
  if (!ui) return true;
  return k == bot::Blue    ? ui->targetBlueSharks > 0
         : k == bot::Black ? ui->targetBlackSharks > 0
                           : ui->targetWhiteSharks > 0;
}

int Bot::remainingTargets() {
  const GameUI* ui = GameUI::instance.get();
  return ui ? ui->targetBlueSharks + ui->targetBlackSharks + ui->targetWhiteSharks : 0;
}

bool Bot::deadThere(const glm::vec3& place, float within) const {
  const double now = eng::Time::time();
  for (const Kill& k : kills_)
    if (now - k.at < 25.0 &&
        glm::distance(glm::vec2(k.place.x, k.place.z), glm::vec2(place.x, place.z)) < within)
      return true;
  return false;
}

bool Bot::shotUnderWay() const { return shotPending_ || eng::Time::realtimeSinceStartup() < holdUntil_; }

void Bot::markDead(const glm::vec3& place, bool shot) { kills_.push_back({place, eng::Time::time(), shot}); }

const std::vector<Bot::Seen>& Bot::look(const eng::Camera& view) {
  eyes_.look(view, seen_);
  return seen_;
}

// The shark chosen before stays the target while it is in sight, unless an attacker has
// come up since.
void Bot::keepFollowed(float nearest, Seen& target) const {
  GameObject* kept = followed_.get();
  if (!kept || kept == target.shark) return;
  if (target.kind != bot::Blue) return;  // the nearest attacker comes first
  for (const Seen& s : seen_)
    if (s.shark == kept && s.distance >= nearest) {
      target = s;
      return;
    }
}

bool Bot::screened(const eng::GameObject* shark) const {
  const double now = eng::Time::realtimeSinceStartup();
  for (const Screened& s : screened_)
    if (s.until > now && s.shark.get() == shark) return true;
  return false;
}

bool Bot::chooseTarget(const eng::Camera& /*view*/, float nearest, Seen& out) {
  for (const Seen& s : seen_)  // nearest first
    if (s.distance >= nearest && wanted(s.kind) && !screened(s.shark)) {
      out = s;
      return true;
    }
  return false;
}

void Bot::turnView(const eng::Camera& view, float degrees) {
  const float yaw = view.transform().eulerAngles().y;
  if (turnMeasuring_) {
    float turned = yaw - turnFrom_;
    while (turned > 180.f) turned -= 360.f;
    while (turned < -180.f) turned += 360.f;
    if (std::fabs(turnAsked_) > 50.f && turned * turnAsked_ > 0.f)
      degreesPerPixel_ =
          std::clamp(degreesPerPixel_ * std::sqrt(turned / (turnAsked_ * degreesPerPixel_)), 0.01f, 1.f);
  }
  // Up to two swipes of 400 pixels (a finger's stroke over the middle of the screen).
  const float px = std::clamp(degrees / degreesPerPixel_, -800.f, 800.f);
  turnMeasuring_ = std::fabs(px) > 50.f;
  turnAsked_ = px;
  turnFrom_ = yaw;
  if (eng::Log::enabled(eng::LogLevel::Debug))
    eng::Log::debug("autoplay: swipe " + std::to_string(static_cast<int>(px)) + " px at " +
                    std::to_string(degreesPerPixel_) + " degrees a pixel");
  const int strokes = std::fabs(px) > 400.f ? 2 : 1;
  for (int i = 0; i < strokes; ++i)
    drag(kPadPoint - glm::vec2(px * 0.5f / strokes, 0.f), {px / strokes, 0.f}, 6);
}

// The steering drags were sized for a boat turning 0.75 degrees a pixel; the boat's own
// rate turns them into pixels of today's drag, so the boat turns as far as before. The drag
// is centred on the point so that a long one stays on the screen.
void Bot::steerDrag(glm::vec2 at, float dx, bool keepClear) {
  // A turn that would run the boat onto a shore, an iceberg or a rock close ahead is bent to
  // the nearest heading with open water, as a helmsman steers round what he sees.
  if (keepClear) {
    const float want = dx * 0.75f;
    if (roomAlong(want) < kClearAhead) {
      float best = want, most = -1.f;
      for (int k = 1; k <= 8; ++k)
        for (float side : {1.f, -1.f}) {
          const float a = want + side * 20.f * static_cast<float>(k);
          const float open = roomAlong(a);
          if (open > most + 0.5f) {
            most = open;
            best = a;
          }
        }
      if (eng::Log::enabled(eng::LogLevel::Debug))
        eng::Log::debug("autoplay: scenery ahead, turning " + std::to_string(static_cast<int>(best)) +
                        " degrees instead of " + std::to_string(static_cast<int>(want)));
      dx = std::clamp(best, -170.f, 170.f) / 0.75f;
    }
  }
  const BoatInputControllerMobile* in = BoatInputControllerMobile::instance.get();
  const BoatController* c = in ? in->getComponent<BoatController>() : nullptr;
  const float rate = c ? in->TouchSensMult * c->sensitivityX * c->sensitivityXMult : 0.75f;
  const float by = rate > 1e-4f ? dx * 0.75f / rate : dx;
  drag(at - glm::vec2(by * 0.5f, 0.f), {by, 0.f}, 6);
}

// Room to drive along a heading: open water ahead, and no shore close on either hand (a
// channel narrower than a turn of the hull traps the boat between its banks).
float Bot::roomAlong(float degrees) {
  float room = openWater(degrees, kClearAhead);
  for (float side : {-30.f, 30.f})
    room = std::min(room, openWater(degrees + side, 14.f) >= 14.f ? kClearAhead : 0.f);
  return room;
}

// Open water from the boat along a heading `degrees` off its own (positive to the right): the
// distance to the first drawn scenery on the water, up to `reach`, over the hull's width.
float Bot::openWater(float degrees, float reach) {
  const PlayerController* pc = PlayerController::instance.get();
  const eng::GameObject* boat = pc ? pc->boat.get() : nullptr;
  if (!boat) return reach;
  glm::vec3 f = boat->transform().forward();
  f.y = 0.f;
  if (glm::length(f) < 1e-4f) return reach;
  f = glm::normalize(f);
  const float a = glm::radians(degrees);
  const glm::vec3 right(f.z, 0.f, -f.x);
  const glm::vec3 dir = f * std::cos(a) + right * std::sin(a);
  const glm::vec3 side(dir.z, 0.f, -dir.x);
  const glm::vec3 from = boat->transform().position();
  static std::vector<eng::RaycastHit> hits;
  float open = reach;
  // At the keel (a beach or a sandbar shows as a pale line on the water) and at the gunwale.
  for (float y : {0.15f, 0.8f})
    for (float o : {-2.f, 0.f, 2.f}) {
      eng::Physics::raycastAll(glm::vec3(from.x, y, from.z) + side * o, dir, reach, hits, false);
      for (const eng::RaycastHit& h : hits)
        if (h.gameObject() && h.gameObject()->compareTag(tags::environment))
          open = std::min(open, h.distance);
    }
  return open;
}

// Whether the hull, turned in place by `degrees`, stands clear of the scenery.
bool Bot::hullClear(float degrees) {
  const PlayerController* pc = PlayerController::instance.get();
  const eng::GameObject* boat = pc ? pc->boat.get() : nullptr;
  if (!boat) return true;
  glm::vec3 f = boat->transform().forward();
  f.y = 0.f;
  if (glm::length(f) < 1e-4f) return true;
  f = glm::normalize(f);
  const float a = glm::radians(degrees);
  const glm::vec3 r0(f.z, 0.f, -f.x);
  const glm::vec3 ahead = f * std::cos(a) + r0 * std::sin(a), right(ahead.z, 0.f, -ahead.x);
  const glm::vec3 centre = boat->transform().position() + glm::vec3(0.f, 0.6f, 0.f);
  static std::vector<eng::Collider*> near;
  for (float along : {-3.f, 0.f, 3.f})
    for (float across : {-1.3f, 1.3f}) {
      near.clear();
      eng::Physics::overlapSphere(centre + ahead * along + right * across, 0.8f, near);
      for (eng::Collider* c : near)
        if (c->gameObject() && c->gameObject()->compareTag(tags::environment)) return false;
    }
  return true;
}

void Bot::steer(const Seen* target) {
  // The boat turns by horizontal drags: towards the shark (as far as it lies off the middle
  // of the picture), or round to look for one.
  if (!target) {
    steerDrag(kPadPoint, 180.f);
    return;
  }
  const eng::Camera* view = viewCamera();
  const float fov = view ? view->fieldOfView : 60.f;
  const float focal = 0.5f * eng::UI::canvasSize().y / std::tan(glm::radians(fov) * 0.5f);
  const float degrees = glm::degrees(std::atan2(target->screen.x - 0.5f * eng::UI::canvasSize().x, focal));
  if (std::fabs(degrees) > 2.f || roomAlong(0.f) < kClearAhead)
    steerDrag(kPadPoint, std::clamp(degrees, -120.f, 120.f) / 0.75f);
}

void Bot::decide() {
  GameUI* ui = GameUI::instance.get();
  GameManager* gm = GameManager::instance.get();
  if (!ui || !gm) return;
  if (shown("LevelCompletedPopUp")) {
    finished_ = true;
    outcome_ = "completed";
    if (eng::Log::enabled(eng::LogLevel::Debug) && !logged_) logTimeSpent();
    logged_ = true;
    return;
  }
  if (ui->gameOver || ui->gameCantinuePanelShow) {
    finished_ = true;
    outcome_ = ui->gameOver ? "game over" : "continue offered";
    if (eng::Log::enabled(eng::LogLevel::Debug) && !logged_) logTimeSpent();
    logged_ = true;
    return;
  }
  if (shown("TargetPopUp/StartButton")) {
    tap(control("TargetPopUp/StartButton"));
    return;
  }
  const eng::ActionCamera* action = gm->actionCamera.get();
  if ((action && action->inAction()) || gm->bulletMoving || ui->gamePaused || gm->gamePaused) {
    measuring_ = false;
    // The bullet camera shows the shark the shot goes to, in the middle of its picture.
    if (shotPending_ && action && action->inAction())
      if (const eng::Camera* shown = viewCamera(); shown && shown->gameObject() == action->gameObject()) {
        look(*shown);
        const glm::vec2 middle = eng::UI::canvasSize() * 0.5f;
        float best = 1e9f;
        for (const Seen& s : seen_)
          if (glm::distance(s.screen, middle) < best) {
            best = glm::distance(s.screen, middle);
            hitAt_ = s.at;
            hitSeen_ = true;
          }
      }
    return;  // the shot is on its way, or play stands: watch
  }
  // The shot is over: when the target display counts one less, the shark aimed at died
  // where it was seen (its dot stays on the radar while it sinks).
  if (shotPending_ && eng::Time::realtimeSinceStartup() >= holdUntil_) {  // (a throw leaves late)
    shotPending_ = false;
    // (The bullet camera's picture is judged from close by and in motion: far from where the
    // shark was aimed at, it is misjudged.)
    if (remainingTargets() < targetsBefore_)
      markDead(hitSeen_ && glm::distance(hitAt_, shotAt_) < 25.f ? hitAt_ : shotAt_, true);
    hitSeen_ = false;
  }
  const eng::Camera* view = viewCamera();
  if (!view) return;
  look(*view);
  const bool sniper = shown("BoatHide/BoatIconButton") && shown("BoatHide/FireButton");
  if (sniper != wasSniper_) {
    if (sniper) ++sniperTrips_;
    if (!sniper && !shotThisTrip_) ++tripsWithoutShot_;
    shotThisTrip_ = false;
    wasSniper_ = sniper;
  }
  if (decideFirst(*view, sniper)) {
    doing_ = Attacker;
    return;
  }
  // From the boat camera, 13 m behind the hero, a shark nearer than about 30 m is beside or
  // under the boat: the hero goes for one further out.
  Seen target;
  const bool seen = chooseTarget(*view, sniper ? 12.f : 30.f, target);
  if (eng::Log::enabled(eng::LogLevel::Debug))
    eng::Log::debug("autoplay: " + std::string(sniper ? "sniper" : "boat") +
                    (seen ? " sees a shark at " + std::to_string(static_cast<int>(target.distance)) +
                                " m, screen " + std::to_string(static_cast<int>(target.screen.x)) + "," +
                                std::to_string(static_cast<int>(target.screen.y))
                          : " sees no shark"));
  if (!sniper && waitDecisions_ > 0 && eng::Time::realtimeSinceStartup() - sniperSince_ < 1.5) {
    doing_ = Readying;  // the hero raises the weapon: the boat holds its heading meanwhile
    return;
  }
  if (!sniper) {
    zoomSteps_ = 0;
    // The view has not moved for a second, or has got nowhere for a few seconds (the boat
    // nudging along a shore): the boat is stuck at the scenery. Turn away hard.
    // Only time spent driving counts: after a look through the scope, a shot or an attacker's
    // watch (the boat stood meanwhile) the count starts again.
    const glm::vec3 eye = view->transform().position();
    const double now = eng::Time::realtimeSinceStartup();
    if (now - lastDrive_ > 0.6) {
      anchor_ = lastEye_ = eye;
      anchorAt_ = now;
      stillDecisions_ = 0;
    }
    lastDrive_ = now;
    stillDecisions_ = glm::length(eye - lastEye_) < 0.3f ? stillDecisions_ + 1 : 0;
    lastEye_ = eye;
    if (now - anchorAt_ > 3.0) {
      const bool nowhere = anchorAt_ > 0.0 && glm::distance(eye, anchor_) < 12.f;
      anchor_ = eye;
      anchorAt_ = now;
      if (nowhere) stillDecisions_ = 4;
    }
    if (stillDecisions_ >= 4 || turningAway_ > 0) {
      if (turningAway_ == 0 && eng::Log::enabled(eng::LogLevel::Debug)) {
        std::string around;
        for (int k = -3; k <= 4; ++k)
          around += " " + std::to_string(static_cast<int>(openWater(45.f * k, 12.f)));
        const PlayerController* pc = PlayerController::instance.get();
        const glm::vec3 b = pc && pc->boat ? pc->boat->transform().position() : glm::vec3(0.f);
        eng::Log::debug("autoplay: the boat is stuck; open water round it" + around + " at " +
                        std::to_string(b.x) + "," + std::to_string(b.y) + "," + std::to_string(b.z) +
                        (hullClear(0.f) ? ", hull clear" : ", hull touching"));
      }
      doing_ = Unsticking;
      if (turningAway_ == 0) turningAway_ = 6;
      --turningAway_;
      stillDecisions_ = 0;
      // The shore it touches may be beside or behind the hull as well as ahead (a turn near a
      // shore swings the stern into it): the least turn that takes the whole hull off the
      // scenery, towards open water; else round hard.
      float turn = 195.f;
      for (float a : {30.f, -30.f, 60.f, -60.f, 90.f, -90.f, 135.f, -135.f})
        if (hullClear(a) && openWater(a, 15.f) >= 15.f) {
          turn = a;
          break;
        }
      steerDrag(kPadPoint, turn / 0.75f, false);
      return;
    }
    if (seen) {
      keepFollowed(30.f, target);
      followed_ = target.shark;
    }
    // The sniper view looks where the boat points: aim once the shark is ahead and in range.
    const bool ahead = std::fabs(target.screen.x - 640.f) < 220.f;
    if (seen && ahead && target.distance < weaponRange() + 12.f && shown("BoatHide/SniperButton")) {
      tap(control("BoatHide/SniperButton"));
      waitDecisions_ = 2;  // the ready animation
      sniperSince_ = eng::Time::realtimeSinceStartup();
      scopedFor_ = target.shark;
      doing_ = Readying;
      if (eng::Log::enabled(eng::LogLevel::Debug))
        eng::Log::debug("autoplay: up to the scope for a shark " +
                        std::to_string(static_cast<int>(target.distance)) + " m ahead");
      return;
    }
    if (!seen && headByFinder()) return;
    doing_ = seen ? Driving : Searching;
    steer(seen ? &target : nullptr);
    return;
  }
  if (waitDecisions_ > 0) {
    --waitDecisions_;
    doing_ = Readying;
    return;
  }
  if (eng::Time::realtimeSinceStartup() < holdUntil_) return;
  if (seen) keepFollowed(12.f, target);
  // Nothing within reach in the scope, or long enough without a look at the radar (an
  // attacker may be coming from behind): back to the boat.
  const bool overdue = eng::Time::realtimeSinceStartup() - sniperSince_ > sniperLookSeconds;
  if (!seen && !overdue && lookByFinder(*view)) return;
  if (!seen || target.distance > weaponRange() * 1.4f || overdue) {
    // The shark the scope came up for does not show from the hero's eye, lower than the boat
    // camera's: an island's shoulder or a rock hides it. It is left alone for a while.
    if (!seen && scopedFor_) {
      const double now = eng::Time::realtimeSinceStartup();
      std::erase_if(screened_, [now](const Screened& k) { return k.until <= now; });
      screened_.push_back({scopedFor_, now + 8.0});
      scopedFor_ = nullptr;
    }
    doing_ = Leaving;
    if (eng::Log::enabled(eng::LogLevel::Debug))
      eng::Log::debug(std::string("autoplay: down from the scope: ") + (!seen ? "no shark in it"
                                                                        : overdue
                                                                            ? "a look at the radar is due"
                                                                            : "the shark is too far"));
    if (shown("BoatHide/BoatIconButton")) tap(control("BoatHide/BoatIconButton"));
    return;
  }
  doing_ = Aiming;
  aim(*view);
}

// What the finder may lead the boat to: blue sharks while the target wants them; once it
// wants only attackers, those (they come at the boat once it is near enough, and the watch
// for attackers takes over).
bool Bot::huntable(bot::Kind k) { return wanted(k) && (k == bot::Blue || !wanted(bot::Blue)); }

// With no wanted shark made out in the picture, the finder still marks those in it (through
// fog and dark) and points at the nearest one out of it: the boat heads for the mark lowest on
// the screen (the nearest on the water), or turns the way the pointer points; a shark the
// pointer puts within reach beside or behind the boat is looked for from the scope (the boat
// stops) rather than by driving round to it.
bool Bot::headByFinder() {
  bot::Finder finder;
  if (!bot::Eyes::readFinder(finder)) return false;
  // Among the marks near the lowest, the one nearest the way the boat heads: the boat keeps
  // to one shark instead of swinging between two far ones.
  float lowest = 1e9f;
  for (const bot::Marker& m : finder.markers)
    if (!m.ring && huntable(m.kind)) lowest = std::min(lowest, m.screen.y);
  const bot::Marker* best = nullptr;
  float bestScore = 1e9f;
  for (const bot::Marker& m : finder.markers) {
    if (m.ring || !huntable(m.kind)) continue;
    const float score = (m.screen.y - lowest) + 0.25f * std::fabs(m.screen.x - 640.f);
    if (score < bestScore) {
      bestScore = score;
      best = &m;
    }
  }
  Seen mark;
  // A mark low in the picture and near its middle is a shark close ahead, nearer than the
  // boat camera makes out a body: up to the scope for it.
  if (best && best->screen.y < 0.4f * eng::UI::canvasSize().y && std::fabs(best->screen.x - 640.f) < 200.f &&
      shown("BoatHide/SniperButton")) {
    tap(control("BoatHide/SniperButton"));
    waitDecisions_ = 2;  // the ready animation
    sniperSince_ = eng::Time::realtimeSinceStartup();
    doing_ = Readying;
    return true;
  }
  if (best) {
    mark.screen = best->screen;
    mark.kind = best->kind;
    mark.distance = 1e4f;  // how far is not told
    doing_ = Driving;
    if (eng::Log::enabled(eng::LogLevel::Debug))
      eng::Log::debug("autoplay: the finder marks a shark at screen " +
                      std::to_string(static_cast<int>(mark.screen.x)) + "," +
                      std::to_string(static_cast<int>(mark.screen.y)));
    steer(&mark);
    return true;
  }
  if (!finder.pointer || !huntable(finder.pointerKind)) return false;
  if (eng::Log::enabled(eng::LogLevel::Debug))
    eng::Log::debug("autoplay: the finder points " + std::to_string(static_cast<int>(finder.pointerAngle)) +
                    " degrees, " + std::to_string(finder.pointerMetres) + " m");
  if (finder.pointerMetres <= weaponRange() && shown("BoatHide/SniperButton")) {
    tap(control("BoatHide/SniperButton"));
    waitDecisions_ = 2;  // the ready animation
    sniperSince_ = eng::Time::realtimeSinceStartup();
    doing_ = Readying;
    return true;
  }
  // Up is ahead; positive angles point to the left.
  const float a = finder.pointerAngle;
  const float side = std::fabs(a) > 90.f ? (a > 0.f ? -1.f : 1.f) : -std::sin(glm::radians(a));
  mark.screen = glm::vec2(640.f + side * 800.f, 360.f);
  doing_ = Driving;
  steer(&mark);
  return true;
}

bool Bot::lookByFinder(const eng::Camera& view) {
  bot::Finder finder;
  if (!bot::Eyes::readFinder(finder) || !finder.pointer || finder.pointerKind != bot::Blue ||
      !wanted(bot::Blue))
    return false;
  if (static_cast<float>(finder.pointerMetres) > weaponRange() * 1.3f) return false;
  doing_ = Aiming;
  turnView(view, std::clamp(-finder.pointerAngle, -100.f, 100.f));
  return true;
}

void Bot::aim(const eng::Camera& view, bool fire, const Seen* on) {
  Seen t;
  if (on) {
    t = *on;
  } else {
    if (!chooseTarget(view, 12.f, t)) return;
    keepFollowed(12.f, t);
  }
  followed_ = t.shark;
  const double now = eng::Time::realtimeSinceStartup();
  // The throw or the draw is under way: a drag now would carry the shot off the point it was
  // aimed at (the spear leaves a third of a second after the tap).
  if (now < holdUntil_) return;
  // Where the shark is heading and how fast, from where it looked to be over the last looks;
  // and what the last drag did to the view.
  if (t.shark == lastShark_) {
    if (measuring_) {
      const glm::vec2 moved = t.screen - lastScreen_;
      const float want = glm::length(expected_);
      const float got = glm::dot(-moved, expected_) / std::max(want, 1e-3f);
      if (want > 30.f && got > 5.f) gain_ = std::clamp(gain_ * std::sqrt(want / got), 0.7f, 2.f);
    }
  } else {
    track_.clear();
  }
  track_.add(eng::Time::time(), t.at);
  // Blue sharks roam slowly; black and white ones race at the boat.
  velocity_ = track_.velocity(t.kind == bot::Blue ? 5.f : 18.f);
  measuring_ = false;
  lastShark_ = t.shark;
  lastScreen_ = t.screen;
  const glm::vec3 at = t.at;

  // Aim where the shark will be when the shot arrives, held over by the fall its own shots
  // have shown; a drag aims ahead of that by the time the drag and the next look take, as a
  // hunter swings with a moving target.
  // The shot meets the shark where both arrive together: one that comes at the boat is met
  // nearer, and sooner, than where it is now.
  const glm::vec3 eye = view.transform().position();
  float flight = t.distance / weaponSpeed();
  glm::vec3 ahead = at;
  for (int i = 0; i < 4; ++i) {
    ahead = at + velocity_ * (flight + releaseDelay());
    flight = glm::distance(eye, ahead) / weaponSpeed();
  }
  // With the ring on a blue shark the shot goes onto the point under the crosshair, fall and all:
  // no hold-over then, and that point a little low on the body (the eye looks down on its
  // back, so the crosshair's first touch of the body lies high on it, where a shot grazes).
  bot::Finder finder;
  const bool ring = t.kind == bot::Blue && bot::Eyes::readFinder(finder) && finder.onTarget;
  const float holdOver =
      ring ? -0.15f : std::tan(dropRate_[weaponOfScene()] * flight) * glm::distance(eye, ahead);
  const glm::vec3 up(0.f, holdOver, 0.f);
  const glm::vec2 centre = eng::UI::canvasSize() * 0.5f;
  const glm::vec3 lead = view.worldToScreenPoint(ahead + up);
  // The swing follows the motion across the view; motion along the line of sight changes
  // little on the screen and is left to the next look.
  const glm::vec3 lineOfSight = glm::normalize(at - eye);
  const glm::vec3 across = velocity_ - lineOfSight * glm::dot(velocity_, lineOfSight);
  const glm::vec3 swing = view.worldToScreenPoint(ahead + up + across * (reactionSeconds + 0.15f));
  const glm::vec2 wanted = glm::vec2(lead.x, lead.y) - centre;
  const float fov = view.fieldOfView;
  const float pxPerMetre = centre.y / std::tan(glm::radians(fov) * 0.5f) / std::max(t.distance, 1.f);
  // On target when the crosshair sits on the body: broadside its length gives room sideways,
  // end on only its girth; up and down there is little room either way.
  const float tolX = std::max(4.f, (0.3f + 0.6f * t.broadside) * pxPerMetre),
              tolY = std::max(3.f, 0.3f * pxPerMetre);
  if (eng::Log::enabled(eng::LogLevel::Debug))
    eng::Log::debug("autoplay: aim off by " + std::to_string(static_cast<int>(wanted.x)) + "," +
                    std::to_string(static_cast<int>(wanted.y)) + " gain " + std::to_string(gain_) + " fov " +
                    std::to_string(static_cast<int>(fov)) + " at " +
                    std::to_string(static_cast<int>(t.distance)) + " m, hold over " +
                    std::to_string(holdOver));
  if (onTarget(t, wanted, tolX, tolY)) {
    if (!fire) return;  // on it, and waiting for it to come into reach
    // A far shark is watched over a few looks first: the lead comes from how it moves.
    if (t.kind == bot::Blue && t.distance > 40.f && track_.size() < 3) return;
    // On target. A shark that looks small gets the scope first, then two notches of the
    // knob; one that comes at the boat gets the shot at once.
    const bool small = t.girthPixels < 7.f && t.distance > 0.5f * weaponRange();
    if (zoomSteps_ == 0 && small && !(t.kind != bot::Blue && t.distance < 150.f) &&
        shown("ZoomControls/ZoomButton")) {
      tap(control("ZoomControls/ZoomButton"));
      zoomSteps_ = 1;
      doing_ = Zooming;
      return;
    }
    if (zoomSteps_ == 1 && small && shown("ZoomControls/ZoomKnob")) {
      const glm::vec2 k = eng::UI::controlCentre(control("ZoomControls/ZoomKnob"));
      drag(k, {0.f, -40.f}, 18);
      zoomSteps_ = 2;
      doing_ = Zooming;
      return;
    }
    // Not while scenery stands between the hero and where the shark is going, nor just
    // beside that line; an attacker that is racing in gets the shot as soon as the line
    // itself is clear (waiting for a wider gap lets it reach the boat).
    const glm::vec3 goal = ahead;
    const bool rushing = t.kind != bot::Blue && t.distance < 90.f;
    const glm::vec3 across = view.transform().right() * (rushing ? 0.f : 0.6f),
                    upward(0.f, rushing ? 0.f : 0.6f, 0.f);
    for (const glm::vec3& o : {glm::vec3(0.f), across, -across, upward, -upward})
      if (blocked(view, goal + o)) {
        if (eng::Log::enabled(eng::LogLevel::Debug))
          eng::Log::debug(std::string("autoplay: scenery in the line of fire") +
                          (blocked(view, goal) ? "" : ", beside it"));
        return;
      }
    if (shown("BoatHide/FireButton")) {
      tap(control("BoatHide/FireButton"));
      ++shotsFired_;
      shotThisTrip_ = true;
      eng::Log::debug("autoplay: fire at " + std::to_string(static_cast<int>(t.distance)) + " m, moving " +
                      std::to_string(velocity_.x) + "," + std::to_string(velocity_.z) + ", release " +
                      std::to_string(releaseDelay()));
      holdUntil_ = now + releaseDelay() + 0.3;  // keep still until the shot is away
      watching_ = true;
      shotPending_ = true;
      shotAt_ = at;
      targetsBefore_ = remainingTargets();
      firedAt_ = eng::Time::time();
      releasedAt_ = -1.0;
      aimElevation_ = std::asin(std::clamp(view.transform().forward().y, -1.f, 1.f));
      aimForward_ = view.transform().forward();
      shotView_ = view.gameObject();
      fallSamples_ = 0;
      if (eng::Log::enabled(eng::LogLevel::Debug) && t.shark) {
        truth_ = ShotTruth{};
        truth_.open = true;
        truth_.shark = t.shark;
        truth_.kind = t.kind == bot::Blue ? "blue" : t.kind == bot::Black ? "black" : "white";
        truth_.eye = view.transform().position();
        truth_.range = glm::distance(truth_.eye, t.shark->transform().position());
        truth_.tapPitch = view.transform().forward().y;
        truth_.goal = goal;
        truth_.start = truth_.end = t.shark->transform().position();
        truth_.firedAt = truth_.endAt = eng::Time::time();
      }
    }
    return;
  }
  // Drag the view onto the shark: a drag to the right turns right, up turns up.
  glm::vec2 by = (glm::vec2(swing.x, swing.y) - centre) * gain_;
  const float len = glm::length(by);
  if (len > 400.f) by *= 400.f / len;
  if (len < 6.f && len > 1e-3f) by *= 6.f / len;  // a finger cannot drag less
  expected_ = by / gain_;
  measuring_ = true;
  drag(kPadPoint - by * 0.5f, by, 6);
}
