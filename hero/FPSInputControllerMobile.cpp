/*
 * Feeds finger drags to the look controller and forwards the zoom and fire controls to the gun
 * handler. The panning flag, kept across frames, decides whether a drag may aim; update() uses it
 * first and then works out its value for the next frame. The scope's state lives in three places,
 * the overlay, zooming here and zooming on the gun, and zoomButtonClicked() and zoomOff() change
 * them together.
 */
#include "hero/FPSInputControllerMobile.h"

#include "engine/fpskit/GunHandler.h"
#include "engine/fpskit/LookController.h"
#include "engine/input.h"
#include "engine/ui.h"
#include "play/GameManager.h"
#include "play/GameUI.h"

ENG_DEFINE_COMPONENT(FPSInputControllerMobile) {
  b.field("TouchSensMult", &FPSInputControllerMobile::TouchSensMult);
  b.field("zooming", &FPSInputControllerMobile::zooming);
  b.field("panning", &FPSInputControllerMobile::panning);
  b.op("zoomButtonClicked", &FPSInputControllerMobile::zoomButtonClicked);
  b.op("zoomOff", &FPSInputControllerMobile::zoomOff);
  b.op("lenceZooming", &FPSInputControllerMobile::lenceZooming);
  b.op("fireButtonClicked", &FPSInputControllerMobile::fireButtonClicked);
  b.instance(&FPSInputControllerMobile::instance);
}

void FPSInputControllerMobile::awake() {
  instance = this;
  FPSmotor_ = getComponent<eng::LookController>();
  gunHanddle_ = getComponent<eng::GunHandler>();
}

void FPSInputControllerMobile::start() {
  instance = this;
  gUI = GameUI::instance;
  const glm::vec2 screen = eng::UI::canvasSize();
  // The aim area is measured once, so it keeps the canvas size found at start.
  touchAim.area = eng::Rect(0.f, 0.f, screen.x, screen.y);
}

// A missing HUD or level controller does not count as a pause.
bool FPSInputControllerMobile::levelRunning() const {
  const GameUI* ui = gUI.get();
  const GameManager* gm = GameManager::instance.get();
  return !(ui && (ui->gameOver || ui->gamePaused)) && !(gm && gm->gamePaused);
}

void FPSInputControllerMobile::update() {
  const int touches = eng::Input::touchCount();
  if (panning && levelRunning() && touches <= 1) {
    glm::vec2 d = touchAim.dragDirection();
    // The vertical drag is flipped before it reaches the look controller.
    d.y = -d.y;
    if (eng::LookController* look = FPSmotor_.get()) look->setAimDirection(d * TouchSensMult);
  }
  if (touches > 1) panning = false;
  // With exactly one touch the flag keeps its value. Two fingers clear it, lifting one leaves it
  // cleared, and lifting the last sets it. Since onEnable() clears it too, a finger already down
  // when the sniper view opens cannot aim until it is lifted.
  if (touches == 0) panning = true;
  const GameUI* ui = gUI.get();
  const GameManager* gm = GameManager::instance.get();
  if (gm && gm->gamePaused && ui && ui->gamePaused && ui->gameOver) panning = false;
}

void FPSInputControllerMobile::lateUpdate() {
  if (levelRunning()) touchAim.draw();
}

void FPSInputControllerMobile::zoomButtonClicked() {
  // The overlay's own state decides the toggle, not the zooming flag.
  if (zoomUIBackImage && zoomUIBackImage->activeSelf()) {
    zoomOff();
    return;
  }
  // Tested after the lowering branch, so a scope that is up can still be lowered while a bullet is
  // moving.
  if (const GameManager* gm = GameManager::instance.get(); gm && gm->bulletMoving) return;
  if (zoomUIBackImage) zoomUIBackImage->setActive(true);
  zooming = true;
  if (eng::GunHandler* h = gunHanddle_.get())
    if (eng::Gun* g = h->first()) g->zooming = true;
}

// May be called when the scope is already down; PlayerController::disablePlayerComponent() does so
// whenever it leaves the sniper view.
void FPSInputControllerMobile::zoomOff() {
  if (zoomUIBackImage) zoomUIBackImage->setActive(false);
  zooming = false;
  if (eng::GunHandler* h = gunHanddle_.get())
    if (eng::Gun* g = h->first()) g->zooming = false;
}

void FPSInputControllerMobile::lenceZooming(int val) {
  if (eng::GunHandler* h = gunHanddle_.get()) h->zoomAdjust(val);
}

void FPSInputControllerMobile::fireButtonClicked() {
  GameManager* gm = GameManager::instance.get();
  if (gm) gm->freezeButtons();
  GameUI* ui = GameUI::instance.get();
  // A missing HUD fires nothing, as does a life count of 0.
  if (ui && ui->totalLifes > 0) {
    if (eng::GunHandler* h = gunHanddle_.get()) h->shoot();
    return;
  }
  // No life left: no shot, and the shot message says so.
  if (ui && ui->shootText) {
    ui->shootText->setActive(true);
    if (auto* t = ui->shootText->getComponent<eng::Text>()) {
      t->text = "No Bullets";
      t->color = eng::Color(1.f, 0.f, 0.f, 1.f);
    }
  }
}
