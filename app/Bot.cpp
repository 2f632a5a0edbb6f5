#include "app/Bot.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "engine/fpskit/ActionCamera.h"
#include "engine/input.h"
#include "engine/log.h"
#include "engine/render.h"
#include "engine/scene.h"
#include "engine/settings.h"
#include "engine/time.h"
#include "engine/ui.h"
#include "play/GameManager.h"
#include "play/GameUI.h"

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
const char* const kSharkTags[] = {"Shark", "AttackShark", "WhiteShark"};

}  // namespace

bool Bot::shown(const char* path) const { return usable(control(path)); }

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
    const eng::TouchPhase p = e.phase == 0 ? eng::TouchPhase::Began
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
  const int scene = eng::Settings::getInt("PLS", 1);
  return scene == 2 ? 38.f : scene == 3 ? 48.f : 85.f;
}

float Bot::weaponSpeed() const {
  const int scene = eng::Settings::getInt("PLS", 1);
  return scene == 2 ? 95.f : scene == 3 ? 120.f : 320.f;
}

bool Bot::chooseTarget(const eng::Camera& view, Seen& out) {
  static std::vector<eng::GameObject*> found;
  const glm::vec2 canvas = eng::UI::canvasSize();
  bool any = false;
  for (const char* tag : kSharkTags) {
    found.clear();
    eng::World::get().findAllWithTag(tag, found);
    for (eng::GameObject* s : found) {
      const glm::vec3 p = view.worldToScreenPoint(s->transform().position());
      if (p.z <= 1.f || p.x < 0.f || p.y < 0.f || p.x > canvas.x || p.y > canvas.y) continue;
      if (!any || p.z < out.distance) {
        out = {s, glm::vec2(p.x, p.y), p.z};
        any = true;
      }
    }
  }
  return any;
}

void Bot::steer(const Seen* target) {
  // The boat turns by horizontal drags: towards the shark, or round to look for one.
  const float dx = target ? std::clamp((target->screen.x - 640.f) * 0.6f, -220.f, 220.f) : 180.f;
  if (std::fabs(dx) > 8.f) drag(kPadPoint, {dx, 0.f}, 6);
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
  Seen target;
  const bool seen = chooseTarget(*view, target);
  if (eng::Log::enabled(eng::LogLevel::Debug))
    eng::Log::debug("autoplay: " + std::string(sniper ? "sniper" : "boat") + (seen ? " sees a shark at " +
                    std::to_string(static_cast<int>(target.distance)) + " m, screen " +
                    std::to_string(static_cast<int>(target.screen.x)) + "," +
                    std::to_string(static_cast<int>(target.screen.y)) : " sees no shark"));
  if (!sniper) {
    zoomSteps_ = 0;
    if (seen && target.distance < weaponRange() && shown("BoatHide/SniperButton")) {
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
  if (!seen || target.distance > weaponRange() * 1.4f) {
    // Nothing within reach in the scope: back to the boat.
    if (shown("BoatHide/BoatIconButton")) tap(control("BoatHide/BoatIconButton"));
    return;
  }
  aim(*view);
}

void Bot::aim(const eng::Camera& view) {
  Seen t;
  if (!chooseTarget(view, t)) return;
  const double now = eng::Time::realtimeSinceStartup();
  // How the shark moves on the screen, for the lead; and what the last drag did to the view.
  if (t.shark == lastShark_ && now > lastSeenAt_) {
    const glm::vec2 moved = t.screen - lastScreen_;
    if (measuring_) {
      const float want = glm::length(expected_);
      const float got = glm::dot(-moved, expected_) / std::max(want, 1e-3f);
      if (want > 30.f && got > 5.f) gain_ = std::clamp(gain_ * std::sqrt(want / got), 0.3f, 4.f);
    } else {
      screenVelocity_ = moved / static_cast<float>(now - lastSeenAt_);
    }
  } else {
    screenVelocity_ = glm::vec2(0.f);
  }
  measuring_ = false;
  lastShark_ = t.shark;
  lastScreen_ = t.screen;
  lastSeenAt_ = now;

  const float flight = t.distance / weaponSpeed();
  const glm::vec2 centre = eng::UI::canvasSize() * 0.5f;
  const glm::vec2 wanted = t.screen + screenVelocity_ * flight - centre;
  const float fov = view.fieldOfView;
  // How big the shark looks: about 2.5 m long and half a metre high on the screen.
  const float pxPerMetre = centre.y / std::tan(glm::radians(fov) * 0.5f) / std::max(t.distance, 1.f);
  // On target when the crosshair sits on the body: its length gives room sideways, its height
  // little up and down.
  const float tolX = std::max(4.f, 0.7f * pxPerMetre), tolY = std::max(3.f, 0.3f * pxPerMetre);
  if (std::fabs(wanted.x) <= tolX && std::fabs(wanted.y) <= tolY) {
    // On target. Far sharks get the scope first, then two notches of the knob.
    if (zoomSteps_ == 0 && t.distance > 35.f && shown("ZoomControls/ZoomButton")) {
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
    if (shown("BoatHide/FireButton")) tap(control("BoatHide/FireButton"));
    return;
  }
  // Drag the view onto the shark: a drag to the right turns right, up turns up.
  glm::vec2 by = wanted * gain_;
  const float len = glm::length(by);
  if (len > 400.f) by *= 400.f / len;
  if (len < 6.f && len > 1e-3f) by *= 6.f / len;  // a finger cannot drag less
  expected_ = by / gain_;
  measuring_ = true;
  drag(kPadPoint - by * 0.5f, by, 6);
}
