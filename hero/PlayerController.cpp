/*
 * Switches the player between the boat view and the sniper view by enabling one set of components,
 * cameras and controls and disabling the other. makePlayerReady only starts the ready animations;
 * gunbuttonClicked makes the actual change to the sniper view and boatButtonClicked the change
 * back. No separate field records the view: the boat icon's active flag stands for it. resetBoat
 * and resetGame restore the poses saved in start, so start must run while the boat is still
 * upright.
 */
#include "hero/PlayerController.h"

#include "boats/BoatController.h"
#include "boats/BoatInputControllerMobile.h"
#include "boats/BoatManager.h"
#include "engine/animator.h"
#include "engine/audio.h"
#include "engine/fpskit/CharacterMotor.h"
#include "engine/fpskit/LookController.h"
#include "engine/input.h"
#include "engine/log.h"
#include "engine/render.h"
#include "hero/FPSInputControllerMobile.h"
#include "play/GameManager.h"
#include "play/GameUI.h"
#include "play/SoundManager.h"

ENG_DEFINE_COMPONENT(PlayerController) {
  b.op("boatButtonClicked", &PlayerController::boatButtonClicked);
  b.op("makePlayerReady", &PlayerController::makePlayerReady);
  b.op("gunbuttonClicked", &PlayerController::gunbuttonClicked);
  b.op("enableBoatComponent", &PlayerController::enableBoatComponent);
  b.op("disableBoatComponent", &PlayerController::disableBoatComponent);
  b.op("enablePlayerComponent", &PlayerController::enablePlayerComponent);
  b.op("disablePlayerComponent", &PlayerController::disablePlayerComponent);
  b.op("resetPlayer", &PlayerController::resetPlayer);
  b.op("disableAllCameras", &PlayerController::disableAllCameras);
  b.op("playThrowAnimation", &PlayerController::playThrowAnimation);
  b.op("playArrowAnimation", &PlayerController::playArrowAnimation);
  b.op("hidePlayingAndMapButton", &PlayerController::hidePlayingAndMapButton);
  b.op("resetBoat", &PlayerController::resetBoat);
  b.op("resetGame", &PlayerController::resetGame);
  b.instance(&PlayerController::instance);
}

namespace {
void show(const eng::Ref<eng::GameObject>& o, bool on) {
  if (o) o->setActive(on);
}

void enableCamera(const eng::Ref<eng::Camera>& c, bool on) {
  if (c) c->setEnabled(on);
}

// A missing object or component is passed over, so a scene may leave out parts of the rig without
// breaking a view switch.
template <class T>
void enableOn(eng::GameObject* o, bool on) {
  if (!o) return;
  if (T* c = o->getComponent<T>()) c->setEnabled(on);
}

eng::Animator* animatorOf(const eng::Ref<eng::GameObject>& o) {
  return o ? o->getComponent<eng::Animator>() : nullptr;
}
}  // namespace

void PlayerController::awake() { instance = this; }

void PlayerController::start() {
  // These poses are local, relative to the parent, so putting them back does not undo any movement
  // of the parent itself.
  if (boatBody) boatBodyInitialPosition_ = boatBody->transform().localPosition;
  if (boatBody) boatBodyInitialRotation_ = boatBody->transform().localRotation;
  if (dummyHero) dummyHeroInitialPosition_ = dummyHero->transform().localPosition;
  if (actionHero) actionHeroAnimator = animatorOf(actionHero);
  if (fpsMain) initialRotation = fpsMain->transform().rotation();
}

// gunbuttonClicked shows this icon and boatButtonClicked hides it. hidePlayingAndMapButton hides
// it as well, so the answer is false after that call whichever view was on. The icon's own flag is
// read, so a hidden parent does not change the result.
bool PlayerController::sniperView() const { return boatIconButton && boatIconButton->activeSelf(); }

void PlayerController::boatButtonClicked() {
  try {
    // If either animator is missing, neither flag is cleared and a warning is logged, but the
    // switch to the boat below still takes place.
    if (!actionHeroAnimator || !boatAnimator) throw eng::MissingReference("no ready animator");
    actionHeroAnimator->setBool("Ready", false);
    boatAnimator->setBool("BoatReady", false);
  } catch (const std::exception& e) {
    eng::Log::warn(std::string("exception") + e.what());
  }
  disablePlayerComponent();
  enableBoatComponent();
  show(boatIconButton, false);
  show(sniperButton, true);
}

void PlayerController::makePlayerReady() {
  // With two or more fingers down the request is dropped, so a multi-touch gesture does not start
  // the change of view.
  if (eng::Input::touchCount() > 1) return;
  if (actionHeroAnimator) actionHeroAnimator->setBool("Ready", true);
  if (boatAnimator) boatAnimator->setBool("BoatReady", true);
}

void PlayerController::gunbuttonClicked() {
  // The boat's sound source is stopped here because the boat is about to lose its controls.
  if (SoundManager* sm = SoundManager::instance.get(); sm && sm->boatAudioSource) sm->boatAudioSource->stop();
  enablePlayerComponent();
  disableBoatComponent();
  show(boatIconButton, true);
  show(sniperButton, false);
}

void PlayerController::enableBoatComponent() {
  show(radar, true);
  eng::GameObject* b = boat.get();
  enableOn<eng::CharacterMotor>(b, true);
  enableOn<BoatController>(b, true);
  enableOn<BoatInputControllerMobile>(b, true);
  enableOn<BoatManager>(b, true);
  enableCamera(boatCamera, true);
}

void PlayerController::disableBoatComponent() {
  eng::GameObject* b = boat.get();
  enableOn<eng::CharacterMotor>(b, false);
  enableOn<BoatController>(b, false);
  show(radar, false);
  enableOn<BoatInputControllerMobile>(b, false);
  enableOn<BoatManager>(b, false);
  enableCamera(boatCamera, false);
  enableCamera(boatSkyBoxCamera, false);
}

void PlayerController::enablePlayerComponent() {
  eng::GameObject* p = player.get();
  enableOn<eng::CharacterMotor>(p, true);
  enableOn<FPSInputControllerMobile>(p, true);
  show(zoomButton, true);
  show(fireButton, true);
  enableCamera(fpsCamera, true);
  enableCamera(gunViewCamera, true);
  // Comes last, so each entry to the sniper view starts from a reset look direction and not from
  // where the last one ended.
  resetPlayer();
}

void PlayerController::disablePlayerComponent() {
  eng::GameObject* p = player.get();
  enableOn<eng::CharacterMotor>(p, false);
  enableOn<FPSInputControllerMobile>(p, false);
  // Lowers the scope on the way out, so the zoomed state does not carry over into the boat view.
  // The call goes through the shared instance and is made even though the component has just been
  // disabled.
  if (FPSInputControllerMobile* in = FPSInputControllerMobile::instance.get()) in->zoomOff();
  show(zoomButton, false);
  show(fireButton, false);
  enableCamera(fpsCamera, false);
  enableCamera(gunViewCamera, false);
}

void PlayerController::resetPlayer() {
  eng::GameObject* p = player.get();
  auto* look = p ? p->getComponent<eng::LookController>() : nullptr;
  if (!look) return;
  // The look controller is off while it is reset and on afterwards, so this call also enables one
  // that was disabled before.
  look->setEnabled(false);
  look->reset();
  look->setEnabled(true);
}

// Touches only the cameras; input components and on-screen controls keep their state, unlike in
// the two disable methods above.
void PlayerController::disableAllCameras() {
  enableCamera(boatCamera, false);
  enableCamera(fpsCamera, false);
  enableCamera(gunViewCamera, false);
}

void PlayerController::playThrowAnimation() {
  // Only raises the flag. Nothing in this class lowers it again, and the same holds for "Shoot"
  // below.
  if (eng::Animator* a = animatorOf(hero)) a->setBool("Throw", true);
}

void PlayerController::playArrowAnimation() {
  if (eng::Animator* a = animatorOf(hero)) a->setBool("Shoot", true);
}

// Takes away both view controls together, so the player cannot change view by tapping until one of
// the switch methods shows a control again. The cameras and the boat's own components are left
// running.
void PlayerController::hidePlayingAndMapButton() {
  if (actionHeroAnimator) actionHeroAnimator->setBool("Ready", false);
  enableOn<eng::CharacterMotor>(player.get(), false);
  show(radar, false);
  show(zoomButton, false);
  show(fireButton, false);
  show(sniperButton, false);
  show(boatIconButton, false);
}

void PlayerController::resetBoat() {
  // While this flag is set, the end of a followed shot does not put the hero back on the boat, so
  // it has to be cleared before play goes on.
  if (GameUI* ui = GameUI::instance.get()) ui->playerDead = false;
  if (eng::Animator* a = animatorOf(dummyHero)) a->setInteger("Falling", 0);
  show(dummyHero, false);
  // Afloat and level: the sinking leaves the hull heeled over as well as under water.
  if (boatBody) boatBody->transform().localPosition = boatBodyInitialPosition_;
  if (boatBody) boatBody->transform().localRotation = boatBodyInitialRotation_;
  if (dummyHero) dummyHero->transform().localPosition = dummyHeroInitialPosition_;
  if (eng::Animator* a = animatorOf(boatBody)) a->setBool("BoatFalling", false);
}

// Goes from any state, including the attack cut-scene, back to the boat view. The boat is righted
// first, then the controls are released and the attack camera is switched off with its animation
// returned to 0.
void PlayerController::resetGame() {
  resetBoat();
  if (GameManager* gm = GameManager::instance.get()) gm->releaseButtons();
  if (attackCamera) {
    if (auto* c = attackCamera->getComponent<eng::Camera>()) c->setEnabled(false);
    if (eng::Animator* a = animatorOf(attackCamera)) a->setInteger("Attack", 0);
  }
  enableCamera(boatCamera, true);
  if (actionHero) actionHero->transform().localScale = glm::vec3(heroScale);
  enableOn<BoatManager>(boat.get(), true);
  // Follows releaseButtons, so the boat view has the last word on which controls show: zoom, fire
  // and the boat icon are hidden and the sniper control appears.
  boatButtonClicked();
  show(radar, true);
}
