/*
 * Compares the current gun's shot counter and phase with what it saw in the last update, and so
 * turns continuous state into single calls: noteShot when the counter changes, endOfShot once in
 * each bolt phase. The handler found in start feeds both paths, and without it update does nothing
 * but clear the end flag.
 */
#include "hero/GunShotCycle.h"

#include <glm/geometric.hpp>
#include <vector>

#include "data/DataBaseManagement.h"
#include "data/Names.h"
#include "engine/fpskit/ActionCamera.h"
#include "engine/fpskit/Gun.h"
#include "engine/fpskit/GunHandler.h"
#include "engine/log.h"
#include "engine/render.h"
#include "engine/settings.h"
#include "hero/AnimationScript.h"
#include "play/GameManager.h"
#include "play/GameUI.h"
#include "play/ShotReport.h"
#include "sharks/SharkKill.h"

ENG_DEFINE_COMPONENT(GunShotCycle) {
  b.op("selectRifle", &GunShotCycle::selectRifle);
  b.op("endOfShot", &GunShotCycle::endOfShot);
}

namespace {
void useMaterial(const eng::Ref<eng::GameObject>& o, const std::shared_ptr<eng::Material>& m) {
  if (!o || !m) return;
  std::vector<eng::MeshRenderer*> rs;
  o->getComponentsInChildren(rs, true);
  for (auto* r : rs) r->setSharedMaterial(m);
}

void activate(const eng::Ref<eng::GameObject>& o) {
  if (o) o->setActive(true);
}
}  // namespace

void GunShotCycle::start() {
  // Fetched before the scene test because update needs the handler in the spear and bow scenes
  // too, where start returns early.
  handler_ = getComponent<eng::GunHandler>();
  if (eng::Settings::getInt(keys::scene, 0) != 1) return;
  const DataBaseManagement* db = DataBaseManagement::instance.get();
  selectRifle(db ? db->gunUpdatedValue : 0);
}

void GunShotCycle::selectRifle(int gunId) {
  eng::Log::info("gunId" + std::to_string(gunId));
  switch (gunId) {
    case 0:
      break;  // the plain barrel keeps its own material
    case 1:
      useMaterial(gun1barrel, gun1Material);
      useMaterial(boatPlayerGun1, gun1Material);
      break;
    case 2:
      activate(gun2);
      activate(boatPlayerGun2);
      eng::Log::info("Gun 2 is enabled");
      break;
    case 3:
      activate(gun3);
      activate(boatPlayerGun3);
      break;
    default:
      break;
  }
}

namespace {
// The shark nearest the line of aim within a small cone: the one the player meant when the
// crosshair was not quite on it.
eng::GameObject* sharkBesideAim(const glm::vec3& from, const glm::vec3& dir, float& distance) {
  constexpr float kCone = 0.9994f;  // cos 2 degrees
  static std::vector<eng::GameObject*> found;
  eng::GameObject* best = nullptr;
  float bestCos = kCone;
  for (const char* tag : {tags::blueShark, tags::blackShark, tags::whiteShark}) {
    found.clear();  // the finder appends: last shot's sharks may be gone by now
    eng::World::get().findAllWithTag(tag, found);
    for (eng::GameObject* o : found) {
      if (!o->activeInHierarchy()) continue;
      const glm::vec3 to = o->transform().position() - from;
      const float d = glm::length(to);
      // A shark at the camera's own position has no direction, and the division below would blow
      // up.
      if (d < 1e-3f) continue;
      const float c = glm::dot(to / d, dir);
      if (c > bestCos) {
        bestCos = c;
        best = o;
        distance = d;
      }
    }
  }
  return best;
}
}  // namespace

void GunShotCycle::noteShot(const eng::Gun& g) {
  ShotReport* report = ShotReport::instance.get();
  if (!report) return;
  ShotReport::Aim aim;
  aim.reach = g.reach;
  const eng::Gun::Aim& a = g.lastAim();
  // An exact hit of the crosshair on a shark wins; the cone is searched only when the crosshair is
  // on something else or on nothing.
  if (a.shootable && a.root && isSharkTag(a.root->tag)) {
    aim.onTarget = true;
    aim.distance = a.distance;
  } else if (const eng::Camera* cam = g.viewCamera.get()) {
    float d = -1.f;
    if (sharkBesideAim(cam->transform().position(), cam->transform().forward(), d)) {
      aim.onTarget = true;
      aim.distance = d;
    }
  }
  report->shotFired(aim);
}

void GunShotCycle::update() {
  eng::GunHandler* h = handler_.get();
  eng::Gun* g = h ? h->current() : nullptr;
  if (g && g->shotCount() != shotsSeen_) {
    shotsSeen_ = g->shotCount();
    noteShot(*g);
  }
  // Leaving the bolt phase arms the end-of-shot call again for the next cycle.
  if (!g || g->phase() != eng::Gun::Phase::Bolt) {
    ended_ = false;
    return;
  }
  // A bolt time of 0.88 waits, 0.92 ends the shot, and 0.95 a frame later is stopped by `ended_`.
  if (ended_ || g->boltNormalizedTime() <= 0.9f) return;
  ended_ = true;
  endOfShot();
}

void GunShotCycle::endOfShot() {
  GameUI* ui = GameUI::instance.get();
  if (ui && ui->shootText) ui->shootText->setActive(false);
  GameManager* gm = GameManager::instance.get();
  const eng::ActionCamera* cam = gm ? gm->actionCamera.get() : nullptr;
  // After a hit, or while the camera is in action, the controls stay as they are here:
  // ActionCameraWatch releases them when its action ends.
  if (ui && !ui->hitted && !(cam && cam->inAction())) {
    if (gm) gm->releaseButtons();
    ui->checkGameOver();
  }
  const int scene = eng::Settings::getInt(keys::scene, 0);
  if (AnimationScript* a = heroEvents.get()) {
    if (scene == 3) a->resetBowAndArrow();
    if (scene == 2) a->resetSpear();
  }
  // Outside the conditions above, so the gun is reloaded whether the shot hit, missed or is still
  // being followed.
  if (eng::GunHandler* h = handler_.get())
    if (eng::Gun* g = h->current()) g->reload();
}
