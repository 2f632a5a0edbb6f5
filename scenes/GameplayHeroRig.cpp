#include "scenes/GameplayHeroRig.h"

#include <glm/gtc/matrix_transform.hpp>
#include <memory>

#include "data/Names.h"
#include "engine/animator.h"
#include "engine/audio.h"
#include "engine/fpskit/Bullet.h"
#include "engine/fpskit/CharacterMotor.h"
#include "engine/fpskit/GunHandler.h"
#include "engine/fpskit/LookController.h"
#include "engine/fpskit/Spin.h"
#include "engine/mesh.h"
#include "engine/physics.h"
#include "engine/render.h"
#include "hero/AnimationScript.h"
#include "hero/DesktopControls.h"
#include "hero/FPSInputControllerMobile.h"
#include "hero/GunShotCycle.h"
#include "hero/Hero.h"
#include "hero/PlayerController.h"
#include "scenes/kit/Models.h"

using eng::Color;
using eng::GameObject;
using glm::mat4;
using glm::vec3;

namespace {

const Color kMetal(0.16f, 0.17f, 0.19f), kWood(0.45f, 0.28f, 0.14f), kSteel(0.75f, 0.77f, 0.8f),
    kBrass(0.95f, 0.75f, 0.3f), kFletch(0.9f, 0.2f, 0.15f);

// Along +z: a part built standing on y turned to lie forward.
mat4 forwardAt(vec3 p) {
  return glm::rotate(glm::translate(mat4(1.f), p), glm::radians(90.f), vec3(1.f, 0.f, 0.f));
}
mat4 at(vec3 p) { return glm::translate(mat4(1.f), p); }

void setLayer(GameObject* o, int layer) {
  o->layer = layer;
  for (GameObject* c : o->children()) setLayer(c, layer);
}

GameObject* model(GameObject* parent, const char* name, eng::MeshBuilder& b) {
  return Models::addModel(parent, name, b.build(name));
}

// --- projectiles ---------------------------------------------------------------------------

GameObject* rifleBullet(GameObject* parent) {
  auto* o = GameObject::create("Bullet", parent);
  auto* b = o->addComponent<eng::Bullet>();
  b->speed = 320.f;
  o->addComponent<eng::AudioSource>();
  eng::MeshBuilder m;
  m.cylinder(0.04f, 0.3f, 6, forwardAt(vec3(0.f, 0.f, -0.15f)), kBrass, 0.02f);
  Models::addModel(o, "Tracer", m.build("Tracer"));
  return o;
}

// A spear or an arrow: tag "Stick", a kinematic body, the shaft spinning as it flies.
GameObject* stick(GameObject* parent, const char* name, float speed, float gravity, float length,
                  float radius, Color tip) {
  auto* o = GameObject::create(name, parent);
  o->tag = tags::stick;
  auto* b = o->addComponent<eng::Bullet>();
  b->speed = speed;
  b->gravityScale = gravity;
  auto* body = o->addComponent<eng::RigidBody>();
  body->isKinematic = true;
  body->useGravity = false;
  o->addComponent<eng::AudioSource>();
  auto* shaft = GameObject::create("Shaft", o);
  shaft->addComponent<eng::Spin>()->degreesPerSecond = 540.f;
  eng::MeshBuilder m;
  m.cylinder(radius, length, 6, forwardAt(vec3(0.f, 0.f, -length)), kWood);
  m.cone(radius * 2.2f, length * 0.14f, 6, forwardAt(vec3(0.f, 0.f, 0.f)), tip);
  Models::addModel(shaft, "Model", m.build(name));
  return o;
}

GameObject* spear(GameObject* parent) { return stick(parent, "Spear", 95.f, 0.3f, 1.9f, 0.025f, kSteel); }
GameObject* arrow(GameObject* parent) { return stick(parent, "Arrow", 120.f, 0.25f, 0.85f, 0.012f, kSteel); }

// --- the weapon in view ------------------------------------------------------------------

struct WeaponView {
  GameObject* view = nullptr;  // animated; carries AnimationScript
  GameObject* stickInHand = nullptr;
  GameObject* model = nullptr;  // kicks back with the shot
  GameObject *barrel = nullptr, *gun2 = nullptr, *gun3 = nullptr;
};

std::shared_ptr<const eng::AnimatorController> weaponAnimation() {
  static std::shared_ptr<const eng::AnimatorController> c = [] {
    auto ctl = std::make_shared<eng::AnimatorController>();
    ctl->name = "HeroWeapon";
    ctl->addBool("Throw").addBool("Shoot");
    ctl->addState("Idle", 1.f, true).addState("Throw", 0.7f).addState("Shoot", 0.6f);
    ctl->addTransition("Idle", "Throw").whenBool("Throw", true);
    ctl->addTransition("Throw", "Idle").whenBool("Throw", false);
    ctl->addTransition("Idle", "Shoot").whenBool("Shoot", true);
    ctl->addTransition("Shoot", "Idle").whenBool("Shoot", false);
    ctl->addEvent("Throw", 0.45f, "AnimationScript.throwSward");
    ctl->addEvent("Throw", 0.95f, "AnimationScript.throwFalse");
    ctl->addEvent("Shoot", 0.4f, "AnimationScript.shootArrow");
    ctl->addEvent("Shoot", 0.95f, "AnimationScript.enableWeapon");
    return ctl;
  }();
  return c;
}

WeaponView weaponView(GameObject* rig, int sceneNumber) {
  WeaponView w;
  w.view = GameObject::create("WeaponView", rig);
  w.view->addComponent<eng::Animator>()->setController(weaponAnimation());
  w.view->addComponent<AnimationScript>();
  eng::MeshBuilder b;
  if (sceneNumber == 2) {
    w.stickInHand = GameObject::create("HeldSpear", w.view);
    w.stickInHand->transform().localPosition = vec3(0.28f, -0.22f, -0.4f);
    b.cylinder(0.022f, 1.6f, 6, forwardAt(vec3(0.f)), kWood);
    b.cone(0.05f, 0.22f, 6, forwardAt(vec3(0.f, 0.f, 1.6f)), kSteel);
    w.model = model(w.stickInHand, "Model", b);
  } else if (sceneNumber == 3) {
    // Held out to the left and canted, as an archer holds it, so the aim stays clear.
    w.model = GameObject::create("Bow", w.view);
    w.model->transform().localPosition = vec3(-0.32f, -0.22f, 0.75f);
    w.model->transform().setLocalEulerAngles(vec3(0.f, 0.f, 28.f));
    w.model->transform().localScale = vec3(0.8f);
    b.box(vec3(0.03f, 0.9f, 0.04f), at(vec3(-0.02f, 0.f, 0.f)), kWood);
    b.box(vec3(0.03f, 0.35f, 0.04f),
          glm::rotate(at(vec3(0.f, 0.52f, -0.05f)), glm::radians(-25.f), vec3(1, 0, 0)), kWood);
    b.box(vec3(0.03f, 0.35f, 0.04f),
          glm::rotate(at(vec3(0.f, -0.52f, -0.05f)), glm::radians(25.f), vec3(1, 0, 0)), kWood);
    b.box(vec3(0.006f, 1.3f, 0.006f), at(vec3(0.f, 0.f, -0.2f)), Color(0.92f, 0.92f, 0.88f));
    model(w.model, "Model", b);
    w.stickInHand = GameObject::create("HeldArrow", w.view);
    w.stickInHand->transform().localPosition = vec3(-0.22f, -0.2f, -0.05f);
    w.stickInHand->transform().setLocalEulerAngles(vec3(0.f, 4.f, 0.f));  // nocked, along the line of aim
    eng::MeshBuilder a;
    a.cylinder(0.01f, 0.8f, 4, forwardAt(vec3(0.f)), kWood);
    a.cone(0.025f, 0.08f, 4, forwardAt(vec3(0.f, 0.f, 0.8f)), kSteel);
    a.box(vec3(0.004f, 0.05f, 0.12f), at(vec3(0.f, 0.f, 0.05f)), kFletch);
    model(w.stickInHand, "Model", a);
  } else {
    w.model = GameObject::create("Rifle", w.view);
    w.model->transform().localPosition = vec3(0.2f, -0.19f, 0.5f);
    w.model->transform().localScale = vec3(0.6f);
    b.box(vec3(0.06f, 0.12f, 0.45f), at(vec3(0.f, -0.03f, -0.1f)), kWood);
    b.box(vec3(0.05f, 0.07f, 0.3f), at(vec3(0.f, 0.02f, 0.22f)), kMetal);
    b.cylinder(0.03f, 0.28f, 8, forwardAt(vec3(0.f, 0.09f, 0.02f)), kMetal);
    model(w.model, "Stock", b);
    eng::MeshBuilder barrel;
    barrel.cylinder(0.018f, 0.55f, 8, forwardAt(vec3(0.f, 0.03f, 0.36f)), kMetal);
    w.barrel = model(w.model, "Gun1Barrel", barrel);
    // The Gun upgrades add to the rifle: a long scope, then a heavy muzzle brake.
    eng::MeshBuilder g2;
    g2.cylinder(0.042f, 0.42f, 10, forwardAt(vec3(0.f, 0.1f, -0.06f)), Color(0.1f, 0.1f, 0.12f));
    w.gun2 = model(w.model, "Gun2", g2);
    eng::MeshBuilder g3;
    g3.cylinder(0.032f, 0.14f, 8, forwardAt(vec3(0.f, 0.03f, 0.88f)), kBrass);
    g3.cylinder(0.042f, 0.42f, 10, forwardAt(vec3(0.f, 0.1f, -0.06f)), kBrass);
    w.gun3 = model(w.model, "Gun3", g3);
    w.gun2->setActive(false);
    w.gun3->setActive(false);
  }
  setLayer(w.view, kWeaponViewLayer);
  return w;
}

// The Gun upgrades on the rifle the hero holds in the boat view, as on the sniper view's: the
// barrel (blued at level 1), the long scope (level 2), the brass scope and muzzle brake
// (level 3). In the hero model's metres, along the rifle at its grip.
void boatViewRifleParts(GameObject* actionHero, GunShotCycle& cycle) {
  GameObject* hero = actionHero->child("HeroModel");
  if (!hero) return;
  const vec3 grip(0.08f, 1.36f, 0.f);
  eng::MeshBuilder barrel;
  barrel.cylinder(0.032f, 0.8f, 8, forwardAt(grip + vec3(0.f, 0.06f, 0.5f)), kMetal);
  cycle.boatPlayerGun1 = model(hero, "BoatPlayerGun1", barrel);
  eng::MeshBuilder scope;
  scope.cylinder(0.055f, 0.5f, 10, forwardAt(grip + vec3(0.f, 0.16f, 0.45f)), Color(0.1f, 0.1f, 0.12f));
  cycle.boatPlayerGun2 = model(hero, "BoatPlayerGun2", scope);
  eng::MeshBuilder brass;
  brass.cylinder(0.055f, 0.5f, 10, forwardAt(grip + vec3(0.f, 0.16f, 0.45f)), kBrass);
  brass.cylinder(0.048f, 0.16f, 8, forwardAt(grip + vec3(0.f, 0.06f, 1.28f)), kBrass);
  cycle.boatPlayerGun3 = model(hero, "BoatPlayerGun3", brass);
  cycle.boatPlayerGun2->setActive(false);
  cycle.boatPlayerGun3->setActive(false);
}

// --- the hero model's ready animation -----------------------------------------------------

std::shared_ptr<const eng::AnimatorController> readyAnimation(const char* param, bool withEvent) {
  auto ctl = std::make_shared<eng::AnimatorController>();
  ctl->name = param;
  ctl->addBool(param).addState("Idle", 1.f, true).addState("Ready", 0.45f);
  ctl->addTransition("Idle", "Ready").whenBool(param, true);
  ctl->addTransition("Ready", "Idle").whenBool(param, false);
  if (withEvent) ctl->addEvent("Ready", 0.98f, "AnimationScript.makeSniperReady");
  return ctl;
}

eng::Camera* addCamera(GameObject* parent, const char* name, float depth) {
  auto* o = GameObject::create(name, parent);
  auto* c = o->addComponent<eng::Camera>();
  c->depth = depth;
  c->fieldOfView = 60.f;
  c->farClipPlane = 1500.f;
  c->setEnabled(false);
  return c;
}

}  // namespace

HeroRig buildHeroRig(GameObject* boat, GameObject* actionHero, int sceneNumber, PlayerController* pc) {
  HeroRig out;
  auto* rig = GameObject::create("SniperRig", boat);
  rig->transform().localPosition = vec3(0.f, 2.6f, 0.8f);
  auto* motor = rig->addComponent<eng::CharacterMotor>();
  auto* aim = rig->addComponent<FPSInputControllerMobile>();
  auto* look = rig->addComponent<eng::LookController>();
  look->sensitivityX = look->sensitivityY = 1.4f;
  auto* handler = rig->addComponent<eng::GunHandler>();
  auto* cycle = rig->addComponent<GunShotCycle>();
  motor->setEnabled(false);
  aim->setEnabled(false);

  eng::Camera* fps = addCamera(rig, "FpsCamera", 1.f);
  fps->cullingMask = ~((1u << kWeaponViewLayer) | (1u << kBoatHeroLayer) | (1u << kHelpMarkerLayer));
  eng::Camera* gunView = addCamera(rig, "GunViewCamera", 2.f);
  gunView->clearFlags = eng::ClearFlags::DepthOnly;
  gunView->cullingMask = 1u << kWeaponViewLayer;
  gunView->nearClipPlane = 0.05f;
  look->viewCamera = fps;

  WeaponView w = weaponView(rig, sceneNumber);
  auto* gunObject = GameObject::create("Gun", rig);
  auto* gun = gunObject->addComponent<eng::Gun>();
  gun->viewCamera = fps;
  gun->model = w.model;
  gun->bullet = sceneNumber == 2   ? eng::Template([](GameObject* p) { return spear(p); })
                : sceneNumber == 3 ? eng::Template([](GameObject* p) { return arrow(p); })
                                   : eng::Template([](GameObject* p) { return rifleBullet(p); });
  if (sceneNumber != 1) gun->zoomFovList = {36.f, 26.f, 18.f, 12.f};
  handler->guns.push_back(gun);
  cycle->heroEvents = w.view->getComponent<AnimationScript>();
  cycle->gun1barrel = w.barrel;
  cycle->gun2 = w.gun2;
  cycle->gun3 = w.gun3;
  cycle->gun1Material = std::make_shared<eng::Material>("Specular", "Gun1Blued");
  cycle->gun1Material->setColor(Color(0.35f, 0.4f, 0.55f));
  if (sceneNumber == 1) boatViewRifleParts(actionHero, *cycle);

  // The hero model of the boat view: its ready animation ends in the sniper view.
  setLayer(actionHero, kBoatHeroLayer);
  actionHero->addComponent<eng::Animator>()->setController(readyAnimation("Ready", true));
  actionHero->addComponent<AnimationScript>();
  actionHero->addComponent<Hero>();
  boat->addComponent<eng::Animator>()->setController(readyAnimation("BoatReady", false));

  pc->gameObject()->addComponent<DesktopControls>();
  pc->player = rig;
  pc->fpsMain = rig;
  pc->fpsCamera = fps;
  pc->gunViewCamera = gunView;
  pc->gun = gunObject;
  pc->hero = w.view;
  pc->heroStick = w.stickInHand;
  pc->boatAnimator = boat->getComponent<eng::Animator>();
  if (GameObject* cam = boat->child("BoatCamera")) {
    pc->boatCamera = cam->getComponent<eng::Camera>();
    pc->boatCamera->cullingMask = ~(1u << kWeaponViewLayer);
  }
  out.rig = rig;
  out.gun = gun;
  out.aim = aim;
  return out;
}
