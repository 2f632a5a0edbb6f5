#include "app/Bot.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "boats/BoatController.h"
#include "boats/BoatInputControllerMobile.h"
#include "engine/fpskit/ActionCamera.h"
#include "engine/input.h"
#include "engine/log.h"
#include "engine/physics.h"
#include "engine/render.h"
#include "engine/scene.h"
#include "engine/settings.h"
#include "engine/time.h"
#include "engine/ui.h"
#include "play/GameManager.h"
#include "play/GameUI.h"
#include "play/Names.h"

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
const char* const kSharkTags[] = {tags::blueShark, tags::blackShark, tags::whiteShark};

bool isSharkTagged(const eng::GameObject* o) {
  for (const char* t : kSharkTags)
    if (o->compareTag(t)) return true;
  return false;
}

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

// The camera on the screen: the enabled full-screen camera drawn last.
const eng::Camera* Bot::viewCamera() {
  static std::vector<eng::Camera*> cams;
  eng::Camera::enabledByDepth(cams);
  const eng::Camera* top = nullptr;
  for (eng::Camera* c : cams)
    if (c->clearFlags != eng::ClearFlags::DepthOnly) top = c;
  return top;
}

float Bot::weaponRange() const {
  const int scene = eng::Settings::getInt(keys::scene, 1);
  return scene == 2 ? 38.f : scene == 3 ? 48.f : 85.f;
}

// From the press of the fire control to the shot leaving: the rifle fires at once, the spear
// and the bow at the release point of the hero's animation.
float Bot::releaseDelay() const {
  const int scene = eng::Settings::getInt(keys::scene, 1);
  return scene == 2 ? 0.36f : scene == 3 ? 0.28f : 0.05f;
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
  return len > 1.f && eng::Physics::raycast(eye, d / len, len - 1.f, hit);
}

bool Bot::hidden(const eng::Camera& view, const eng::GameObject* shark) {
  return blocked(view, shark->transform().position());
}

// The shark chosen before stays the target while it is in sight.
void Bot::keepFollowed(const eng::Camera& view, float nearest, Seen& target) const {
  GameObject* kept = followed_.get();
  if (!kept || kept == target.shark || !kept->activeInHierarchy() || !isSharkTagged(kept)) return;
  const glm::vec3 p = view.worldToScreenPoint(kept->transform().position());
  const glm::vec2 canvas = eng::UI::canvasSize();
  if (p.z >= nearest && p.x >= 0.f && p.x <= canvas.x && p.y >= 0.f && p.y <= canvas.y && !hidden(view, kept))
    target = {kept, glm::vec2(p.x, p.y), p.z};
}

bool Bot::chooseTarget(const eng::Camera& view, float nearest, Seen& out) {
  static std::vector<eng::GameObject*> found;
  const glm::vec2 canvas = eng::UI::canvasSize();
  bool any = false;
  for (const char* tag : kSharkTags) {
    found.clear();
    eng::World::get().findAllWithTag(tag, found);
    for (eng::GameObject* s : found) {
      const glm::vec3 p = view.worldToScreenPoint(s->transform().position());
      if (p.z < nearest || p.x < 0.f || p.y < 0.f || p.x > canvas.x || p.y > canvas.y) continue;
      if (hidden(view, s)) continue;
      if (!any || p.z < out.distance) {
        out = {s, glm::vec2(p.x, p.y), p.z};
        any = true;
      }
    }
  }
  return any;
}

// The steering drags were sized for a boat turning 0.75 degrees a pixel; the boat's own
// rate turns them into pixels of today's drag, so the boat turns as far as before. The drag
// is centred on the point so that a long one stays on the screen.
void Bot::steerDrag(glm::vec2 at, float dx) {
  const BoatInputControllerMobile* in = BoatInputControllerMobile::instance.get();
  const BoatController* c = in ? in->getComponent<BoatController>() : nullptr;
  const float rate = c ? in->TouchSensMult * c->sensitivityX * c->sensitivityXMult : 0.75f;
  const float by = rate > 1e-4f ? dx * 0.75f / rate : dx;
  drag(at - glm::vec2(by * 0.5f, 0.f), {by, 0.f}, 6);
}

void Bot::steer(const Seen* target) {
  // The boat turns by horizontal drags: towards the shark, or round to look for one.
  const float dx = target ? std::clamp((target->screen.x - 640.f) * 0.4f, -160.f, 160.f) : 180.f;
  if (std::fabs(dx) > 8.f) steerDrag(kPadPoint, dx);
}

void Bot::decide() {
  GameUI* ui = GameUI::instance.get();
  GameManager* gm = GameManager::instance.get();
  if (!ui || !gm) return;
  if (shown("LevelCompletedPopUp")) {
    finished_ = true;
    outcome_ = "completed";
    return;
  }
  if (ui->gameOver || ui->gameCantinuePanelShow) {
    finished_ = true;
    outcome_ = ui->gameOver ? "game over" : "continue offered";
    return;
  }
  if (shown("TargetPopUp/StartButton")) {
    tap(control("TargetPopUp/StartButton"));
    return;
  }
  const eng::ActionCamera* action = gm->actionCamera.get();
  if ((action && action->inAction()) || gm->bulletMoving || ui->gamePaused || gm->gamePaused) {
    measuring_ = false;
    return;  // the shot is on its way, or play stands: watch
  }
  const eng::Camera* view = viewCamera();
  if (!view) return;
  const bool sniper = shown("BoatHide/BoatIconButton") && shown("BoatHide/FireButton");
  if (decideFirst(*view, sniper)) return;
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
  if (!sniper) {
    zoomSteps_ = 0;
    // The view has not moved for a second: the boat is stuck at the scenery. Turn away hard.
    const glm::vec3 eye = view->transform().position();
    stillDecisions_ = glm::length(eye - lastEye_) < 0.3f ? stillDecisions_ + 1 : 0;
    lastEye_ = eye;
    if (stillDecisions_ >= 4 || turningAway_ > 0) {
      if (turningAway_ == 0) turningAway_ = 6;
      --turningAway_;
      stillDecisions_ = 0;
      steerDrag(kPadPoint, 260.f);
      return;
    }
    if (seen) {
      keepFollowed(*view, 30.f, target);
      followed_ = target.shark;
    }
    // The sniper view looks where the boat points: aim once the shark is ahead and in range.
    const bool ahead = std::fabs(target.screen.x - 640.f) < 220.f;
    if (seen && ahead && target.distance < weaponRange() + 12.f && shown("BoatHide/SniperButton")) {
      tap(control("BoatHide/SniperButton"));
      waitDecisions_ = 2;  // the ready animation
      return;
    }
    steer(seen ? &target : nullptr);
    return;
  }
  if (waitDecisions_ > 0) {
    --waitDecisions_;
    return;
  }
  if (eng::Time::realtimeSinceStartup() < holdUntil_) return;
  if (seen) keepFollowed(*view, 12.f, target);
  if (!seen || target.distance > weaponRange() * 1.4f) {
    // Nothing within reach in the scope: back to the boat.
    if (shown("BoatHide/BoatIconButton")) tap(control("BoatHide/BoatIconButton"));
    return;
  }
  aim(*view);
}

void Bot::aim(const eng::Camera& view) {
  Seen t;
  if (!chooseTarget(view, 12.f, t)) return;
  keepFollowed(view, 12.f, t);
  followed_ = t.shark;
  const double now = eng::Time::realtimeSinceStartup();
  const glm::vec3 at = t.shark->transform().position();
  // Where the shark is heading and how fast, from where it was at the last look; and what
  // the last drag did to the view.
  if (t.shark == lastShark_ && now > lastSeenAt_) {
    velocity_ = (at - lastWorld_) / static_cast<float>(now - lastSeenAt_);
    if (measuring_) {
      const glm::vec2 moved = t.screen - lastScreen_;
      const float want = glm::length(expected_);
      const float got = glm::dot(-moved, expected_) / std::max(want, 1e-3f);
      if (want > 30.f && got > 5.f) gain_ = std::clamp(gain_ * std::sqrt(want / got), 0.7f, 2.f);
    }
  } else {
    velocity_ = glm::vec3(0.f);
  }
  measuring_ = false;
  lastShark_ = t.shark;
  lastScreen_ = t.screen;
  lastWorld_ = at;
  lastSeenAt_ = now;

  // Aim where the shark will be when the shot arrives; a drag aims ahead of that by the time
  // the drag and the next look take, as a hunter swings with a moving target.
  const float flight = t.distance / weaponSpeed();
  const glm::vec2 centre = eng::UI::canvasSize() * 0.5f;
  const glm::vec3 lead = view.worldToScreenPoint(at + velocity_ * (flight + releaseDelay()));
  const glm::vec3 swing =
      view.worldToScreenPoint(at + velocity_ * (flight + releaseDelay() + reactionSeconds + 0.15f));
  const glm::vec2 wanted = glm::vec2(lead.x, lead.y) - centre;
  const float fov = view.fieldOfView;
  // How big the shark looks: about 2.5 m long and half a metre high on the screen.
  const float pxPerMetre = centre.y / std::tan(glm::radians(fov) * 0.5f) / std::max(t.distance, 1.f);
  // On target when the crosshair sits on the body: broadside its length gives room sideways,
  // end on only its girth; up and down there is little room either way.
  const float side = std::fabs(glm::dot(t.shark->transform().forward(), view.transform().right()));
  const float tolX = std::max(4.f, (0.3f + 0.6f * side) * pxPerMetre),
              tolY = std::max(3.f, 0.3f * pxPerMetre);
  if (eng::Log::enabled(eng::LogLevel::Debug))
    eng::Log::debug("autoplay: aim off by " + std::to_string(static_cast<int>(wanted.x)) + "," +
                    std::to_string(static_cast<int>(wanted.y)) + " gain " + std::to_string(gain_) + " fov " +
                    std::to_string(static_cast<int>(fov)));
  if (std::fabs(wanted.x) <= tolX && std::fabs(wanted.y) <= tolY) {
    // On target. Far sharks get the scope first, then two notches of the knob.
    if (zoomSteps_ == 0 && t.distance > 0.5f * weaponRange() + 20.f && shown("ZoomControls/ZoomButton")) {
      tap(control("ZoomControls/ZoomButton"));
      zoomSteps_ = 1;
      return;
    }
    if (zoomSteps_ == 1 && shown("ZoomControls/ZoomKnob")) {
      const glm::vec2 k = eng::UI::controlCentre(control("ZoomControls/ZoomKnob"));
      drag(k, {0.f, -40.f}, 18);
      zoomSteps_ = 2;
      return;
    }
    // Not while scenery stands between the hero and where the shark is going, nor just
    // beside that line (a spear or an arrow drops a little on its way).
    const glm::vec3 goal = at + velocity_ * (flight + releaseDelay());
    const glm::vec3 across = view.transform().right() * 0.6f, upward(0.f, 0.6f, 0.f);
    for (const glm::vec3& o : {glm::vec3(0.f), across, -across, upward, -upward})
      if (blocked(view, goal + o)) return;
    if (shown("BoatHide/FireButton")) {
      tap(control("BoatHide/FireButton"));
      eng::Log::debug("autoplay: fire at " + std::to_string(static_cast<int>(t.distance)) + " m");
      holdUntil_ = now + releaseDelay() + 0.3;  // keep still until the shot is away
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
