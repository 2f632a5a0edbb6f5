/*
 * Helpers that the attacking sharks call from their own updates and sequences, holding no state of
 * their own. Flags are passed by reference and written back, so the caller's fields stay the
 * single record of a turn or a meal. Missing objects and components are skipped rather than
 * treated as errors.
 */
#include "sharks/AttackSupport.h"

#include <algorithm>
#include <glm/gtc/quaternion.hpp>

#include "engine/animator.h"
#include "engine/fpskit/ActionCamera.h"
#include "engine/render.h"
#include "engine/time.h"
#include "hero/PlayerController.h"
#include "play/GameManager.h"
#include "play/GameUI.h"

namespace attack {

void show(const eng::Ref<eng::GameObject>& o, bool on) {
  if (o) o->setActive(on);
}

eng::GameObject* entry(const std::vector<eng::Ref<eng::GameObject>>& list, std::size_t i) {
  return i < list.size() ? list[i].get() : nullptr;
}

void playEffect(eng::GameObject* o) {
  if (!o) return;
  eng::ParticleSystem* ps = o->getComponent<eng::ParticleSystem>();
  if (!ps) ps = o->getComponentInChildren<eng::ParticleSystem>(true);
  playEffect(ps);
}

void playEffect(eng::ParticleSystem* ps) {
  if (ps) ps->play();
}

void stopEffect(eng::ParticleSystem* ps) {
  if (ps) ps->stop();
}

// The length is counted in frames, so the angle depends on the frame rate: at 10 degrees per
// second, 250 frames make about 42 degrees at 60 fps and 83 at 30.
void Turn::begin(bool& rotating, bool blocked) {
  if (rotating || blocked) return;
  rotating = true;
  framesLeft = turnFrames;
}

void Turn::step(eng::Transform& t, float degreesPerSecond, bool& rotating) {
  if (framesLeft <= 0) return;
  t.rotate(glm::vec3(0.f, degreesPerSecond * eng::Time::deltaTime(), 0.f));
  if (--framesLeft == 0) rotating = false;
}

void rotateTowards(eng::Transform& t, const glm::vec3& to, float rate) {
  const glm::vec3 d = to - t.position();
  const float len = glm::length(d);
  // Standing on the point gives no direction, and dividing by this length would spoil the
  // rotation.
  if (len < 1e-5f) return;
  const glm::quat from = t.rotation();
  // Already facing the point, to a twentieth of a degree (a hunter homing in mostly is).
  if (glm::dot(from * glm::vec3(0.f, 0.f, 1.f), d / len) > 1.f - 1e-6f) return;
  const glm::quat look = eng::lookRotation(d / len);
  // Rate 15 at 60 fps closes a quarter of the remaining angle each frame; the cap keeps a long
  // frame from swinging past the target.
  const float k = std::min(1.f, rate * eng::Time::deltaTime());
  t.setRotation(glm::slerp(from, look, k));
}

bool bulletCameraShowing() {
  GameManager* gm = GameManager::instance.get();
  return gm && gm->actionCamera && gm->actionCamera->inAction();
}

void enableAttackCamera(PlayerController& pc, int kind) {
  if (eng::GameObject* cam = pc.attackCamera.get()) {
    if (auto* c = cam->getComponent<eng::Camera>()) c->setEnabled(true);
    if (auto* a = cam->getComponent<eng::Animator>()) a->setInteger("Attack", kind);
  }
  pc.disableAllCameras();
}

void dropHero(PlayerController& pc, int falling) {
  if (eng::GameObject* dummy = pc.dummyHero.get()) {
    dummy->setActive(true);
    if (auto* a = dummy->getComponent<eng::Animator>()) a->setInteger("Falling", falling);
  }
  if (pc.actionHero) pc.actionHero->transform().localScale = glm::vec3(0.f);
}

// Also ends quietly when the caller clears `eating`, which is how a finished meal avoids the reset
// below. Both references are read on every frame, so they must outlive the sequence.
eng::Sequence eatingWatchdog(bool& eating, const bool& dead) {
  while (eating) {
    if (dead && !bulletCameraShowing()) {
      eating = false;
      if (PlayerController* pc = PlayerController::instance.get()) pc->resetGame();
      // The cut-scene paused play; with the hero back on the boat it goes on.
      if (GameUI* ui = GameUI::instance.get()) ui->gamePaused = false;
      co_return;
    }
    co_await eng::nextFrame();
  }
}

eng::Sequence sinkThenRemove(eng::Component* shark) {
  co_await eng::waitSeconds(5.f);
  eng::Transform& t = shark->transform();
  for (;;) {
    // Moves along the shark's own axis while the test below reads world height; an upright shark
    // at height 0 is gone about 15 seconds after death.
    t.translate(glm::vec3(0.f, -9.f * eng::Time::deltaTime(), 0.f));
    if (t.position().y < -90.f) {
      eng::World::get().destroy(shark->gameObject());
      co_return;
    }
    co_await eng::nextFrame();
  }
}

}  // namespace attack
