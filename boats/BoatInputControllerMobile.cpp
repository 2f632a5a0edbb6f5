/*
 * While panning is set and the level runs, update passes the pad's drag to the BoatController on
 * the same object. The flag is revised after that, so a change takes effect on the next frame.
 */
#include "boats/BoatInputControllerMobile.h"

#include "boats/BoatController.h"
#include "engine/input.h"
#include "engine/ui.h"
#include "play/GameManager.h"
#include "play/GameUI.h"

ENG_DEFINE_COMPONENT(BoatInputControllerMobile) {
  b.field("TouchSensMult", &BoatInputControllerMobile::TouchSensMult);
  b.field("panning", &BoatInputControllerMobile::panning);
  b.instance(&BoatInputControllerMobile::instance);
}

void BoatInputControllerMobile::awake() { FPSmotor = getComponent<BoatController>(); }

void BoatInputControllerMobile::start() {
  instance = this;
  gUI = GameUI::instance;
  const glm::vec2 screen = eng::UI::canvasSize();
  touchAim.area = eng::Rect(0.f, 0.f, screen.x, screen.y);
}

void BoatInputControllerMobile::onEnable() { panning = false; }

// A missing GameUI or GameManager does not count as paused.
bool BoatInputControllerMobile::levelRunning() const {
  const GameUI* ui = gUI.get();
  const GameManager* gm = GameManager::instance.get();
  return !(ui && (ui->gameOver || ui->gamePaused)) && !(gm && gm->gamePaused);
}

void BoatInputControllerMobile::update() {
  if (panning && levelRunning()) {
    glm::vec2 d = touchAim.dragDirection();
    d.y = -d.y;
    if (BoatController* c = FPSmotor.get()) c->Aim(d * TouchSensMult);
  }
  // A single touch leaves the flag as it is: going from two fingers to one keeps steering off. The
  // pause check comes last so that it overrides the zero-touch case.
  const int touches = eng::Input::touchCount();
  if (touches > 1) panning = false;
  if (touches == 0) panning = true;
  if (const GameManager* gm = GameManager::instance.get(); gm && gm->gamePaused) panning = false;
}

void BoatInputControllerMobile::lateUpdate() {
  if (levelRunning()) touchAim.draw();
}
