// The introduction's set in the menu scene: a pier off a palm island where three hunters
// walk to a moored boat, the boat that races out, two black sharks that stop it and take
// the man at the stern, the sharks that chase it as it escapes, and the hero who runs along
// the beach and turns to show his spear, bow and gun. Seven cameras frame it like a film
// (establishing shot, pull-out, chase, stillness, attack, escape, the hero), cut behind a
// fade with letterbox bars. Everything sits far out from the menu's bay, on its own patch
// of sea, so the menu camera never sees it.
//
// Models are the game's own at five times their play size: the distances and speeds the
// story works with (a boat at 150 units a second, sharks that strike from 50) then read as
// a big sea boat and sharks that leap, not as a toy.
#include <cmath>
#include <functional>
#include <glm/gtc/matrix_transform.hpp>
#include <glm/mat4x4.hpp>

#include "engine/animator.h"
#include "engine/audio.h"
#include "engine/log.h"
#include "engine/mesh.h"
#include "engine/render.h"
#include "engine/ui.h"
#include "menu/MainUI.h"
#include "scenes/LoadingScreen.h"
#include "scenes/MenuStory.h"
#include "scenes/kit/Models.h"
#include "scenes/kit/Sounds.h"
#include "scenes/kit/UiKit.h"
#include "scenes/parts/LazyMesh.h"
#include "scenes/parts/MeshFrames.h"
#include "scenes/parts/PoseTrack.h"
#include "scenes/parts/ShoreWash.h"
#include "scenes/parts/ShownWith.h"
#include "scenes/parts/StoryMotion.h"
#include "scenes/parts/WideShot.h"
#include "services/GameStartup.h"
#include "sharks/FollowSharkMoving.h"
#include "sharks/StoryBlackShark.h"
#include "story/HeroRunning.h"
#include "story/Story.h"
#include "story/StoryBoat.h"

using eng::Color;
using eng::GameObject;
using glm::mat4;
using glm::vec3;

namespace {

constexpr float kModelScale = 5.f;          // play-size boats and sharks to story size
constexpr float kPersonScale = 3.8f;        // people a little smaller, so the boat holds four
const vec3 kStoryOrigin(2600.f, 0.f, 0.f);  // far out from the menu's bay
constexpr float kCameraDepth = 20.f;        // above the menu's cameras

// --- sounds -------------------------------------------------------------------------------

using eng::Synth;

std::shared_ptr<eng::AudioClip> engineStart() {
  static auto clip = [] {
    auto crank = Synth::sweep(40.f, 120.f, 1.4f, Synth::Wave::Saw, 0.6f);
    auto rumble = Synth::noise(1.4f, 0.3f, 7);
    Synth::lowPass(rumble, 400.f);
    Synth::mix(crank, rumble);
    Synth::envelope(crank, 0.2f, 0.3f, 0.7f, 0.3f);
    Synth::lowPass(crank, 900.f);
    Synth::normalize(crank, 0.7f);
    return Synth::clip("EngineStart", std::move(crank));
  }();
  return clip;
}

std::shared_ptr<eng::AudioClip> scream() {
  static auto clip = [] {
    auto voice = Synth::sweep(900.f, 520.f, 1.1f, Synth::Wave::Saw, 0.5f);
    auto breath = Synth::noise(1.1f, 0.25f, 13);
    Synth::mix(voice, breath);
    Synth::lowPass(voice, 2600.f);
    Synth::envelope(voice, 0.04f, 0.2f, 0.7f, 0.4f);
    Synth::normalize(voice, 0.75f);
    return Synth::clip("Scream", std::move(voice));
  }();
  return clip;
}

std::shared_ptr<eng::AudioClip> footsteps() {
  static auto clip = [] {
    std::vector<float> out = Synth::silence(1.2f);
    for (int i = 0; i < 4; ++i) {
      auto step = Synth::noise(0.08f, 0.8f, 31 + i);
      Synth::lowPass(step, 700.f);
      Synth::envelope(step, 0.005f, 0.03f, 0.3f, 0.04f);
      Synth::mix(out, step, 1.f, 0.3f * static_cast<float>(i));
    }
    Synth::normalize(out, 0.6f);
    return Synth::clip("Footsteps", std::move(out));
  }();
  return clip;
}

std::shared_ptr<eng::AudioClip> swimming() {
  static auto clip = [] {
    auto water = Synth::noise(2.f, 0.6f, 57);
    Synth::lowPass(water, 600.f);
    Synth::normalize(water, 0.35f);
    return Synth::clip("Swimming", std::move(water));
  }();
  return clip;
}

eng::AudioSource* addSource(GameObject* parent, const char* name, bool loop) {
  auto* s = GameObject::create(name, parent)->addComponent<eng::AudioSource>();
  s->loop = loop;
  return s;
}

// --- models -------------------------------------------------------------------------------

mat4 at(vec3 p, vec3 degrees = vec3(0.f), vec3 scale = vec3(1.f)) {
  mat4 m = glm::translate(mat4(1.f), p);
  m = glm::rotate(m, glm::radians(degrees.y), vec3(0, 1, 0));
  m = glm::rotate(m, glm::radians(degrees.x), vec3(1, 0, 0));
  m = glm::rotate(m, glm::radians(degrees.z), vec3(0, 0, 1));
  return glm::scale(m, scale);
}

using Stance = Models::Stance;

// The story's people in their clothes: the hunters' shirts, with jeans, boots and hair.
Models::Outfit outfit(Color shirt) {
  return {shirt,
          Color(0.87f, 0.66f, 0.5f),
          Color(0.16f, 0.22f, 0.38f),
          Color(0.12f, 0.1f, 0.08f),
          Color(0.2f, 0.13f, 0.08f),
          false,
          Color(0.f, 0.f, 0.f)};
}

// A model whose mesh is built when it is first shown: most of the story's cast waits hidden
// for its shot, and many a run never plays the story to its end.
GameObject* addLazyModel(GameObject* parent, const char* name,
                         std::function<std::shared_ptr<eng::Mesh>()> make) {
  auto* m = Models::addModel(parent, name, nullptr);
  m->addComponent<LazyMesh>()->make = std::move(make);
  return m;
}

// A person a little under two metres tall at play size, standing on y = 0 facing +z, in a
// held stance.
GameObject* addPerson(GameObject* parent, const char* name, Stance stance, Color shirt, vec3 position,
                      float yaw = 0.f) {
  auto* o = GameObject::create(name, parent);
  o->transform().localPosition = position;
  o->transform().setLocalEulerAngles(vec3(0.f, yaw, 0.f));
  auto* m = addLazyModel(o, "Model",
                         [shirt, stance] { return Models::person(outfit(shirt), Models::pose(stance)); });
  m->transform().localScale = vec3(kPersonScale);
  return o;
}

std::shared_ptr<eng::Mesh> pier() {
  eng::MeshBuilder b;
  const Color plank(0.55f, 0.38f, 0.22f), post(0.35f, 0.24f, 0.14f);
  b.box(vec3(9.f, 0.5f, 100.f), at(vec3(0, 2.6f, -50.f)), plank);
  for (float z = 0.f; z >= -100.f; z -= 10.f)
    for (float side : {-1.f, 1.f}) b.cylinder(0.45f, 6.f, 6, at(vec3(side * 4.f, -3.f, z)), post);
  return b.build("Pier");
}

std::shared_ptr<eng::Mesh> mooring() {
  eng::MeshBuilder b;
  const Color rope(0.85f, 0.8f, 0.65f), fender(0.95f, 0.35f, 0.15f);
  b.box(vec3(0.25f, 0.25f, 9.f), at(vec3(-5.f, 2.8f, 6.f), vec3(0, 30.f, 0)), rope);
  b.box(vec3(0.25f, 0.25f, 9.f), at(vec3(-5.f, 2.8f, -8.f), vec3(0, -30.f, 0)), rope);
  for (float z : {-6.f, 2.f, 9.f}) b.ellipsoid(vec3(0.6f, 1.1f, 0.6f), 8, 5, at(vec3(-6.f, 1.2f, z)), fender);
  return b.build("Mooring");
}

// --- animators ----------------------------------------------------------------------------

std::shared_ptr<eng::AnimatorController> loop(const char* name, float seconds) {
  auto c = std::make_shared<eng::AnimatorController>();
  c->name = name;
  c->addState("Loop", seconds, true);
  return c;
}

eng::Animator* addAnimator(GameObject* o, std::shared_ptr<const eng::AnimatorController> c) {
  auto* a = o->addComponent<eng::Animator>();
  a->setController(std::move(c));
  return a;
}

void addTrack(GameObject* o, eng::Animator* a, const char* state, std::vector<PoseKey> keys) {
  auto* t = o->addComponent<PoseTrack>();
  t->animator = a;
  t->state = state;
  t->keys = std::move(keys);
}

// A person moved through the `count` frames of a cycle while `a` is in `state`, each frame
// built when it is first shown.
void addCycle(GameObject* person, eng::Animator* a, const char* state, Stance stance, Color shirt, int count,
              float passes = 1.f) {
  GameObject* model = person->child("Model");
  if (!model || count < 1) return;
  auto* f = model->addComponent<MeshFrames>();
  f->animator = a;
  f->renderer = model->getComponent<eng::MeshRenderer>();
  f->clips.emplace_back(
      state, static_cast<std::size_t>(count),
      [shirt, stance, count](std::size_t i) {
        return Models::person(outfit(shirt),
                              Models::pose(stance, static_cast<float>(i) / static_cast<float>(count)));
      },
      true, passes);
}

GameObject* addWalker(GameObject* parent, const char* name, Color vest, vec3 position, float speed) {
  auto* o = addPerson(parent, name, Stance::Walk, vest, position);
  auto* a = addAnimator(o, loop("Walk", 1.1f));  // one stride of both legs
  addCycle(o, a, "Loop", Stance::Walk, vest, 8);
  o->addComponent<MoveForward>()->speed = speed;
  return o;
}

// Flag "Fade": every flip runs Cover (the screen goes dark; the camera is switched at its
// end) then Reveal (the new shot comes up; the fade canvas may go at its end).
std::shared_ptr<eng::AnimatorController> fadeController() {
  auto c = std::make_shared<eng::AnimatorController>();
  c->name = "StoryFade";
  c->addBool("Fade");
  const float half = 0.45f;
  c->addState("Clear0", 1.f, true).addState("Cover0", half).addState("Reveal0", half);
  c->addState("Clear1", 1.f, true).addState("Cover1", half).addState("Reveal1", half);
  c->addTransition("Clear0", "Cover0").whenBool("Fade", true);
  c->addTransition("Cover0", "Reveal0").atExitTime(1.f);
  c->addTransition("Reveal0", "Clear1").atExitTime(1.f);
  c->addTransition("Clear1", "Cover1").whenBool("Fade", false);
  c->addTransition("Cover1", "Reveal1").atExitTime(1.f);
  c->addTransition("Reveal1", "Clear0").atExitTime(1.f);
  for (const char* s : {"Cover0", "Cover1"}) c->addEvent(s, 1.f, "Story.enabelCamera");
  for (const char* s : {"Reveal0", "Reveal1"}) c->addEvent(s, 1.f, "Story.disablebleCanvas");
  c->defaultState = "Clear0";
  return c;
}

// Bool "Attack": the attack shot swings from behind the boat to beside its stern.
std::shared_ptr<eng::AnimatorController> attackShotController() {
  auto c = std::make_shared<eng::AnimatorController>();
  c->name = "StoryAttackShot";
  c->addBool("Attack");
  c->addState("Follow", 1.f, true).addState("Attack", 1.6f);
  c->addTransition("Follow", "Attack").whenBool("Attack", true);
  c->addTransition("Attack", "Follow").whenBool("Attack", false);
  return c;
}

std::shared_ptr<eng::AnimatorController> boatController() {
  auto c = std::make_shared<eng::AnimatorController>();
  c->name = "StoryBoat";
  c->addBool("BoatShaking");
  c->addState("Calm", 2.4f, true).addState("Shaking", 0.5f, true);
  c->addTransition("Calm", "Shaking").whenBool("BoatShaking", true);
  c->addTransition("Shaking", "Calm").whenBool("BoatShaking", false);
  return c;
}

std::shared_ptr<eng::AnimatorController> fearController() {
  auto c = std::make_shared<eng::AnimatorController>();
  c->name = "StoryFear";
  c->addBool("Fear");
  c->addState("Calm", 1.f, true).addState("Fear", 0.4f, true);
  c->addTransition("Calm", "Fear").whenBool("Fear", true);
  return c;
}

// Bool "Attack": the black shark's strike, with the meal's events on the way.
std::shared_ptr<eng::AnimatorController> sharkAttackController() {
  auto c = std::make_shared<eng::AnimatorController>();
  c->name = "StoryBlackShark";
  c->addBool("Attack");
  c->addState("Swim", 1.2f, true).addState("Attack", 3.f);
  c->addTransition("Swim", "Attack").whenBool("Attack", true);
  c->addEvent("Attack", 0.03f, "StoryBlackShark.enableDummyHero");
  c->addEvent("Attack", 0.05f, "StoryBlackShark.jumpWaterSplashs");
  c->addEvent("Attack", 0.4f, "StoryBlackShark.enableEatingHero");
  c->addEvent("Attack", 0.44f, "StoryBlackShark.enableEatingBlood");
  c->addEvent("Attack", 0.66f, "StoryBlackShark.landWaterSplashs");
  c->addEvent("Attack", 0.96f, "StoryBlackShark.completeEating");
  return c;
}

// --- pieces -------------------------------------------------------------------------------

eng::ParticleSystem* addEffect(GameObject* parent, const char* name, eng::ParticleKind kind, vec3 position,
                               float size = 1.f) {
  auto* o = GameObject::create(name, parent);
  o->transform().localPosition = position;
  auto* ps = o->addComponent<eng::ParticleSystem>(kind);
  ps->startSize *= size;
  ps->startSpeed *= size;
  return ps;
}

GameObject* addCamera(GameObject* parent, const char* name, vec3 position, vec3 lookAt, float fov,
                      bool active = false) {
  auto* o = GameObject::create(name, parent, active);
  o->transform().localPosition = position;
  const vec3 d = lookAt - position;
  o->transform().localRotation = eng::lookRotation(glm::normalize(d));
  auto* cam = o->addComponent<eng::Camera>();
  cam->fieldOfView = fov;
  cam->depth = kCameraDepth;
  cam->farClipPlane = 1800.f;
  o->addComponent<WideShot>()->framedFieldOfView = fov;
  return o;
}

GameObject* addSharkModel(GameObject* root, Models::SharkKind kind, float jawOpen) {
  auto* pose = GameObject::create("Pose", root);
  pose->transform().localScale = vec3(kModelScale);
  Models::SharkParts parts = Models::addShark(pose, kind);
  Models::setJawOpen(parts.jaw, jawOpen);
  return pose;
}

struct StorySet {
  GameObject* set = nullptr;
  Story* story = nullptr;
  GameObject* boat = nullptr;
  StoryBoat* storyBoat = nullptr;
  GameObject* target = nullptr;
  GameObject* dummyHero = nullptr;
};

// The scenery's materials with less of the far haze: the story's shore is framed close, and
// its island stands far out in the picture where the play's scenery would already fade.
std::shared_ptr<eng::Material> shoreMaterial(bool foam) {
  static const std::shared_ptr<eng::Material> land = [] {
    auto m = std::make_shared<eng::Material>(*Models::sceneryMaterial());
    m->setFloat("_Haze", 0.3f);
    return m;
  }();
  static const std::shared_ptr<eng::Material> surf = [] {
    auto m = std::make_shared<eng::Material>(*Models::foamMaterial());
    m->setFloat("_Haze", 0.3f);
    return m;
  }();
  return foam ? surf : land;
}

// A piece of the shore: the scenery's shading and the foam where it meets the sea.
GameObject* addShorePiece(GameObject* set, const char* name, std::shared_ptr<eng::Mesh> land, vec3 at,
                          float scale) {
  auto* o = Models::addModel(set, name, land, shoreMaterial(false));
  o->transform().localPosition = at;
  o->transform().localScale = vec3(scale);
  if (auto foam = Models::shoreFoam(*land))
    Models::addModel(o, "ShoreFoam", foam, shoreMaterial(true))->addComponent<ShoreWash>();
  return o;
}

void buildShore(GameObject* set) {
  addShorePiece(set, "StoryIsland", Models::island(), vec3(-70.f, 0.f, -270.f), 4.5f);
  // The bay the pier runs out from, and palms along the top of its beach.
  const vec3 bay(-40.f, 0.f, -125.f);
  const auto sand = Models::beach(260.f, 45.f);
  addShorePiece(set, "StoryBeach", sand, bay, 1.f);
  for (int i = 0; i < 7; ++i) {
    const float x = -170.f + 58.f * static_cast<float>(i), z = -20.f + 8.f * static_cast<float>(i % 2);
    auto* palm = Models::addModel(set, "StoryPalm", Models::palm(), shoreMaterial(false));
    palm->transform().localPosition = bay + vec3(x, Models::groundHeight(*sand, x, z, 0.5f) - 0.15f, z);
    palm->transform().setLocalEulerAngles(vec3(0.f, 50.f * i, 0.f));
    palm->transform().localScale = vec3(4.f + (i % 3));
  }
  Models::addModel(set, "Pier", pier())->transform().localPosition = vec3(-12.f, 0.f, -2.f);
}

void buildBoat(StorySet& s) {
  // The boat lies at the pier's end with its driver waiting; the heroes board it.
  auto* boat = GameObject::create("StoryBoat", s.set);
  s.boat = boat;
  boat->transform().localPosition = vec3(0.f, 0.f, 0.f);
  auto* body = GameObject::create("Body", boat);
  body->transform().localScale = vec3(kModelScale);
  Models::addBoat(body);
  auto* boatAnimator = addAnimator(boat, boatController());
  addTrack(body, boatAnimator, "Calm",
           {{0.f, vec3(0), vec3(0, 0, -1.5f)},
            {0.5f, vec3(0, 0.3f, 0), vec3(-1.f, 0, 1.5f)},
            {1.f, vec3(0), vec3(0, 0, -1.5f)}});
  addTrack(body, boatAnimator, "Shaking",
           {{0.f, vec3(0), vec3(3.f, 0, -7.f)},
            {0.5f, vec3(0, -0.8f, 0), vec3(-4.f, 0, 7.f)},
            {1.f, vec3(0), vec3(3.f, 0, -7.f)}});

  const float deck = 0.41f * kModelScale;
  Story* story = s.story;
  story->boatDriver =
      addPerson(body, "BoatDriver", Stance::Drive, Color(0.2f, 0.45f, 0.75f), vec3(0, 0.41f, -0.35f));
  story->DriverFear1 =
      addPerson(body, "DriverFear1", Stance::HandsUp, Color(0.2f, 0.45f, 0.75f), vec3(0, 0.41f, -0.35f), 0.f);
  story->DriverFear2 =
      addPerson(body, "DriverFear2", Stance::Crouch, Color(0.2f, 0.45f, 0.75f), vec3(0, 0.41f, -0.45f), 0.f);
  for (GameObject* o : {story->boatDriver.get(), story->DriverFear1.get(), story->DriverFear2.get()}) {
    o->transform().localScale = vec3(1.f / kModelScale);  // the body already scales the boat
  }
  story->DriverFear1->setActive(false);
  story->DriverFear2->setActive(false);

  // The boarded heroes, shown once they have walked aboard: the hunter in the bow, a
  // companion amidships and the man at the stern rail whom the shark will take.
  auto* aboard = GameObject::create("Aboard", body, false);
  aboard->transform().localScale = vec3(1.f / kModelScale);
  story->parkingBoat1 = aboard;
  addPerson(aboard, "Hunter", Stance::Stand, Color(0.95f, 0.55f, 0.1f), vec3(-1.f, deck, 7.f));
  addPerson(aboard, "Companion", Stance::Sit, Color(0.3f, 0.65f, 0.35f), vec3(-1.5f, deck, -6.5f), 90.f);
  auto* dummy = addPerson(aboard, "ManAtTheStern", Stance::Stand, Color(0.85f, 0.2f, 0.2f),
                          vec3(3.f, deck, -8.f), 70.f);
  auto* fear = addAnimator(dummy, fearController());
  addCycle(dummy, fear, "Fear", Stance::Panic, Color(0.85f, 0.2f, 0.2f), 6);
  addTrack(dummy->child("Model"), fear, "Fear",
           {{0.f, vec3(0), vec3(-12.f, 0, 0)},
            {0.5f, vec3(0, 0.4f, 0), vec3(-20.f, 0, 6.f)},
            {1.f, vec3(0), vec3(-12.f, 0, 0)}});
  s.dummyHero = dummy;

  // Where the shark strikes: beside the stern, where the man stands.
  auto* target = GameObject::create("SharkTarget", boat);
  target->transform().localPosition = vec3(7.f, 0.f, -9.f);
  s.target = target;

  auto* wake = addEffect(boat, "Wake", eng::ParticleKind::Wake, vec3(0, 0, -12.f), 3.f);
  wake->loop = true;
  wake->playOnAwake = true;

  auto* sb = boat->addComponent<StoryBoat>();
  sb->setEnabled(false);  // the first cut starts it
  sb->boatAnimator = boatAnimator;
  sb->boatAudioSource = addSource(boat, "EngineSound", true);
  sb->boatStartingClip = engineStart();
  sb->boatMovingSpeed = Sounds::engine();
  s.storyBoat = sb;
  story->boat = boat;
  story->myStoryBoat = sb;

  // The sharks that chase the escaping boat ride along, out of sight, until they are needed.
  const vec3 followAt[2] = {vec3(-16.f, 0.f, -58.f), vec3(15.f, 0.f, -74.f)};
  for (int i = 0; i < 2; ++i) {
    auto* f = GameObject::create(i == 0 ? "FollowShark1" : "FollowShark2", boat, false);
    f->transform().localPosition = followAt[i];
    auto* pose = addSharkModel(f, Models::SharkKind::Blue, 0.3f);
    auto* swim = addAnimator(f, loop("Swim", 0.9f));
    addTrack(pose, swim, "Loop",
             {{0.f, vec3(0, -1.2f, 0), vec3(0, -5.f, 0)},
              {0.5f, vec3(0, -1.5f, 0), vec3(0, 5.f, 0)},
              {1.f, vec3(0, -1.2f, 0), vec3(0, -5.f, 0)}});
    auto* fin = addEffect(f, "FinWater", eng::ParticleKind::Wake, vec3(0, 0, 4.f), 1.5f);
    fin->loop = true;
    fin->playOnAwake = true;
    auto* follower = f->addComponent<FollowSharkMoving>();
    follower->aus = addSource(f, "SwimSound", true);
    follower->walkClip = swimming();
    (i == 0 ? sb->followShark1 : sb->followShark2) = f;
  }

  // The boat's cameras: the chase, the stillness, the attack shot and the escape.
  story->storyCamera2 = addCamera(boat, "StoryCamera2", vec3(-22.f, 6.f, 34.f), vec3(0, 3.f, -4.f), 50.f);
  story->storyCamera3 = addCamera(boat, "StoryCamera3", vec3(60.f, 55.f, -70.f), vec3(0, 0, 10.f), 45.f);
  auto* attackShot = addCamera(boat, "StoryCamera4", vec3(-6.f, 16.f, -52.f), vec3(0, 2.f, 60.f), 50.f);
  story->storyCamera4 = attackShot;
  auto* shotAnimator = addAnimator(attackShot, attackShotController());
  const vec3 followEuler = eng::quatToEuler(attackShot->transform().localRotation);
  const vec3 sideAt(40.f, 8.f, -14.f);
  const vec3 sideEuler = eng::quatToEuler(eng::lookRotation(glm::normalize(vec3(6.f, 7.f, -2.f) - sideAt)));
  addTrack(attackShot, shotAnimator, "Follow", {{0.f, vec3(-6.f, 16.f, -52.f), followEuler}});
  addTrack(attackShot, shotAnimator, "Attack",
           {{0.f, vec3(-6.f, 16.f, -52.f), followEuler}, {0.6f, sideAt, sideEuler}});
  sb->storyCamera = shotAnimator;
  story->storyCamera5 = addCamera(boat, "StoryCamera5", vec3(10.f, 22.f, -120.f), vec3(0, 0, 0.f), 50.f);
}

void buildBlackShark(StorySet& s, GameObject* shark, vec3 offset, float yaw) {
  auto* place = shark->addComponent<PlaceFrom>();
  place->reference = s.boat;
  place->offset = offset;
  place->yaw = yaw;
  auto* pose = addSharkModel(shark, Models::SharkKind::Black, 0.55f);
  auto* animator = addAnimator(shark, sharkAttackController());
  addTrack(pose, animator, "Swim",
           {{0.f, vec3(0, -1.6f, 0), vec3(0, -4.f, 0)},
            {0.5f, vec3(0, -1.9f, 0), vec3(0, 4.f, 0)},
            {1.f, vec3(0, -1.6f, 0), vec3(0, -4.f, 0)}});
  // Out of the water, over the rail beside the stern with the man in its jaws, and down.
  addTrack(pose, animator, "Attack",
           {{0.f, vec3(0, -1.6f, 0), vec3(0)},
            {0.1f, vec3(0, 1.f, 8.f), vec3(-30.f, 0, 0)},
            {0.3f, vec3(0, 13.f, 30.f), vec3(-12.f, 0, 0)},
            {0.42f, vec3(0, 12.f, 44.f), vec3(12.f, 0, 8.f)},
            {0.62f, vec3(2.f, 2.f, 58.f), vec3(40.f, 0, 14.f)},
            {0.8f, vec3(3.f, -14.f, 64.f), vec3(60.f, 0, 14.f)},
            {1.f, vec3(3.f, -30.f, 66.f), vec3(70.f, 0, 14.f)}});

  auto* shk = shark->addComponent<StoryBlackShark>();
  shk->target = s.target;
  shk->storyBoat = s.storyBoat;
  shk->blackSharkDummyHero = s.dummyHero;
  // The man in the jaws and the blood, carried by the leaping body.
  auto* jaws = pose->child("Body");
  auto* eaten =
      addPerson(jaws, "EatenMan", Stance::Grabbed, Color(0.85f, 0.2f, 0.2f), vec3(0.f, 0.1f, 1.7f), 90.f);
  addCycle(eaten, addAnimator(eaten, loop("Struggle", 0.55f)), "Loop", Stance::Grabbed,
           Color(0.85f, 0.2f, 0.2f), 6);
  eaten->transform().localScale = vec3(1.f / kModelScale);
  eaten->transform().setLocalEulerAngles(vec3(0.f, 90.f, 80.f));
  eaten->setActive(false);
  shk->eatHero = eaten;
  auto* blood = GameObject::create("EatingBlood", jaws, false);
  blood->transform().localPosition = vec3(0.f, 0.f, 1.7f);
  auto* bloodFx = blood->addComponent<eng::ParticleSystem>(eng::ParticleKind::Blood);
  bloodFx->playOnAwake = true;
  bloodFx->loop = true;
  bloodFx->startSize *= 4.f;
  shk->eatingBlood = blood;
  for (int i = 0; i < 3; ++i) {
    shk->jumpWaterSplash[i] =
        addEffect(shark, "JumpSplash", eng::ParticleKind::Splash, vec3(0, 0, 4.f + 6.f * i), 2.5f);
    shk->landWaterSplash[i] =
        addEffect(shark, "LandSplash", eng::ParticleKind::Splash, vec3(2.f, 0, 56.f + 4.f * i), 2.5f);
  }
  shk->bodyWater = addEffect(pose, "BodyWater", eng::ParticleKind::Splash, vec3(0), 1.f);
  shk->bodyWater->loop = true;
  shk->wingWater = addEffect(shark, "FinWater", eng::ParticleKind::Wake, vec3(0, 0, 4.f), 1.5f);
  shk->wingWater->loop = true;
  shk->wingWater->playOnAwake = true;
  shk->ScreamAus = addSource(shark, "Scream", false);
  shk->playerScreamClip = scream();
}

void buildRunningHero(StorySet& s) {
  Story* story = s.story;
  auto* hero = GameObject::create("RunningHero", s.set, false);
  hero->transform().localPosition = vec3(-90.f, 0.4f, -118.f);
  hero->transform().setLocalEulerAngles(vec3(0.f, 90.f, 0.f));  // along the beach
  const Color orange(0.95f, 0.55f, 0.1f);
  auto* model = addLazyModel(hero, "Model",
                             [orange] { return Models::person(outfit(orange), Models::pose(Stance::Run)); });
  model->transform().localScale = vec3(kPersonScale);
  auto* stride = addAnimator(hero, loop("Run", 0.7f));  // one stride of both legs
  addCycle(hero, stride, "Loop", Stance::Run, orange, 8);
  auto* run = hero->addComponent<HeroRunning>();
  run->movingSpeed = 13.f;
  run->playerRunningAus = addSource(hero, "Footsteps", true);
  run->playerAudioClip = footsteps();
  // The three weapons, shown at the turn: the spear and the rifle slung crossed on the back,
  // the bow over them.
  auto held = [&](const char* name, Models::Weapon w, vec3 p, vec3 e) {
    auto* o = addLazyModel(model, name, [w] { return Models::weapon(w); });
    o->transform().localPosition = p;
    o->transform().setLocalEulerAngles(e);
    o->setActive(false);
    return o;
  };
  run->HeroStick = held("HeroSpear", Models::Weapon::Spear, vec3(0.12f, 0.95f, -0.2f), vec3(-72.f, 0, 28.f));
  run->HeroBow = held("HeroBow", Models::Weapon::Bow, vec3(0.f, 1.25f, -0.2f), vec3(0, 0, -38.f));
  run->HeroGun = held("HeroGun", Models::Weapon::Rifle, vec3(-0.1f, 1.0f, -0.19f), vec3(-65.f, 0, -30.f));
  story->runningHero = hero;
  s.storyBoat->heroRunning = hero;

  auto* cam = addCamera(s.set, "StoryCamera6", vec3(0.f), vec3(0.f, 0.f, 1.f), 48.f);
  auto* follow = cam->addComponent<FollowTarget>();
  follow->target = hero;
  follow->offset = vec3(-18.f, 6.5f, 13.f);
  follow->lookAtTarget = true;
  follow->lookOffset = vec3(6.f, 5.f, 0.f);
  story->storyCamera6 = cam;
}

void buildStoryCanvas(StorySet& s) {
  using namespace uikit;
  Story* story = s.story;
  auto* canvasObject = GameObject::create("StoryCanvas", s.set);
  canvasObject->addComponent<eng::Canvas>()->sortOrder = 50;
  story->fadeCanvas = canvasObject;
  for (int side = 0; side < 2; ++side) {
    auto* bar = node(canvasObject, side == 0 ? "LetterboxTop" : "LetterboxBottom", side == 0 ? kTop : kBottom,
                     vec2(0.f, side == 0 ? -36.f : 36.f), vec2(4000.f, 72.f));
    image(bar, Color(0.f, 0.f, 0.f, 1.f))->raycastTarget = false;
  }
  auto* fade = fullScreen(canvasObject, "Fade");
  auto* fadeImage = image(fade, Color(0.f, 0.f, 0.f, 0.f));
  fadeImage->raycastTarget = false;
  auto* fadeAnimator = addAnimator(fade, fadeController());
  auto* alpha = fade->addComponent<FadeByState>();
  alpha->animator = fadeAnimator;
  alpha->image = fadeImage;
  story->fadeInOutAnimator = fadeAnimator;
  story->skipButton =
      button(canvasObject, "SkipButton", kTopRight, vec2(-110.f, -36.f), vec2(180.f, 64.f),
             Color(0.1f, 0.1f, 0.12f, 0.75f), "SKIP  >>", story->gameObject(), "Story.skipStory");
}

void buildSea(StorySet& s) {
  // A sheet of sea under whatever the story shows: the boat, then the hero on his beach.
  GameObject* bayWater = eng::World::get().find("MenuBackdrop/Water");
  std::shared_ptr<eng::Material> material;
  if (bayWater)
    if (auto* r = bayWater->getComponent<eng::MeshRenderer>()) material = r->sharedMaterial();
  if (!material) eng::Log::warn("story: no bay water to borrow the sea's look from");
  auto* sea = Models::addModel(s.set, "StorySea", Models::waterGrid(1400.f, 160, 220.f), material);
  auto* underBoat = sea->addComponent<FollowTarget>();
  underBoat->target = s.boat;
  underBoat->keepHeight = true;
  auto* underHero = sea->addComponent<FollowTarget>();
  underHero->target = s.story->storyCamera6;  // live from the hero's shot on
  underHero->keepHeight = true;
}

// The start-up component and its loading screen: a root object of its own, so that the
// first one of the run can outlive the menu scene together with its screen.
void buildStartup(Story* story) {
  auto* startup = GameObject::create("GameStartup");
  auto* loading = buildLoadingScreen(startup);
  auto* gs = startup->addComponent<GameStartup>();
  gs->LoadingCanvas = loading;
  gs->stry = story;
}

}  // namespace

void buildStorySet(const MenuStoryParts& parts) {
  StorySet s;
  s.set = GameObject::create("StorySet", parts.root);
  s.set->transform().localPosition = kStoryOrigin;
  auto* director = GameObject::create("Story", s.set);
  s.story = director->addComponent<Story>();
  Story* story = s.story;
  story->mUI = parts.menu;
  story->mainCamera = parts.mainCamera;
  // The menu shows once the story hands over: its camera, and the menu canvas drawn after it.
  if (parts.mainCamera) {
    if (parts.home) {
      parts.home->setActive(false);
      parts.mainCamera->addComponent<ShownWith>()->objects.push_back(parts.home);
    }
    parts.mainCamera->setActive(false);
    if (parts.canvas)
      if (auto* c = parts.canvas->getComponent<eng::Canvas>()) {
        c->renderMode = eng::RenderMode::ScreenSpaceCamera;
        c->worldCamera = parts.mainCamera->getComponent<eng::Camera>();
      }
  }

  buildShore(s.set);
  auto* moored = Models::addModel(s.set, "Mooring", mooring());
  story->parkingboat0 = moored;
  buildBoat(s);

  story->enterHero1 =
      addWalker(s.set, "EnterHero1", Color(0.95f, 0.55f, 0.1f), vec3(-13.f, 2.85f, -64.f), 8.f);
  story->EnterHero2 =
      addWalker(s.set, "EnterHero2", Color(0.85f, 0.2f, 0.2f), vec3(-10.f, 2.85f, -74.f), 8.f);
  story->EnterHero3 =
      addWalker(s.set, "EnterHero3", Color(0.3f, 0.65f, 0.35f), vec3(-15.f, 2.85f, -82.f), 8.f);
  for (auto* h : {story->enterHero1.get(), story->EnterHero2.get(), story->EnterHero3.get()})
    h->setActive(false);

  story->storyCamera0 =
      addCamera(s.set, "StoryCamera0", vec3(55.f, 18.f, 30.f), vec3(-14.f, 3.f, -45.f), 50.f, true);
  story->storyCamera1 = addCamera(s.set, "StoryCamera1", vec3(-16.f, 9.f, -14.f), vec3(2.f, 3.f, 20.f), 55.f);

  // The two black sharks appear ahead of the boat: the first strikes, the second is late.
  auto* shark1 = GameObject::create("BlackShark1", s.set, false);
  buildBlackShark(s, shark1, vec3(34.f, 0.f, 170.f), 192.f);
  auto* shark2 = GameObject::create("BlackShark2", s.set, false);
  buildBlackShark(s, shark2, vec3(-40.f, 0.f, -150.f), 15.f);
  story->blackShark = shark1;
  story->blackShark2 = shark2;

  buildRunningHero(s);
  buildStoryCanvas(s);
  buildSea(s);
  buildStartup(story);
}
