/*
 * Turns animation events into calls on the hero controller, the HUD, the level controller and the
 * gun handler. A throw or shot locks the stick and the fire control and fires; a later reset
 * clears the animator flag and shows the stick again. Each helper looks its singleton up at the
 * time of the call and does nothing, or returns a neutral value, when it is absent.
 */
#include "hero/AnimationScript.h"

#include "engine/animator.h"
#include "engine/fpskit/ActionCamera.h"
#include "engine/fpskit/GunHandler.h"
#include "engine/render.h"
#include "engine/ui.h"
#include "hero/PlayerController.h"
#include "play/GameManager.h"
#include "play/GameUI.h"
#include "play/SoundManager.h"
#include "sharks/GoldenAttackShark.h"

ENG_DEFINE_COMPONENT(AnimationScript) {
  b.op("makeSniperReady", &AnimationScript::makeSniperReady);
  b.op("throwSward", &AnimationScript::throwSward);
  b.op("throwFalse", &AnimationScript::throwFalse);
  b.op("shootArrow", &AnimationScript::shootArrow);
  b.op("enableWeapon", &AnimationScript::enableWeapon);
  b.op("resetSpear", &AnimationScript::resetSpear);
  b.op("resetBowAndArrow", &AnimationScript::resetBowAndArrow);
  b.op("dummyHeroFalling", &AnimationScript::dummyHeroFalling);
}

namespace {
PlayerController* pc() { return PlayerController::instance.get(); }

// Changes whether the button answers, not whether it is visible; DesktopControls tests the same
// button through canClick() before it presses it.
void fireInteractable(bool on) {
  if (PlayerController* p = pc(); p && p->fireButton)
    if (auto* b = p->fireButton->getComponent<eng::Button>()) b->interactable = on;
}

void showStick(bool on) {
  if (PlayerController* p = pc(); p && p->heroStick) p->heroStick->setActive(on);
}

void heroFlag(const char* name, bool on) {
  if (PlayerController* p = pc(); p && p->hero)
    if (auto* a = p->hero->getComponent<eng::Animator>()) a->setBool(name, on);
}

// Without a HUD this is 0, which the callers treat as no shot allowed.
int lives() {
  const GameUI* ui = GameUI::instance.get();
  return ui ? ui->totalLifes : 0;
}

bool actionCameraOn() {
  const GameManager* gm = GameManager::instance.get();
  const eng::ActionCamera* c = gm ? gm->actionCamera.get() : nullptr;
  return c && c->inAction();
}

void shoot() {
  if (eng::GunHandler* h = eng::GunHandler::instance.get()) h->shoot();
}

void freeze() {
  if (GameManager* gm = GameManager::instance.get()) gm->freezeButtons();
}
}  // namespace

// A paused HUD ignores the event unless its continue panel is showing. With no HUD at all the view
// still changes.
void AnimationScript::makeSniperReady() {
  const GameUI* ui = GameUI::instance.get();
  if (!ui || !ui->gamePaused || ui->gameCantinuePanelShow)
    if (PlayerController* p = pc()) p->gunbuttonClicked();
}

// The controls are locked before the life check, so they lock even when no spear leaves the hand:
// with 0 lives, or with the action camera still on a shot, shoot() is skipped but the rest has
// run.
void AnimationScript::throwSward() {
  showStick(false);
  fireInteractable(false);
  if (SoundManager* sm = SoundManager::instance.get()) sm->makeSwardThrowSound();
  freeze();
  if (lives() >= 1 && !actionCameraOn()) shoot();
}

// Ends the throw pose. If the action camera is following the spear, the full reset is started here
// as well, so the stick and fire control come back without waiting for GunShotCycle::endOfShot().
void AnimationScript::throwFalse() {
  heroFlag("Throw", false);
  if (actionCameraOn()) resetSpear();
}

void AnimationScript::shootArrow() {
  // Unlike throwSward(), this leaves before touching the controls when no life is left.
  if (lives() < 1) return;
  shoot();
  fireInteractable(false);
  showStick(false);
  freeze();
}

void AnimationScript::enableWeapon() { fireInteractable(true); }

void AnimationScript::resetSpear() { startSequence(spearReset()); }

void AnimationScript::resetBowAndArrow() { startSequence(bowReset()); }

eng::Sequence AnimationScript::spearReset() {
  heroFlag("Throw", false);
  enableWeapon();
  showStick(true);
  co_await eng::nextFrame();
}

// Leaves the fire control as it is, whereas spearReset() turns it back on through enableWeapon().
eng::Sequence AnimationScript::bowReset() {
  showStick(true);
  heroFlag("Shoot", false);
  co_await eng::nextFrame();
}

// The shark to notify is the one the hero controller holds as the current attacker; with none set
// the event has no effect.
void AnimationScript::dummyHeroFalling() {
  PlayerController* p = pc();
  if (!p || !p->currentAttackGoldenShark) return;
  if (auto* g = p->currentAttackGoldenShark->getComponent<GoldenAttackShark>()) g->goldenSharkEatingPerson();
}
