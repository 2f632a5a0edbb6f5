/*
 * Builds what a shark attack needs: state machines for both kinds of shark, the cut-scene camera,
 * the thrown hero and the hull, and the objects those machines move. Each controller is made once
 * in a function-local static and handed out as const, so its users share one instance.
 * buildAttackRig assembles the boat's side and stores the pieces in the PlayerController;
 * fitAttackShark assembles a shark and stores its pieces in the attacking component. Movement
 * comes from pose tracks tied to animator states by name, and the stages are linked by event
 * strings, so states, tracks and events must agree in spelling.
 */
#include "scenes/GameplayAttacks.h"

#include <cmath>
#include <glm/gtc/matrix_transform.hpp>
#include <string>
#include <vector>

#include "data/Names.h"
#include "engine/animator.h"
#include "engine/bindings.h"
#include "engine/mesh.h"
#include "engine/render.h"
#include "engine/ui.h"
#include "hero/AnimationScript.h"
#include "hero/AttackCamera.h"
#include "hero/PlayerController.h"
#include "scenes/GameplayHeroRig.h"
#include "scenes/GameplayRadar.h"
#include "scenes/kit/Models.h"
#include "scenes/parts/AttackCameraAim.h"
#include "scenes/parts/PoseTrack.h"
#include "sharks/AttackSharkMoving.h"
#include "sharks/GoldenAttackShark.h"

using eng::AnimatorConditionMode;
using eng::GameObject;
using glm::vec3;

namespace attacks {

namespace {

using Ctl = eng::AnimatorController;

// Euler angles of a camera at `from` looking at `at`.
vec3 lookEuler(vec3 from, vec3 at) { return eng::quatToEuler(eng::lookRotation(glm::normalize(at - from))); }

// The rotation is worked out from the two points, so a shot is authored as "stand here, look
// there". Both points must be in the same space and must not coincide, since a zero direction
// cannot be normalized.
PoseKey cameraKey(float t, vec3 from, vec3 at) { return {t, from, lookEuler(from, at)}; }

// Adds one track for one state. An object with several moving states gets one track per state, as
// the dummy hero does for Fall1 and Fall2. The state name must match one in the animator's
// controller; the compiler cannot check it. Key times run from 0 to 1 whatever the length of the
// state.
PoseTrack* addTrack(GameObject* o, eng::Animator* a, const char* state, std::vector<PoseKey> keys) {
  auto* t = o->addComponent<PoseTrack>();
  t->animator = a;
  t->state = state;
  t->keys = std::move(keys);
  return t;
}

// The position is in the parent's space, so the choice of parent decides what the effect travels
// with. Unless onShow is set, the effect does not start by itself and waits for other code to play
// it.
eng::ParticleSystem* addEffect(GameObject* parent, const char* name, eng::ParticleKind kind, vec3 at,
                               bool onShow = false) {
  auto* o = GameObject::create(name, parent);
  o->transform().localPosition = at;
  auto* ps = o->addComponent<eng::ParticleSystem>(kind);
  ps->playOnAwake = onShow;
  return ps;
}

// How far the body leaps forward from the place of the bite: its jaws reach the boat.
float biteReach(bool white) {
  // A longer shark has to travel less, because its jaws are further ahead of its middle: a length
  // of 10 takes 3.5 off the bite distance, on top of the fixed 1.
  const float len = Models::sharkLength(white ? Models::SharkKind::White : Models::SharkKind::Black);
  return (white ? GoldenAttackShark::biteDistance : AttackSharkMoving::biteDistance) - 1.f - 0.35f * len;
}

// Cut-scene lengths in seconds.
constexpr float kBlackAttack = 4.f;
// The white shark's attack is split in two states, 1.4 s of ramming and 3 s of eating, while the
// black one does it all in a single state of 4 s.
constexpr float kWhiteRam = 1.4f;
constexpr float kWhiteEat = 3.f;

}  // namespace

// Attack runs the whole sequence in one state. No transition here leads from it back to Swim; the
// way out is the any-state one to Dying, taken when State is 6.
std::shared_ptr<const eng::AnimatorController> blackSharkAnimator() {
  static auto c = [] {
    auto ctl = std::make_shared<Ctl>();
    ctl->name = "BlackShark";
    ctl->addBool("Attack").addInt("State");
    ctl->addState("Swim", 1.2f, true).addState("Attack", kBlackAttack).addState("Dying", 2.f);
    ctl->addTransition("Swim", "Attack").whenBool("Attack", true);
    ctl->addAnyStateTransition("Dying").whenInt("State", AnimatorConditionMode::Equals, 6);
    // Event times are fractions of the state: 0.2 of the 4 s attack is 0.8 s. The dummy hero
    // appears just after addLeap brings the body to full reach at 0.18. The order matters, as
    // blood at 0.45 precedes the eaten hero at 0.5, and completeEating comes last, just before the
    // state ends.
    ctl->addEvent("Attack", 0.f, "AttackSharkMoving.jumpWaterSplashs");
    ctl->addEvent("Attack", 0.2f, "AttackSharkMoving.enableDummyHero");
    ctl->addEvent("Attack", 0.45f, "AttackSharkMoving.enableEatingBlood");
    ctl->addEvent("Attack", 0.5f, "AttackSharkMoving.enableEatingHero");
    ctl->addEvent("Attack", 0.98f, "AttackSharkMoving.completeEating");
    return ctl;
  }();
  return c;
}

// The ram does not lead to the meal by itself: Attack holds until State becomes 7, and Eating
// returns to Swim when State becomes 0. Clear the Attack bool before that return, or Swim's
// transition will start another ram.
std::shared_ptr<const eng::AnimatorController> whiteSharkAnimator() {
  static auto c = [] {
    auto ctl = std::make_shared<Ctl>();
    ctl->name = "WhiteShark";
    ctl->addBool("Attack").addInt("State");
    ctl->addState("Swim", 1.2f, true).addState("Attack", kWhiteRam).addState("Eating", kWhiteEat);
    ctl->addState("Dying", 2.f);
    ctl->addTransition("Swim", "Attack").whenBool("Attack", true);
    ctl->addTransition("Attack", "Eating").whenInt("State", AnimatorConditionMode::Equals, 7);
    ctl->addTransition("Eating", "Swim").whenInt("State", AnimatorConditionMode::Equals, 0);
    ctl->addAnyStateTransition("Dying").whenInt("State", AnimatorConditionMode::Equals, 6);
    // These events sit on Eating and not on Attack, so a ram that never reaches the meal fires
    // neither of them.
    ctl->addEvent("Eating", 0.25f, "GoldenAttackShark.enableEatingBlood");
    ctl->addEvent("Eating", 0.97f, "GoldenAttackShark.completeEating");
    return ctl;
  }();
  return c;
}

// There is no direct way from one shot to the other, so Attack has to pass through 0 between them.
// The any-state transition lets 0 cut either shot short at whatever point it has reached.
std::shared_ptr<const eng::AnimatorController> attackCameraAnimator() {
  static auto c = [] {
    auto ctl = std::make_shared<Ctl>();
    ctl->name = "AttackCamera";
    ctl->addInt("Attack");
    // Attack1 lasts 4.6 s, which is 0.6 s longer than the black shark's 4 s attack state, so the
    // shot does not run out before the meal does.
    ctl->addState("Idle", 1.f, true).addState("Attack1", 4.6f).addState("Attack2", 6.f);
    ctl->addTransition("Idle", "Attack1").whenInt("Attack", AnimatorConditionMode::Equals, 1);
    ctl->addTransition("Idle", "Attack2").whenInt("Attack", AnimatorConditionMode::Equals, 2);
    ctl->addAnyStateTransition("Idle").whenInt("Attack", AnimatorConditionMode::Equals, 0);
    // The splashes of the shark's impact on the boat.
    ctl->addEvent("Attack1", 0.25f, "AttackCamera.playParticles", {"1"});
    ctl->addEvent("Attack1", 0.3f, "AttackCamera.playParticles", {"2"});
    ctl->addEvent("Attack1", 0.36f, "AttackCamera.playParticles", {"3"});
    ctl->addEvent("Attack2", 0.12f, "AttackCamera.playParticles", {"1"});
    ctl->addEvent("Attack2", 0.16f, "AttackCamera.playParticles", {"2"});
    ctl->addEvent("Attack2", 0.3f, "AttackCamera.playParticles", {"3"});
    return ctl;
  }();
  return c;
}

// A single looping state with no parameters or transitions, so nothing has to drive it.
std::shared_ptr<const eng::AnimatorController> struggleAnimator() {
  static auto c = [] {
    auto ctl = std::make_shared<Ctl>();
    ctl->name = "Struggle";
    ctl->addState("Struggle", 0.55f, true);
    return ctl;
  }();
  return c;
}

// Falling works like the camera's Attack: 1 or 2 picks the fall, and 0 brings the dummy back to
// Idle from either one, ready for the next attack.
std::shared_ptr<const eng::AnimatorController> dummyHeroAnimator() {
  static auto c = [] {
    auto ctl = std::make_shared<Ctl>();
    ctl->name = "DummyHero";
    ctl->addInt("Falling");
    ctl->addState("Idle", 1.f, true).addState("Fall1", 1.2f).addState("Fall2", 1.5f);
    ctl->addTransition("Idle", "Fall1").whenInt("Falling", AnimatorConditionMode::Equals, 1);
    ctl->addTransition("Idle", "Fall2").whenInt("Falling", AnimatorConditionMode::Equals, 2);
    ctl->addAnyStateTransition("Idle").whenInt("Falling", AnimatorConditionMode::Equals, 0);
    // In the water: the white shark snatches the hero.
    ctl->addEvent("Fall2", 0.9f, "AnimationScript.dummyHeroFalling");
    return ctl;
  }();
  return c;
}

// The bool works both ways: setting it sinks the hull, and clearing it goes back to Float, even in
// the middle of the sinking.
std::shared_ptr<const eng::AnimatorController> boatFallingAnimator() {
  static auto c = [] {
    auto ctl = std::make_shared<Ctl>();
    ctl->name = "BoatFalling";
    ctl->addBool("BoatFalling");
    ctl->addState("Float", 1.f, true).addState("Sink", 3.f);
    ctl->addTransition("Float", "Sink").whenBool("BoatFalling", true);
    ctl->addTransition("Sink", "Float").whenBool("BoatFalling", false);
    return ctl;
  }();
  return c;
}

void buildAttackRig(PlayerController& pc, GameObject* boat, int weaponModel) {
  if (!pc.boatCamera)
    if (GameObject* c = boat->child("BoatCamera")) pc.boatCamera = c->getComponent<eng::Camera>();
  // The point the attackers steer at: the hero's place on the deck.
  auto* aim = GameObject::create("PlayerTarget", boat);
  // The same point as `deck` below, where the dummy hero starts. Change both together, or the
  // sharks will steer at a place where the hero is not.
  aim->transform().localPosition = vec3(0.f, 1.f, 0.4f);
  pc.playerTarget = aim;

  // The boat's visible body sinks when the white shark rams it.
  GameObject* body = boat->child("Hull");
  // A boat without a Hull child still gets the rest of the rig, but boatBody and
  // botFallingAnimator are then not set here.
  if (body) {
    auto* sink = body->addComponent<eng::Animator>();
    sink->setController(boatFallingAnimator());
    // The keys hold full local positions, not offsets, so the resting place is read first and
    // added to each of them.
    const vec3 rest = body->transform().localPosition;
    // The hull jolts down 0.4 and rolls 14 degrees by 0.15 of the 3 s state, about 0.45 s, then
    // settles more slowly to 2.6 below its rest.
    addTrack(body, sink, "Sink",
             {{0.f, rest, vec3(0.f)},
              {0.15f, rest + vec3(0.f, -0.4f, 0.f), vec3(-8.f, 0.f, 14.f)},
              {1.f, rest + vec3(0.f, -2.6f, 0.f), vec3(12.f, 0.f, 28.f)}});
    pc.boatBody = body;
    pc.botFallingAnimator = sink;
  }
  // Parented to the boat and not to the hull, so the spray stays near the surface while the hull
  // goes down.
  auto* sinking = addEffect(boat, "BoatSinkingParticles", eng::ParticleKind::Splash, vec3(0.f, 0.3f, 0.f));
  sinking->burstCount = 40;
  // At 60 a second for 2.5 s this adds about 150 particles to the opening burst of 40.
  sinking->emissionRate = 60.f;
  sinking->duration = 2.5f;
  sinking->startSpeed = 5.f;
  sinking->startSize = 0.6f;
  pc.boatsinkingParticles = sinking->gameObject();

  // The dummy hero who is thrown into the water.
  auto* dummy = GameObject::create("DummyHero", boat);
  const vec3 deck(0.f, 1.f, 0.4f);
  dummy->transform().localPosition = deck;
  (void)weaponModel;                       // the weapon is lost in the fall
  dummy->addComponent<AnimationScript>();  // receives the fall's event
  auto* fall = dummy->addComponent<eng::Animator>();
  fall->setController(dummyHeroAnimator());
  // Arms and legs thrown about all through the fall.
  auto flail = [] { return Models::cycle(Models::hunterOutfit(), Models::Stance::Flail, 6); };
  Models::addFigure(dummy, "HeroModel",
                    Models::person(Models::hunterOutfit(), Models::pose(Models::Stance::Stand)), fall,
                    {{"Fall1", flail, true, 3.f}, {"Fall2", flail, true, 3.5f}});
  // Thrown up and forward, he ends at a height of 1 - 1.6 = -0.6 in the boat's space, below its
  // origin.
  addTrack(dummy, fall, "Fall1",
           {{0.f, deck, vec3(0.f)},
            {0.35f, deck + vec3(0.8f, 1.6f, 1.8f), vec3(-40.f, 0.f, -30.f)},
            {1.f, deck + vec3(1.6f, -1.6f, 4.f), vec3(-100.f, 0.f, -80.f)}});
  // The key at 0.9 is timed with the dummyHeroFalling event at 0.9 of Fall2, about 1.35 s in. He
  // is then at 1 - 1.2 = -0.2, just under the boat's origin, so the two should be retimed
  // together.
  addTrack(dummy, fall, "Fall2",
           {{0.f, deck, vec3(0.f)},
            {0.3f, deck + vec3(-1.5f, 2.2f, -0.5f), vec3(30.f, 0.f, 50.f)},
            {0.9f, deck + vec3(-3.f, -1.2f, -1.f), vec3(80.f, 0.f, 120.f)},
            {1.f, deck + vec3(-3.f, -1.4f, -1.f), vec3(85.f, 0.f, 125.f)}});
  // Hidden only once he is complete; he is shown when the attack needs him in the real hero's
  // place.
  dummy->setActive(false);
  pc.dummyHero = dummy;

  // The cut-scene camera on a rig that faces the attacker; its moves are authored with the
  // shark coming along +z.
  auto* rig = GameObject::create("AttackCameraRig", boat);
  // A child of the rig, so the camera keys below are in the rig's space and turning the rig turns
  // the whole shot with it.
  auto* camObject = GameObject::create("AttackCamera", rig);
  auto* cam = camObject->addComponent<eng::Camera>();
  cam->fieldOfView = 55.f;
  cam->farClipPlane = 1500.f;
  cam->depth = 5.f;                              // over every play camera
  cam->cullingMask = ~(1u << kWeaponViewLayer);  // the first-person weapon is not in the scene
  // With its depth above the play cameras, an enabled cut-scene camera would cover the game, so it
  // starts switched off.
  cam->setEnabled(false);
  rig->addComponent<AttackCameraAim>()->camera = cam;
  auto* cut = camObject->addComponent<eng::Animator>();
  cut->setController(attackCameraAnimator());
  // Black, from the boat's left (the radar frame holds the lower left of the screen): the
  // run-in, the leap, the impact, the meal close up.
  addTrack(camObject, cut, "Attack1",
           {cameraKey(0.f, vec3(-10.f, 4.5f, -8.f), vec3(0.f, 1.f, 8.f)),
            cameraKey(0.15f, vec3(-9.f, 3.f, 0.f), vec3(0.f, 2.5f, 7.f)),
            cameraKey(0.3f, vec3(-8.f, 2.5f, 4.f), vec3(0.f, 1.f, 1.f)),
            cameraKey(1.f, vec3(-6.f, 3.5f, 7.f), vec3(0.f, 0.5f, 2.f))});
  // White: the ram, the boat going down and the hero thrown, then the meal.
  addTrack(camObject, cut, "Attack2",
           {cameraKey(0.f, vec3(-10.f, 5.f, -8.f), vec3(0.f, 1.f, 6.f)),
            cameraKey(0.1f, vec3(-8.f, 3.f, -2.f), vec3(0.f, 1.5f, 3.f)),
            cameraKey(0.35f, vec3(-7.f, 3.5f, -5.f), vec3(0.f, 0.f, 1.f)),
            cameraKey(1.f, vec3(-9.f, 6.f, -9.f), vec3(0.f, 0.f, 2.f))});
  // On the same object as the camera's animator, whose splash events name this component.
  auto* effects = camObject->addComponent<AttackCamera>();
  const vec3 splashAt[] = {{0.f, 0.2f, 2.5f}, {-1.5f, 0.2f, 0.5f}, {1.5f, 0.2f, 0.f}};
  for (int i = 0; i < 3; ++i) {
    // The splashes hang on the rig and not on the camera, so they stay by the boat while the
    // camera moves. Their order in waterParticles follows their names, 1 to 3, as do the arguments
    // of the playParticles events.
    auto* ps = addEffect(rig, ("AttackSplash" + std::to_string(i + 1)).c_str(), eng::ParticleKind::Splash,
                         splashAt[i]);
    ps->burstCount = 50;
    ps->startSpeed = 7.f;
    ps->startSize = 0.7f;
    effects->waterParticles.push_back(ps->gameObject());
  }
  pc.attackCamera = camObject;
}

namespace {

// The help marker: a bright arrow over the shark, pointing down at it.
GameObject* addHelpMarker(GameObject* root, eng::Color colour, float height) {
  // A root that already has a marker keeps it as it is; the colour and height passed in are then
  // ignored.
  if (GameObject* existing = root->child("Help")) return existing;
  // The mesh is built once and shared by the markers. Half a turn about x turns the cone's tip
  // downwards.
  static auto arrow = eng::MeshBuilder()
                          .cone(0.9f, 1.8f, 12, glm::rotate(glm::mat4(1.f), 3.14159265f, vec3(1.f, 0.f, 0.f)),
                                eng::Color::white)
                          .build("HelpArrow");
  auto* help = Models::addModel(root, "Help", arrow);
  help->layer = kHelpMarkerLayer;
  help->transform().localPosition = vec3(0.f, height, 0.f);
  // Each marker gets a material of its own, so colouring one leaves the others on the shared mesh
  // unchanged.
  auto mat = std::make_shared<eng::Material>("Unlit", "HelpArrow");
  mat->setColor(colour);
  help->getComponent<eng::MeshRenderer>()->setSharedMaterial(mat);
  return help;
}

// Places n splashes on a circle of radius `spread`. Steps of 2.4 radians, about 137 degrees,
// scatter them for any small n without dividing the circle: the first lies at (0, spread), the
// second at about (0.68, -0.74) times spread.
std::vector<eng::Ref<GameObject>> splashes(GameObject* parent, const char* name, int n, float spread,
                                           int burst) {
  std::vector<eng::Ref<GameObject>> out;
  for (int i = 0; i < n; ++i) {
    const float a = static_cast<float>(i) * 2.4f;
    auto* ps = addEffect(parent, name, eng::ParticleKind::Splash,
                         vec3(std::sin(a) * spread, 0.2f, std::cos(a) * spread));
    ps->burstCount = burst;
    out.push_back(ps->gameObject());
  }
  return out;
}

// The shark's leap at the boat and its thrashing with the hero in its jaws, on the body.
void addLeap(GameObject* body, eng::Animator* a, const char* state, float reach, float height) {
  const vec3 rest = body->transform().localPosition;
  addTrack(body, a, state,
           {{0.f, rest, vec3(0.f)},
            {0.08f, rest + vec3(0.f, height, reach * 0.45f), vec3(-35.f, 0.f, 0.f)},
            {0.18f, rest + vec3(0.f, height * 0.6f, reach), vec3(25.f, 0.f, 0.f)},
            {0.3f, rest + vec3(0.f, 0.3f, reach), vec3(5.f, 0.f, 15.f)},
            {0.55f, rest + vec3(0.f, 0.5f, reach), vec3(0.f, 10.f, -15.f)},
            {0.8f, rest + vec3(0.f, 0.3f, reach), vec3(5.f, -10.f, 15.f)},
            {1.f, rest + vec3(0.f, 0.f, reach), vec3(0.f)}});
}

}  // namespace

// Fit a root once: an existing body, animator and help marker are reused, but the effects, the
// eaten hero, the track and the attacking component are added on every call.
GameObject* fitAttackShark(GameObject* root, bool white) {
  const Models::SharkKind kind = white ? Models::SharkKind::White : Models::SharkKind::Black;
  root->tag = white ? tags::whiteShark : tags::blackShark;
  GameObject* body = root->child("Body");
  if (!body) body = Models::addShark(root, kind).body;
  const float len = Models::sharkLength(kind);
  // A tenth of the length ahead of the hinge, so the hero and the blood sit between the jaws and
  // not at their joint, whatever the size of the shark.
  const vec3 jaw = Models::sharkJawHinge(kind) + vec3(0.f, 0.f, 0.1f * len);

  auto* anim = root->getComponent<eng::Animator>();
  if (!anim) anim = root->addComponent<eng::Animator>();
  anim->setController(white ? whiteSharkAnimator() : blackSharkAnimator());

  // The hero in the jaws and the blood of the meal ride on the body.
  auto* eaten = GameObject::create("EatenHero", body, false);
  eaten->transform().localPosition = jaw + vec3(0.f, 0.3f, 0.f);
  eaten->transform().setLocalEulerAngles(vec3(0.f, 90.f, 80.f));
  // Fighting in the jaws, kicking and beating at the shark.
  auto* struggle = eaten->addComponent<eng::Animator>();
  struggle->setController(struggleAnimator());
  // One static mesh serves the eaten heroes of all sharks.
  static const auto caught = Models::person(Models::hunterOutfit(), Models::pose(Models::Stance::Grabbed));
  auto fight = [] { return Models::cycle(Models::hunterOutfit(), Models::Stance::Grabbed, 6); };
  // Held round the waist.
  Models::addFigure(eaten, "HeroModel", caught, struggle, {{"Struggle", fight, true, 1.f}})
      ->transform()
      .localPosition = vec3(0.f, -0.95f, 0.f);
  auto* blood = GameObject::create("EatingBlood", body, false);
  blood->transform().localPosition = jaw;
  auto* bloodFx = blood->addComponent<eng::ParticleSystem>(eng::ParticleKind::Blood);
  // Playing on awake and looping, the blood needs no separate call: showing the object starts it.
  bloodFx->playOnAwake = true;
  bloodFx->loop = true;
  bloodFx->emissionRate = 40.f;
  // Placed on the root and not started on show, unlike the fin's trail below.
  auto* death = addEffect(root, "SharkBlood", eng::ParticleKind::Blood, vec3(0.f, 0.5f, 0.f));
  // A light trail off the dorsal fin while the shark swims.
  auto* wing = addEffect(root, "WingWater", eng::ParticleKind::Wake, vec3(0.f, 0.4f, 0.f), true);
  wing->emissionRate = 6.f;
  wing->startLifetime = 0.7f;
  wing->startSize = 0.45f;
  wing->area = vec3(0.3f, 0.f, 0.6f);
  // Scaled with the shark so that the arrow clears its back: a length of 10 puts it at 9.
  GameObject* help = addHelpMarker(root, white ? eng::Color(1.f, 0.8f, 0.2f) : eng::Color(1.f, 0.3f, 0.25f),
                                   len * 0.6f + 3.f);

  // Each branch fills the fields of its own component. The event strings of the controller chosen
  // above name that same type, so controller and component must be switched together.
  if (white) {
    auto* s = root->addComponent<GoldenAttackShark>();
    s->help = help;
    s->sharkBlood = death;
    s->wingWater = wing;
    s->eatingPerson = eaten;
    s->eatingBlood = blood;
    s->waterSplashs = splashes(root, "AttackSplash", 3, len * 0.4f, 40);
    s->dieWaterSplashs = splashes(root, "DieSplash", 7, len * 0.5f, 25);
    // Only the ram has a track on the body; Eating has none of its own here.
    addLeap(body, anim, "Attack", biteReach(true), 2.5f);
  } else {
    auto* s = root->addComponent<AttackSharkMoving>();
    s->help = help;
    s->sharkBlood = death;
    s->wingWater = wing;
    // On the body, unlike the other splashes, so it goes along with the leap.
    s->bodyWater = addEffect(body, "BodyWater", eng::ParticleKind::Splash, vec3(0.f));
    s->eatHero = eaten;
    s->eatingBlood = blood;
    s->jumpWaterSplash = splashes(root, "JumpSplash", 3, len * 0.4f, 40);
    s->landWaterSplash = splashes(root, "LandSplash", 3, len * 0.4f, 30);
    // The black shark leaps higher, 4 against the white one's 2.5, as it comes up to the deck
    // while the white one rams the boat.
    addLeap(body, anim, "Attack", biteReach(false), 4.f);
  }
  radar::addMarker(root, white ? radar::Icon::White : radar::Icon::Black);
  return root;
}

}  // namespace attacks
