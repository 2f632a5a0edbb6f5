/*
 * Builds what the hero shoots with in one scene and wires it to the hero controller. buildHeroRig
 * hangs a rig with two cameras, a gun and the weapon in view under the boat, then gives the hero
 * model and the boat their ready animations. The scene number picks the weapon, its projectile and
 * its zoom steps. Animation events call AnimationScript by name, so each animator that sends them
 * shares its object with that component. Layers decide which camera draws what, so they are set
 * after the parts beneath an object exist.
 */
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
#include "scenes/parts/MeshFrames.h"

using eng::Color;
using eng::GameObject;
using glm::mat4;
using glm::vec3;

namespace {

// Numbers other than 2 and 3 fall back to the rifle. weaponView and the choice of gun->bullet
// split the scenes in the same way, so a new weapon has to be added in all three places.
Models::Weapon weaponOf(int sceneNumber) {
  return sceneNumber == 2   ? Models::Weapon::Spear
         : sceneNumber == 3 ? Models::Weapon::Bow
                            : Models::Weapon::Rifle;
}

// At namespace scope, so the captureless lambdas in boatViewRifleParts can use them and still
// convert to plain function pointers.
const Color kMetal(0.16f, 0.17f, 0.19f), kBrass(0.95f, 0.75f, 0.3f);

// Along +z: a part built standing on y turned to lie forward.
mat4 forwardAt(vec3 p) {
  // The quarter turn about x takes (0,1,0) to (0,0,1). The translation is applied after it, so p
  // is given in the parent's own axes, not the turned ones.
  return glm::rotate(glm::translate(mat4(1.f), p), glm::radians(90.f), vec3(1.f, 0.f, 0.f));
}
mat4 at(vec3 p) { return glm::translate(mat4(1.f), p); }

void setLayer(GameObject* o, int layer) {
  // Reaches the children present at the time of the call; a part attached later keeps its own
  // layer.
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

// A spear or an arrow: tag "Stick", a kinematic body, the shaft spinning as it flies. Its
// tip at the object's origin, the shaft behind it.
GameObject* stick(GameObject* parent, const char* name, float speed, float gravity, bool isSpear) {
  auto* o = GameObject::create(name, parent);
  // The tag, the body and the spinning shaft set these apart from the rifle's bullet, which has
  // none of them.
  o->tag = tags::stick;
  auto* b = o->addComponent<eng::Bullet>();
  b->speed = speed;
  b->gravityScale = gravity;
  auto* body = o->addComponent<eng::RigidBody>();
  // Kinematic and without gravity, so the physics step does not pull it down on top of the drop
  // set through Bullet's gravityScale.
  body->isKinematic = true;
  body->useGravity = false;
  o->addComponent<eng::AudioSource>();
  // The spin sits on a child, so the object carrying Bullet and the body is not turned by it.
  auto* shaft = GameObject::create("Shaft", o);
  shaft->addComponent<eng::Spin>()->degreesPerSecond = 540.f;
  // The first stick of either kind builds both meshes; later ones share them. The order matters:
  // index 0 is the arrow, index 1 the spear.
  static const std::shared_ptr<eng::Mesh> meshes[2] = {[] {
                                                         eng::MeshBuilder m;
                                                         // The shift back by 0.825 brings the arrow's tip to
                                                         // the origin, as 1.75 does for the longer spear. A
                                                         // change of length in Models needs a matching change
                                                         // here.
                                                         Models::addArrow(m, at(vec3(0.f, 0.f, -0.825f)));
                                                         return m.build("Arrow");
                                                       }(),
                                                       [] {
                                                         eng::MeshBuilder m;
                                                         Models::addSpear(m, at(vec3(0.f, 0.f, -1.75f)));
                                                         return m.build("Spear");
                                                       }()};
  Models::addModel(shaft, "Model", meshes[isSpear ? 1 : 0]);
  return o;
}

GameObject* spear(GameObject* parent) { return stick(parent, "Spear", 95.f, 0.3f, true); }
GameObject* arrow(GameObject* parent) { return stick(parent, "Arrow", 120.f, 0.25f, false); }

// --- the weapon in view ------------------------------------------------------------------

struct WeaponView {
  GameObject* view = nullptr;  // animated; carries AnimationScript
  // Stays null for the rifle. The spear's model hangs under this object, while the nocked arrow
  // hangs under the bow's model.
  GameObject* stickInHand = nullptr;
  GameObject* model = nullptr;  // kicks back with the shot
  // Set for the rifle alone; null for the spear and the bow.
  GameObject *barrel = nullptr, *gun2 = nullptr, *gun3 = nullptr;
};

std::shared_ptr<const eng::AnimatorController> weaponAnimation() {
  // Built on the first call and shared from then on, so it must not be altered for one weapon.
  static std::shared_ptr<const eng::AnimatorController> c = [] {
    auto ctl = std::make_shared<eng::AnimatorController>();
    ctl->name = "HeroWeapon";
    ctl->addBool("Throw").addBool("Shoot");
    ctl->addState("Idle", 1.f, true).addState("Throw", 0.7f).addState("Shoot", 0.6f);
    // Throw and Shoot are each left only when their bool goes false, and there is no direct way
    // between them: the weapon passes through Idle.
    ctl->addTransition("Idle", "Throw").whenBool("Throw", true);
    ctl->addTransition("Throw", "Idle").whenBool("Throw", false);
    ctl->addTransition("Idle", "Shoot").whenBool("Shoot", true);
    ctl->addTransition("Shoot", "Idle").whenBool("Shoot", false);
    // Event times are fractions of the state's length: 0.45 of 0.7 is 0.315 into the throw, and
    // 0.4 of 0.6 is 0.24 into the shot. The stick's release is thus timed by the animation, not by
    // the button.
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
  // On the same object as the animator, whose events name this component.
  w.view->addComponent<AnimationScript>();
  eng::MeshBuilder b;
  if (sceneNumber == 2) {
    w.stickInHand = GameObject::create("HeldSpear", w.view);
    w.stickInHand->transform().localPosition = vec3(0.28f, -0.22f, -0.4f);
    Models::addSpear(b, at(vec3(0.f, 0.f, 0.35f)));
    w.model = model(w.stickInHand, "Model", b);
  } else if (sceneNumber == 3) {
    // Held out to the left and canted, as an archer holds it, so the aim stays clear; the
    // string drawn back to the nocked arrow. Bow and arrow kick together with the shot and
    // both leave the view through the zoom.
    w.model = GameObject::create("HeldBow", w.view);
    auto* bow = GameObject::create("Bow", w.model);
    bow->transform().localPosition = vec3(-0.32f, -0.22f, 0.75f);
    bow->transform().setLocalEulerAngles(vec3(0.f, 0.f, 28.f));
    bow->transform().localScale = vec3(0.8f);
    Models::addBow(b, glm::mat4(1.f), 0.9f, false);
    model(bow, "Model", b);
    w.stickInHand = GameObject::create("HeldArrow", w.model);
    w.stickInHand->transform().localPosition = vec3(-0.22f, -0.2f, -0.05f);
    // The 4 degree turn leads the shaft from x = -0.22 back to the middle: 0.22 / tan 4° is about
    // 3.1 units ahead.
    w.stickInHand->transform().setLocalEulerAngles(vec3(0.f, 4.f, 0.f));  // nocked, along the line of aim
    eng::MeshBuilder a;
    Models::addArrow(a, glm::mat4(1.f));
    model(w.stickInHand, "Model", a);
  } else {
    // A bare parent for the stock, barrel and upgrades. They are built with the identity matrix,
    // so they line up and share its offset, scale and kick.
    w.model = GameObject::create("Rifle", w.view);
    w.model->transform().localPosition = vec3(0.2f, -0.19f, 0.5f);
    w.model->transform().localScale = vec3(0.64f);
    Models::addRifle(b, glm::mat4(1.f));
    model(w.model, "Stock", b);
    eng::MeshBuilder barrel;
    Models::addRifleBarrel(barrel, glm::mat4(1.f), kMetal);
    // Kept apart from the stock so that its material can be changed by itself.
    w.barrel = model(w.model, "Gun1Barrel", barrel);
    // The Gun upgrades add to the rifle: a long scope, then a brass one and a muzzle brake.
    eng::MeshBuilder g2;
    Models::addRifleScope(g2, glm::mat4(1.f), Color(0.08f, 0.08f, 0.09f), kMetal);
    w.gun2 = model(w.model, "Gun2", g2);
    eng::MeshBuilder g3;
    Models::addRifleScope(g3, glm::mat4(1.f), kBrass, kBrass);
    Models::addMuzzleBrake(g3, glm::mat4(1.f), kBrass);
    w.gun3 = model(w.model, "Gun3", g3);
    // Both upgrades build the same scope in the same place in different colours, so they would
    // overlap if shown together. They start hidden.
    w.gun2->setActive(false);
    w.gun3->setActive(false);
  }
  // Comes last, once the parts exist. A part missed here would be drawn by the sniper camera
  // instead of the gun view camera.
  setLayer(w.view, kWeaponViewLayer);
  return w;
}

// The Gun upgrades on the rifle the hero holds in the boat view, as on the sniper view's: the
// barrel (blued at level 1), the long scope (level 2), the brass scope and muzzle brake
// (level 3). Each follows the rifle through the hero's ready animation.
void boatViewRifleParts(GameObject* actionHero, GunShotCycle& cycle, eng::Animator* ready) {
  GameObject* hero = actionHero->child("HeroModel");
  // Without a hero model the boatPlayerGun fields of the cycle are left as they were.
  if (!hero) return;
  using Add = void (*)(eng::MeshBuilder&, const mat4&);
  auto part = [&](const char* name, Add add) {
    // Captures by value because the clip keeps this function after part has returned. The name is
    // held as a pointer, so it must be a literal or live as long.
    auto frame = [name, add](std::size_t f) {
      eng::MeshBuilder b;
      add(b, Models::heroWeaponAt(Models::Weapon::Rifle, f));
      return b.build(name);
    };
    std::shared_ptr<eng::Mesh> rest = frame(0);
    // Pose 0 is built at once as the resting mesh and reused here; the others wait until this
    // function is called. Entry f holds pose f, up to kHeroFrames - 1, which keeps the part in
    // step with the rifle.
    auto all = [rest, frame] {
      MeshFrames::Frames frames = {rest};
      for (std::size_t f = 1; f < Models::kHeroFrames; ++f) frames.push_back(frame(f));
      return frames;
    };
    return Models::addFigure(hero, name, rest, ready, {{"Ready", all, false}});
  };
  cycle.boatPlayerGun1 = part(
      "BoatPlayerGun1", [](eng::MeshBuilder& b, const mat4& xf) { Models::addRifleBarrel(b, xf, kMetal); });
  cycle.boatPlayerGun2 = part("BoatPlayerGun2", [](eng::MeshBuilder& b, const mat4& xf) {
    Models::addRifleScope(b, xf, Color(0.08f, 0.08f, 0.09f), kMetal);
  });
  cycle.boatPlayerGun3 = part("BoatPlayerGun3", [](eng::MeshBuilder& b, const mat4& xf) {
    Models::addRifleScope(b, xf, kBrass, kBrass);
    Models::addMuzzleBrake(b, xf, kBrass);
  });
  // The barrel is left showing; the two scopes start hidden, as in weaponView.
  cycle.boatPlayerGun2->setActive(false);
  cycle.boatPlayerGun3->setActive(false);
}

// --- the hero model's ready animation -----------------------------------------------------

std::shared_ptr<const eng::AnimatorController> readyAnimation(const char* param, bool withEvent) {
  // Made anew on each call, since the bool's name differs between the hero and the boat. The state
  // is called "Ready" in both, and the clips are matched to that name.
  auto ctl = std::make_shared<eng::AnimatorController>();
  ctl->name = param;
  ctl->addBool(param).addState("Idle", 1.f, true).addState("Ready", 0.45f);
  ctl->addTransition("Idle", "Ready").whenBool(param, true);
  ctl->addTransition("Ready", "Idle").whenBool(param, false);
  // At 0.98 of the 0.45 long state, about 0.44 in, when the weapon is practically up. The boat's
  // controller goes without it, as the boat is given no AnimationScript here.
  if (withEvent) ctl->addEvent("Ready", 0.98f, "AnimationScript.makeSniperReady");
  return ctl;
}

eng::Camera* addCamera(GameObject* parent, const char* name, float depth) {
  auto* o = GameObject::create(name, parent);
  auto* c = o->addComponent<eng::Camera>();
  c->depth = depth;
  c->fieldOfView = 60.f;
  c->farClipPlane = 1500.f;
  // Starts off; the hero controller receives both sniper cameras below.
  c->setEnabled(false);
  return c;
}

}  // namespace

// The boat, the hero object and pc must not be null. The hero's "HeroModel" and the boat's
// "BoatCamera" may be missing, and their steps are then skipped.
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
  // Movement and aiming input start disabled, while the look controller, gun handler and shot
  // cycle are left as created.
  motor->setEnabled(false);
  aim->setEnabled(false);

  eng::Camera* fps = addCamera(rig, "FpsCamera", 1.f);
  fps->cullingMask = ~((1u << kWeaponViewLayer) | (1u << kBoatHeroLayer) | (1u << kHelpMarkerLayer));
  eng::Camera* gunView = addCamera(rig, "GunViewCamera", 2.f);
  // Clears depth but keeps the picture, so the weapon is drawn over the sniper camera's view and
  // nearby scenery cannot cut into it.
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
  // Narrower angles magnify more: against the camera's 60 degrees, 36 gives tan 30° / tan 18°,
  // about 1.8 times, and 12 gives about 5.5. The rifle keeps the gun's own list.
  if (sceneNumber != 1) gun->zoomFovList = {36.f, 26.f, 18.f, 12.f};
  handler->guns.push_back(gun);
  cycle->heroEvents = w.view->getComponent<AnimationScript>();
  cycle->gun1barrel = w.barrel;
  cycle->gun2 = w.gun2;
  cycle->gun3 = w.gun3;
  // Handed to the cycle but not put on here; the barrel starts in kMetal.
  cycle->gun1Material = std::make_shared<eng::Material>("Specular", "Gun1Blued");
  cycle->gun1Material->setColor(Color(0.35f, 0.4f, 0.55f));
  // The hero model of the boat view: its ready animation raises the weapon to the aim and
  // ends in the sniper view.
  auto* ready = actionHero->addComponent<eng::Animator>();
  ready->setController(readyAnimation("Ready", true));
  if (GameObject* model = actionHero->child("HeroModel")) {
    auto* frames = model->addComponent<MeshFrames>();
    frames->animator = ready;
    frames->renderer = model->getComponent<eng::MeshRenderer>();
    const Models::Weapon w = weaponOf(sceneNumber);
    // The clip name must equal the state name in readyAnimation. The weapon is captured by value,
    // as the function outlives this block.
    frames->clips.push_back({"Ready", [w] { return Models::heroFrames(w); }, false});
  }
  if (sceneNumber == 1) boatViewRifleParts(actionHero, *cycle, ready);
  // Has to follow boatViewRifleParts, which adds parts under the hero model; otherwise they would
  // miss the layer and show up in the sniper camera.
  setLayer(actionHero, kBoatHeroLayer);
  // Receives makeSniperReady from the animator on this same object.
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
  // Null with the rifle, which has no stick in hand.
  pc->heroStick = w.stickInHand;
  // Finds the animator added to the boat above, so that step must come first.
  pc->boatAnimator = boat->getComponent<eng::Animator>();
  if (GameObject* cam = boat->child("BoatCamera")) {
    pc->boatCamera = cam->getComponent<eng::Camera>();
    // Hides just the weapon in view; the hero model and the help markers stay visible from the
    // boat.
    pc->boatCamera->cullingMask = ~(1u << kWeaponViewLayer);
  }
  out.rig = rig;
  out.gun = gun;
  out.aim = aim;
  return out;
}
