/*
 * Swaps and triggers cut-scene objects at moments chosen by animation events. enableEatingHero()
 * hides the hero that PlayerController owns, and PlayerController::resetGame() gives him his size
 * back later. gameover() hands over to the HUD and disposes of the cut-scene object.
 */
#include "hero/AttackCamera.h"

#include "engine/animator.h"
#include "engine/render.h"
#include "hero/PlayerController.h"
#include "play/GameUI.h"

ENG_DEFINE_COMPONENT(AttackCamera) {
  b.op("startAttacking", &AttackCamera::startAttacking);
  b.op("enableEatingHero", &AttackCamera::enableEatingHero);
  b.op("playParticles", &AttackCamera::playParticles);
  b.op("gameover", &AttackCamera::gameover);
  b.op("disableAllCameras", &AttackCamera::disableAllCameras);
}

void AttackCamera::startAttacking() { attackSharkAnimator->setBool("Jump", true); }

void AttackCamera::enableEatingHero() {
  PlayerController* pc = PlayerController::instance.get();
  // Zero scale makes the hero vanish while his object stays active.
  if (pc && pc->actionHero) pc->actionHero->transform().localScale = glm::vec3(0.f);
  sharkEatingHero->setActive(true);
  eatBlood->setActive(true);
}

// The event's number counts from 1, so 3 plays waterParticles[2]; numbers outside 1 to 3 are
// ignored.
void AttackCamera::playParticles(int sr) {
  if (sr < 1 || sr > 3) return;
  const auto i = static_cast<std::size_t>(sr - 1);
  if (i >= waterParticles.size() || !waterParticles[i]) return;
  if (auto* ps = waterParticles[i]->getComponent<eng::ParticleSystem>()) ps->play();
}

void AttackCamera::gameover() {
  if (eatBlood) eatBlood->setActive(false);
  if (GameUI* ui = GameUI::instance.get()) ui->showSharkContinueGame();
  // The object outlives this call by three seconds.
  eng::World::get().destroy(gameObject(), 3.f);
}

void AttackCamera::disableAllCameras() {}
