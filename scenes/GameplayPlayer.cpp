#include "scenes/GameplayPlayer.h"

#include <cmath>
#include <initializer_list>
#include <string>

#include "boats/BoatCollision.h"
#include "boats/BoatController.h"
#include "boats/BoatInputControllerMobile.h"
#include "boats/BoatManager.h"
#include "data/Names.h"
#include "engine/animator.h"
#include "engine/audio.h"
#include "engine/fpskit/ActionCamera.h"
#include "engine/fpskit/CharacterMotor.h"
#include "engine/mesh.h"
#include "engine/physics.h"
#include "engine/render.h"
#include "hero/AP_BulletFollowPreset.h"
#include "hero/AS_Environment.h"
#include "hero/ActionCameraWatch.h"
#include "hero/PlayerController.h"
#include "play/SoundManager.h"
#include "play/TreasureBox.h"
#include "scenes/GameplayAttacks.h"
#include "scenes/GameplayHeroRig.h"
#include "scenes/Services.h"
#include "scenes/kit/Models.h"
#include "scenes/kit/Sounds.h"

using eng::GameObject;
using glm::vec3;

namespace {

// --- sounds made here (the rest come from Sounds) -----------------------------------------

using eng::Synth;

std::shared_ptr<eng::AudioClip> gameOverJingle() {
  static auto clip = [] {
    std::vector<float> out;
    const float notes[] = {523.f, 392.f, 330.f, 262.f};
    for (int i = 0; i < 4; ++i) {
      auto n = Synth::tone(notes[i], 0.3f, Synth::Wave::Triangle, 0.8f);
      Synth::envelope(n, 0.01f, 0.08f, 0.6f, 0.15f);
      Synth::mix(out, n, 1.f, 0.28f * static_cast<float>(i));
    }
    Synth::normalize(out, 0.8f);
    return Synth::clip("GameOver", std::move(out));
  }();
  return clip;
}

std::shared_ptr<eng::AudioClip> happyChirp() {
  static auto clip = [] {
    std::vector<float> out;
    const float notes[] = {440.f, 554.f, 659.f};
    for (int i = 0; i < 3; ++i) {
      auto n = Synth::tone(notes[i], 0.14f, Synth::Wave::Sine, 0.8f);
      Synth::envelope(n, 0.005f, 0.04f, 0.6f, 0.06f);
      Synth::mix(out, n, 1.f, 0.1f * static_cast<float>(i));
    }
    Synth::normalize(out, 0.7f);
    return Synth::clip("Happy", std::move(out));
  }();
  return clip;
}

eng::AudioSource* addSource(GameObject* parent, const char* name, bool loop) {
  auto* o = GameObject::create(name, parent);
  auto* s = o->addComponent<eng::AudioSource>();
  s->loop = loop;
  return s;
}

// The scene's sources and the switchboard that governs them.
SoundManager* addSounds(GameObject* root) {
  auto* o = GameObject::create("SoundManager", root);
  auto* sm = o->addComponent<SoundManager>();
  auto* shark = addSource(o, "SharkAudio", false);
  auto* bg = addSource(o, "BackgroundAudio", false);
  auto* player = addSource(o, "PlayerAudio", false);
  auto* engine = addSource(o, "BoatAudio", true);
  sm->sharkAudioSource = shark;
  sm->bgSource = bg;
  sm->playerSource = player;
  sm->boatAudioSource = engine;
  sm->sharkDeadSound = Sounds::splash();
  sm->swardThrowSound = Sounds::spearThrow();
  sm->gameOverClip = gameOverJingle();
  sm->playerDeadSound = Sounds::bite();
  sm->playerHappySound = happyChirp();
  sm->boatMovingSound = Sounds::engine();
  sm->gameAudioSources = {shark, bg, player, engine};
  return sm;
}

GameObject* addBox(GameObject* parent, const char* name, vec3 size, vec3 position, eng::Color colour) {
  auto mesh = eng::MeshBuilder().box(size, glm::mat4(1.f), colour).build(name);
  auto* o = Models::addModel(parent, name, mesh);
  o->transform().localPosition = position;
  return o;
}

// --- the boat ------------------------------------------------------------------------

constexpr float kBoatStartYaw = 47.f;
constexpr float kBoatDegreesPerPixel = 0.2f;

GameObject* addWake(GameObject* boat, const vec3& anchor) {
  auto* wake = GameObject::create("BoatWaterParticles", boat);
  wake->transform().localPosition = anchor;
  const vec3 offsets[] = {{0.f, 0.f, 0.f}, {-1.2f, 0.f, 0.6f}, {1.2f, 0.f, 0.6f}};
  const char* names[] = {"WakeStern", "WakeLeft", "WakeRight"};
  for (int i = 0; i < 3; ++i) {
    auto* w = GameObject::create(names[i], wake);
    w->transform().localPosition = offsets[i];
    auto* ps = w->addComponent<eng::ParticleSystem>(eng::ParticleKind::Wake);
    ps->direction = vec3(0.f, 0.6f, -1.f);
  }
  return wake;
}

void addBoatCamera(GameObject* boat) {
  auto* cam = GameObject::create("BoatCamera", boat);
  cam->tag = "MainCamera";
  cam->transform().localPosition = vec3(0.f, 5.5f, -13.f);
  cam->transform().setLocalEulerAngles(vec3(6.f, 0.f, 0.f));  // the boat in the lower third
  auto* c = cam->addComponent<eng::Camera>();
  c->fieldOfView = 60.f;
  c->farClipPlane = 1500.f;
}

// The visible upgrade parts, shown by the boat upgrade level at the start of the level:
// two more outboards beside the boat's own, chrome grab rails along both sides of the aft
// deck, and a gold arch over the transom. All stay inside the hull's outline and below the
// feet of the hero (standing behind the console) as the boat camera sees them, so none of
// them crosses the hero.
std::vector<GameObject*> addBoatUpgrades(GameObject* boat) {
  const eng::Color chrome(0.78f, 0.8f, 0.84f), red(0.82f, 0.16f, 0.14f), gold(0.95f, 0.75f, 0.2f);
  std::vector<GameObject*> parts;
  auto* up1 = addBox(boat, "BoatUpdate1", vec3(0.3f, 0.5f, 0.32f), vec3(0.5f, 0.72f, -2.15f), red);
  addBox(up1, "EngineLeft", vec3(0.3f, 0.5f, 0.32f), vec3(-1.f, 0.f, 0.f), red);
  auto* up2 = addBox(boat, "BoatUpdate2", vec3(0.07f, 0.07f, 0.8f), vec3(0.84f, 0.62f, -1.72f), chrome);
  addBox(up2, "RailLeft", vec3(0.07f, 0.07f, 0.8f), vec3(-1.68f, 0.f, 0.f), chrome);
  auto* up3 = addBox(boat, "BoatUpdate3", vec3(1.6f, 0.09f, 0.09f), vec3(0.f, 0.93f, -2.08f), gold);
  for (float side : {-1.f, 1.f})
    addBox(up3, side < 0.f ? "PostLeft" : "PostRight", vec3(0.09f, 0.53f, 0.09f),
           vec3(side * 0.76f, -0.265f, 0.f), gold);
  for (GameObject* p : {up1, up2, up3}) {
    p->setActive(false);
    parts.push_back(p);
  }
  return parts;
}

eng::GameObject* buildBoat(GameObject* root, GameplayPlayerParts& parts) {
  auto* boat = GameObject::create("PlayerBoat", root);
  boat->tag = tags::boat;
  boat->transform().localPosition = vec3(0.f, 0.2f, -20.f);  // the deck rides above the wave crests
  // Left alone the boat heads out between the buoys, the rock and the mountains ahead (the
  // lane keeps 5 m of water beside the hull), so a newcomer who has not steered yet is not
  // run aground; the attackers' lairs stay off to the sides.
  boat->transform().setLocalEulerAngles(vec3(0.f, kBoatStartYaw, 0.f));
  const Models::BoatParts model = Models::addBoat(boat);
  (void)model;
  // The boat view's components wait for the start of play (the hero controller switches
  // them on), so the boat lies still under the target popup.
  auto* motor = boat->addComponent<eng::CharacterMotor>();
  auto* controller = boat->addComponent<BoatController>();
  controller->boat = boat;
  auto* input = boat->addComponent<BoatInputControllerMobile>();
  // A drag of one canvas pixel turns the boat a fifth of a degree (with the controller's 15
  // degrees per unit): a 150-pixel drag turns it 30 degrees, a turn a newcomer can hold. The
  // drag is measured in canvas pixels, which follow the screen's height, so a phone's wider
  // screen steers with the same feel.
  input->TouchSensMult = kBoatDegreesPerPixel / controller->sensitivityX;
  // The boat drives along its own forward, so it stays level: a drag's up and down part
  // would tilt its bow into the sea (it dived under the water, the hero's view with it) or
  // up into the sky.
  controller->minimumY = controller->maximumY = 0.f;
  auto* manager = boat->addComponent<BoatManager>();
  manager->boatWaterParticles = addWake(boat, Models::boatWakeAnchor());
  for (eng::Component* c : std::initializer_list<eng::Component*>{motor, controller, input, manager})
    c->setEnabled(false);

  // The collision part: a box around the hull that meets scenery and treasure boxes.
  auto* hit = GameObject::create("BoatCollider", boat);
  hit->tag = tags::boat;
  hit->transform().localPosition = vec3(0.f, 0.8f, 0.f);
  auto* box = hit->addComponent<eng::BoxCollider>();
  box->size = vec3(2.6f, 1.6f, 6.f);
  box->isTrigger = true;
  hit->addComponent<BoatCollision>();

  addBoatCamera(boat);
  parts.boatUpgrades = addBoatUpgrades(boat);
  parts.boat = boat;
  parts.boatManager = manager;
  return boat;
}

// --- the hero --------------------------------------------------------------------------

Models::Weapon weaponOf(int sceneNumber) {
  return sceneNumber == 2   ? Models::Weapon::Spear
         : sceneNumber == 3 ? Models::Weapon::Bow
                            : Models::Weapon::Rifle;
}

void buildHero(GameObject* root, GameObject* boat, int sceneNumber, GameplayPlayerParts& parts) {
  auto* heroObject = GameObject::create("PlayerController", root);
  auto* pc = heroObject->addComponent<PlayerController>();
  pc->boat = boat;

  // The hero model in the boat view keeps the scale the hero reset gives it; the model under
  // it is sized back to metres.
  auto* action = GameObject::create("ActionHero", boat);
  action->transform().localPosition = Models::boatHelmStand();
  action->transform().localScale = vec3(PlayerController::heroScale);
  auto* model = Models::addHero(action, weaponOf(sceneNumber));
  model->transform().localScale = vec3(1.f / PlayerController::heroScale);
  pc->actionHero = action;

  // The sniper rig with the weapon of this scene.
  const HeroRig rig = buildHeroRig(boat, action, sceneNumber, pc);
  parts.gun = rig.rig->child("Gun");
  parts.weapon = rig.gun;
  parts.aim = rig.aim;

  // The bullet action camera, off until a shot is followed, with the levels' preset.
  auto* actionCam = GameObject::create("ActionCamera", root);
  auto* camera = actionCam->addComponent<eng::Camera>();
  camera->depth = 5.f;
  camera->farClipPlane = 1500.f;
  camera->nearClipPlane = 0.1f;
  camera->cullingMask = ~((1u << kWeaponViewLayer) | (1u << kBoatHeroLayer));
  camera->setEnabled(false);
  parts.actionCamera = actionCam->addComponent<eng::ActionCamera>();
  attacks::buildAttackRig(*pc, boat, static_cast<int>(weaponOf(sceneNumber)));
  actionCam->addComponent<AP_BulletFollowPreset>()->ZoomMulti = 1.5f;
  actionCam->addComponent<ActionCameraWatch>();
  // A light breeze over the water for the bullets.
  auto* env = GameObject::create("AS_Environment", root)->addComponent<AS_Environment>();
  env->WindSpeed = vec3(0.4f, 0.f, 0.2f);
  parts.hero = pc;
}

// --- treasure boxes --------------------------------------------------------------------

void addTreasureBoxes(GameObject* root, int environment) {
  auto* group = GameObject::create("TreasureBoxes", root);
  const float spread = environment == 3 ? 45.f : 60.f;
  for (int i = 0; i < 4; ++i) {
    const float a = (static_cast<float>(i) * 90.f + 25.f) * 3.14159265f / 180.f;
    auto* box = GameObject::create("TreasureBox" + std::to_string(i + 1), group);
    box->tag = tags::treasure;
    box->transform().localPosition = vec3(std::sin(a) * spread, 0.2f, std::cos(a) * spread);
    Models::addModel(box, "Chest", Models::treasureBox());
    auto* trigger = box->addComponent<eng::SphereCollider>();
    trigger->radius = 1.6f;
    trigger->isTrigger = true;
    box->addComponent<TreasureBox>();
  }
}

}  // namespace

GameplayPlayerParts buildGameplayPlayer(int sceneNumber, int environment) {
  GameplayPlayerParts parts;
  auto* root = GameObject::create("GameplayPlayer");
  parts.sounds = addSounds(root);
  GameObject* boat = buildBoat(root, parts);
  buildHero(root, boat, sceneNumber, parts);
  addTreasureBoxes(root, environment);
  addServices();
  return parts;
}
