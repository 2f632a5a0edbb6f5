#include "hero/ActionCameraWatch.h"

#include "engine/fpskit/ActionCamera.h"
#include "engine/fpskit/Gun.h"
#include "engine/fpskit/GunHandler.h"
#include "engine/fpskit/ScopeOverlay.h"
#include "engine/log.h"
#include "hero/PlayerController.h"
#include "play/GameManager.h"
#include "play/GameUI.h"
#include "play/ShotReport.h"

ENG_DEFINE_COMPONENT(ActionCameraWatch) { b.field("actionStarted", &ActionCameraWatch::actionStarted); }

namespace {
bool levelControllerPaused() {
  const GameManager* gm = GameManager::instance.get();
  return gm && gm->gamePaused;
}

bool overlayAllowed() {
  const GameUI* ui = GameUI::instance.get();
  const GameManager* gm = GameManager::instance.get();
  return !(ui && ui->gamePaused) && !(gm && gm->showinghelp);
}
}  // namespace

void ActionCameraWatch::awake() {
  cam_ = getComponent<eng::ActionCamera>();
  eng::ActionCamera::holdTime = &levelControllerPaused;
  eng::ScopeOverlay::allowed = &overlayAllowed;
}

void ActionCameraWatch::update() {
  eng::ActionCamera* c = cam_.get();
  if (!c || actionStarted || !c->inAction()) return;
  // A followed shot, or a hit: the hit handler turns the follow off as it takes the camera,
  // so a hit that comes in the frame of the first look ahead (or before this watch has
  // looked) is known by the hit flag alone. Either way the shot ends through this watch.
  const GameUI* ui = GameUI::instance.get();
  if (!c->follow && !(ui && ui->hitted)) return;
  actionStarted = true;
  if (GameUI* ui = GameUI::instance.get()) ui->gamePaused = true;
  if (ShotReport* r = ShotReport::instance.get()) r->followStarted();
  startSequence(completionWatch());
}

eng::Sequence ActionCameraWatch::completionWatch() {
  while (cam_ && cam_->inAction()) co_await eng::nextFrame();
  actionStarted = false;
  eng::Log::info("Action Completed");
  GameUI* ui = GameUI::instance.get();
  if (ShotReport* r = ShotReport::instance.get()) {
    // A shot whose cycle is still running is judged at its end (and reported there).
    const eng::GunHandler* h = eng::GunHandler::instance.get();
    const eng::Gun* g = h ? h->current() : nullptr;
    r->followEnded(ui && ui->hitted, g && g->phase() != eng::Gun::Phase::Idle);
  }
  if (!(ui && ui->playerDead))
    if (PlayerController* pc = PlayerController::instance.get()) pc->boatButtonClicked();
  if (ui) ui->AsActionCameraCompleted();
  if (ui) ui->targetSlideButtonClick();
  if (GameManager* gm = GameManager::instance.get()) gm->gamePaused = false;
  if (ui) ui->gamePaused = false;
  if (GameManager* gm = GameManager::instance.get()) gm->releaseButtons();
}
