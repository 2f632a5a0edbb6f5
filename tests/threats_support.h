/*
 * Builds a boat scene by hand and lets tests step it frame by frame. SetUp resets the engine,
 * creates the objects as one batch, stores the hero's parts both in the PlayerController fields
 * and in fixture members, then calls buildMore and runs one frame before the test body starts.
 * Tests advance time with frames or runUntil and read the outcome through the small query helpers,
 * which look at the same objects the controllers drive.
 */
#pragma once
// A small fixture for the attacking sharks, the radar and the cameras: the play state, the
// level controller with a bullet action camera, the hero controller with its target point,
// attack camera, dummy hero, boat body and hero model, and sharks made to order.
#include <gtest/gtest.h>

#include <memory>

#include "engine/animator.h"
#include "engine/engine.h"
#include "engine/fpskit/ActionCamera.h"
#include "engine/random.h"
#include "engine/render.h"
#include "engine/time.h"
#include "engine/ui.h"
#include "hero/PlayerController.h"
#include "play/GameManager.h"
#include "play/GameUI.h"

namespace threattest {

using glm::vec3;

// Makes a two-state controller steered by one integer: any non-zero value leads to "On" from
// whichever state is current, and zero leads from "On" back to "Idle". Setting the parameter to 3
// and later to 0 thus goes to "On" and back.
inline std::shared_ptr<eng::AnimatorController> intAnimator(const char* name, const char* param) {
  auto c = std::make_shared<eng::AnimatorController>();
  c->name = name;
  c->addInt(param).addState("Idle", 1.f, true).addState("On", 1.f, true);
  c->addAnyStateTransition("On").whenInt(param, eng::AnimatorConditionMode::NotEqual, 0);
  c->addTransition("On", "Idle").whenInt(param, eng::AnimatorConditionMode::Equals, 0);
  return c;
}

class Threats : public ::testing::Test {
 public:
  void SetUp() override {
    eng::Engine::reset();
    // A fixed seed makes random choices repeat from run to run, so a failing test fails the same
    // way again.
    eng::Random::seed(7);
    auto& w = eng::World::get();
    // Components are added before their fields are filled in, as with pc->boat below, so creation
    // and wiring stay together between beginBatch and endBatch.
    w.beginBatch();
    ui = eng::GameObject::create("GameUI")->addComponent<GameUI>();
    gm = eng::GameObject::create("GameManager")->addComponent<GameManager>();
    auto* bulletCam = eng::GameObject::create("ActionCamera");
    bulletCamera = bulletCam->addComponent<eng::Camera>();
    // Both this camera and the attack camera start disabled, so a test that finds one enabled
    // knows the code under test switched it on.
    bulletCamera->setEnabled(false);
    gm->actionCamera = bulletCam->addComponent<eng::ActionCamera>();
    gm->gamePaused = false;

    auto* heroObject = eng::GameObject::create("PlayerController");
    pc = heroObject->addComponent<PlayerController>();
    boat = eng::GameObject::create("Boat");
    pc->boat = boat;
    target = eng::GameObject::create("PlayerTarget", boat.get());
    pc->playerTarget = target;
    boatBody = eng::GameObject::create("BoatBody", boat.get());
    pc->boatBody = boatBody;
    auto* boatAnim = boatBody->addComponent<eng::Animator>();
    auto boatCtl = std::make_shared<eng::AnimatorController>();
    boatCtl->addBool("BoatFalling").addState("Float", 1.f, true).addState("Sink", 2.f);
    boatCtl->addTransition("Float", "Sink").whenBool("BoatFalling", true);
    boatCtl->addTransition("Sink", "Float").whenBool("BoatFalling", false);
    boatAnim->setController(boatCtl);
    pc->botFallingAnimator = boatAnim;
    auto* sinking = eng::GameObject::create("BoatSinking", boat.get());
    sinkingParticles = sinking->addComponent<eng::ParticleSystem>(eng::ParticleKind::Splash);
    pc->boatsinkingParticles = sinking;
    actionHero = eng::GameObject::create("ActionHero", boat.get());
    actionHero->transform().localScale = vec3(PlayerController::heroScale);
    pc->actionHero = actionHero;
    dummy = eng::GameObject::create("DummyHero", boat.get(), false);
    dummy->addComponent<eng::Animator>()->setController(intAnimator("Dummy", "Falling"));
    pc->dummyHero = dummy;
    auto* boatCamObject = eng::GameObject::create("BoatCamera", boat.get());
    boatCamera = boatCamObject->addComponent<eng::Camera>();
    pc->boatCamera = boatCamera;
    attackCam = eng::GameObject::create("AttackCamera");
    attackCam->addComponent<eng::Camera>()->setEnabled(false);
    attackCam->addComponent<eng::Animator>()->setController(intAnimator("AttackCam", "Attack"));
    pc->attackCamera = attackCam;
    radar = eng::GameObject::create("Radar");
    pc->radar = radar;
    // Looping over the addresses of the fields stores a separate new object in each; looping over
    // copies would leave the controller's fields unset.
    for (auto* r : {&pc->zoomButton, &pc->fireButton, &pc->sniperButton, &pc->boatIconButton})
      *r = eng::GameObject::create("Button");
    // Derived fixtures add their sharks here: gm, pc and target are already set, and the new
    // objects join the same batch before the first frame.
    buildMore();
    w.endBatch();
    eng::Engine::frames(1);
  }
  void TearDown() override { eng::Engine::reset(); }
  virtual void buildMore() {}

  static void frames(int n) { eng::Engine::frames(n); }
  // Frames until `done` holds, at most `limit`; true when it held.
  template <class F>
  static bool runUntil(F done, int limit = 2000) {
    // The condition is tested before each frame, so one that already holds costs no time. The
    // check after the loop catches a condition that comes true on the very last frame: a limit of
    // 3 means at most 3 frames but 4 tests.
    for (int i = 0; i < limit; ++i) {
      if (done()) return true;
      frames(1);
    }
    return done();
  }
  float distanceToTarget(eng::GameObject* o) const {
    return glm::distance(o->transform().position(), target->transform().position());
  }
  int attackInt() const { return attackCam->getComponent<eng::Animator>()->getInteger("Attack"); }
  bool attackCameraOn() const { return attackCam->getComponent<eng::Camera>()->enabled(); }
  // A splash effect object.
  static eng::Ref<eng::GameObject> effect(const char* name, eng::GameObject* parent) {
    auto* o = eng::GameObject::create(name, parent);
    o->addComponent<eng::ParticleSystem>(eng::ParticleKind::Splash);
    return o;
  }
  // An empty reference counts as not playing, but a live object must carry a particle system.
  static bool playing(const eng::Ref<eng::GameObject>& o) {
    return o && o->getComponent<eng::ParticleSystem>()->isPlaying();
  }

  // SetUp fills these in for each test, and the engine reset in TearDown ends their use.
  GameUI* ui = nullptr;
  GameManager* gm = nullptr;
  PlayerController* pc = nullptr;
  eng::Camera* bulletCamera = nullptr;
  eng::Camera* boatCamera = nullptr;
  eng::ParticleSystem* sinkingParticles = nullptr;
  eng::Ref<eng::GameObject> boat, target, boatBody, actionHero, dummy, attackCam, radar;
};

}  // namespace threattest
