#include "hero/PlayerController.h"

#include "boats/BoatController.h"
#include "boats/BoatInputControllerMobile.h"
#include "boats/BoatManager.h"
#include "engine/animator.h"
#include "engine/fpskit/CharacterMotor.h"
#include "engine/input.h"
#include "engine/render.h"
#include "play/GameManager.h"
#include "play/GameUI.h"
#include "play/SoundManager.h"

ENG_DEFINE_COMPONENT(PlayerController) {
  b.op("boatButtonClicked", &PlayerController::boatButtonClicked);
  b.op("makePlayerReady", &PlayerController::makePlayerReady);
  b.op("gunbuttonClicked", &PlayerController::gunbuttonClicked);
  b.op("enableBoatComponent", &PlayerController::enableBoatComponent);
  b.op("disableBoatComponent", &PlayerController::disableBoatComponent);
  b.op("resetBoat", &PlayerController::resetBoat);
  b.op("resetGame", &PlayerController::resetGame);
  b.op("disableAllCameras", &PlayerController::disableAllCameras);
  b.op("hidePlayingAndMapButton", &PlayerController::hidePlayingAndMapButton);
  b.instance(&PlayerController::instance);
}

namespace {
void show(const eng::Ref<eng::GameObject>& o, bool on) {
  if (o) o->setActive(on);
}

template <class T>
void enableOn(eng::GameObject* o, bool on) {
  if (!o) return;
  if (T* c = o->getComponent<T>()) c->setEnabled(on);
}

void setBoatComponents(eng::GameObject* b, bool on) {
  enableOn<eng::CharacterMotor>(b, on);
  enableOn<BoatController>(b, on);
  enableOn<BoatInputControllerMobile>(b, on);
  enableOn<BoatManager>(b, on);
}
}  // namespace

void PlayerController::awake() { instance = this; }

void PlayerController::start() {
  if (boatBody) boatBodyInitialPosition = boatBody->transform().localPosition;
  if (dummyHero) dummyHeroInitialPosition = dummyHero->transform().localPosition;
}

void PlayerController::boatButtonClicked() {
  enableBoatComponent();
  show(zoomButton, false);
  show(fireButton, false);
  show(boatIconButton, false);
  show(sniperButton, true);
}

// Until the hero's ready animation exists the sniper view follows at once.
void PlayerController::makePlayerReady() {
  if (eng::Input::touchCount() <= 1) gunbuttonClicked();
}

void PlayerController::gunbuttonClicked() {
  if (SoundManager* sm = SoundManager::instance.get()) sm->stopBoatMovingSound();
  disableBoatComponent();
  show(zoomButton, true);
  show(fireButton, true);
  show(boatIconButton, true);
  show(sniperButton, false);
}

void PlayerController::enableBoatComponent() {
  show(radar, true);
  setBoatComponents(boat.get(), true);
}

void PlayerController::disableBoatComponent() {
  setBoatComponents(boat.get(), false);
  show(radar, false);
}

void PlayerController::resetBoat() {
  if (GameUI* ui = GameUI::instance.get()) ui->playerDead = false;
  if (dummyHero) {
    if (auto* a = dummyHero->getComponent<eng::Animator>()) a->setInteger("Falling", 0);
    dummyHero->setActive(false);
    dummyHero->transform().localPosition = dummyHeroInitialPosition;
  }
  if (boatBody) {
    boatBody->transform().localPosition = boatBodyInitialPosition;
    if (auto* a = boatBody->getComponent<eng::Animator>()) a->setBool("BoatFalling", false);
  }
}

void PlayerController::resetGame() {
  resetBoat();
  if (GameManager* gm = GameManager::instance.get()) gm->releaseButtons();
  if (attackCamera) {
    enableOn<eng::Camera>(attackCamera.get(), false);
    if (auto* a = attackCamera->getComponent<eng::Animator>()) a->setInteger("Attack", 0);
  }
  if (boatCamera) boatCamera->setEnabled(true);
  if (actionHero) actionHero->transform().localScale = glm::vec3(heroScale);
  enableOn<BoatManager>(boat.get(), true);
  boatButtonClicked();
  show(radar, true);
}

// --- attacks ---------------------------------------------------------------------------

void PlayerController::disableAllCameras() {
  for (auto* c : {&boatCamera, &fpsCamera, &gunViewCamera})
    if (*c) (*c)->setEnabled(false);
}

// The attack cut-scene takes the screen: no play control and no radar stay on it.
void PlayerController::hidePlayingAndMapButton() {
  if (actionHero)
    if (auto* a = actionHero->getComponent<eng::Animator>()) a->setBool("Ready", false);
  for (auto* o : {&radar, &zoomButton, &fireButton, &sniperButton, &boatIconButton}) show(*o, false);
}
