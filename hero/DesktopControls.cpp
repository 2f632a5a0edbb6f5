/*
 * Polls the keys, the wheel and the pad in each update and passes them on as clicks, so the rules
 * about when a control may answer stay with the controls themselves. Zoom is the exception: with
 * the scope up, most steps go straight to lenceZooming.
 */
#include "hero/DesktopControls.h"

#include "engine/fpskit/GunHandler.h"
#include "engine/input.h"
#include "engine/ui.h"
#include "hero/FPSInputControllerMobile.h"
#include "hero/PlayerController.h"
#include "play/GameManager.h"

ENG_DEFINE_COMPONENT(DesktopControls) {}

namespace {
// Presses a control as a tap would: only while it is on the screen and answers.
bool press(const eng::Ref<eng::GameObject>& o) {
  if (!o || !o->activeInHierarchy()) return false;
  auto* b = o->getComponent<eng::Button>();
  return b && b->canClick() && b->click();
}
}  // namespace

void DesktopControls::update() {
  PlayerController* pc = PlayerController::instance.get();
  if (!pc) return;
  if (eng::Input::keyDown(eng::Key::Space) || eng::Input::keyDown(eng::Key::PadRightTrigger))
    press(pc->fireButton);
  if (eng::Input::keyDown(eng::Key::PadRightShoulder)) zoomStep(1);
  if (eng::Input::keyDown(eng::Key::PadLeftShoulder)) zoomStep(-1);
  if (eng::Input::keyDown(eng::Key::PadStart))
    if (GameManager* gm = GameManager::instance.get()) press(gm->pauseButton);
  // The second press is tried only if the first was refused. Going to the boat shows the sniper
  // control, so pressing both in turn could switch straight back.
  if (eng::Input::keyDown(eng::Key::Tab) || eng::Input::keyDown(eng::Key::SecondaryButton))
    press(pc->boatIconButton) || press(pc->sniperButton);
  const float wheel = eng::Input::scrollDelta();
  if (wheel != 0.f) zoomStep(wheel > 0.f ? 1 : -1);
}

// Relies on update having checked the player controller. With the scope up, a step of -1 at
// zoomIndex 2 goes to lenceZooming, but at zoomIndex 0 it clicks the zoom control; with the scope
// down it does nothing.
void DesktopControls::zoomStep(int step) {
  PlayerController* pc = PlayerController::instance.get();
  FPSInputControllerMobile* in = FPSInputControllerMobile::instance.get();
  if (!in || !in->isActiveAndEnabled() || !pc->zoomButton || !pc->zoomButton->activeInHierarchy()) return;
  eng::GameObject* zoom = pc->zoomButton->child("ZoomButton");
  const eng::Ref<eng::GameObject> zoomControl = zoom ? zoom : pc->zoomButton.get();
  const eng::Gun* gun = eng::GunHandler::instance ? eng::GunHandler::instance->first() : nullptr;
  if (step > 0 && !in->zooming) {
    press(zoomControl);  // up goes the scope
  } else if (step < 0 && in->zooming && gun && gun->zoomIndex == 0) {
    press(zoomControl);  // and down again from its widest step
  } else if (in->zooming) {
    in->lenceZooming(step);
  }
}
