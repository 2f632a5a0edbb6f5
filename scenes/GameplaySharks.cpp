#include "scenes/GameplaySharks.h"

#include <cmath>
#include <glm/gtc/matrix_transform.hpp>
#include <memory>
#include <string>

#include "data/Names.h"
#include "engine/animator.h"
#include "engine/fpskit/HitReceiver.h"
#include "engine/mesh.h"
#include "engine/physics.h"
#include "engine/render.h"
#include "scenes/GameplayAttacks.h"
#include "scenes/GameplayHeroRig.h"
#include "scenes/GameplayRadar.h"
#include "scenes/kit/Models.h"
#include "scenes/kit/SharkAnimation.h"
#include "scenes/parts/PoseTrack.h"
#include "sharks/SharkMoving.h"
#include "sharks/SharkPools.h"
#include "sharks/SharkSpawner.h"

using eng::GameObject;
using glm::vec3;

namespace {

std::shared_ptr<eng::Material> unlit() {
  static std::shared_ptr<eng::Material> m = std::make_shared<eng::Material>("Unlit", "Marker");
  return m;
}

// A bright arrow over the shark, pointing down at it.
std::shared_ptr<eng::Mesh> helpMarkerMesh() {
  static std::shared_ptr<eng::Mesh> m = [] {
    eng::MeshBuilder b;
    const glm::mat4 down = glm::rotate(glm::mat4(1.f), glm::radians(180.f), vec3(1.f, 0.f, 0.f));
    b.cone(0.7f, 1.4f, 8, down, eng::Color(1.f, 0.78f, 0.1f));
    b.cylinder(0.25f, 1.2f, 8, glm::mat4(1.f), eng::Color(1.f, 0.78f, 0.1f));
    return b.build("HelpMarker");
  }();
  return m;
}

eng::ParticleSystem* addEffect(GameObject* parent, const std::string& name, eng::ParticleKind kind, vec3 at) {
  auto* o = GameObject::create(name, parent);
  o->transform().localPosition = at;
  return o->addComponent<eng::ParticleSystem>(kind);
}

// The splash a shark makes leaving and re-entering the water: its first child holds it.
GameObject* jumpSplash(GameObject* parent) {
  auto* o = GameObject::create("JumpSplash", parent);
  auto* ps = addEffect(o, "Splash", eng::ParticleKind::Splash, vec3(0.f));
  ps->burstCount = 60;
  ps->startSpeed = 7.f;
  return o;
}

void addHitReceivers(GameObject* shark, float length) {
  auto* body = GameObject::create("BodyHit", shark);
  auto* capsule = body->addComponent<eng::CapsuleCollider>();
  capsule->direction = 2;
  capsule->height = length * 0.85f;
  capsule->radius = length * 0.16f;
  capsule->isTrigger = true;
  body->addComponent<eng::HitReceiver>()->root = shark;
  auto* head = GameObject::create("HeadHit", shark);
  head->transform().localPosition = vec3(0.f, 0.f, length * 0.36f);
  auto* sphere = head->addComponent<eng::SphereCollider>();
  sphere->radius = length * 0.14f;
  sphere->isTrigger = true;
  head->addComponent<eng::HitReceiver>()->root = shark;
  // The dorsal fin is what shows of a shark at the surface: it takes a shot too.
  auto* fin = GameObject::create("FinHit", shark);
  fin->transform().localPosition = vec3(0.f, length * 0.18f, length * 0.03f);
  auto* box = fin->addComponent<eng::BoxCollider>();
  box->size = vec3(length * 0.06f, length * 0.2f, length * 0.2f);
  box->isTrigger = true;
  fin->addComponent<eng::HitReceiver>()->root = shark;
}

// One pooled shark root with its model and hit receivers, waiting inactive under its pool;
// its kind's behaviour adds the rest.
GameObject* pooledShark(GameObject* pool, Models::SharkKind kind, const char* tag, int index, vec3 position,
                        float yaw) {
  static const char* const names[] = {"BlueShark", "BlackShark", "WhiteShark"};
  auto* shark =
      GameObject::create(std::string(names[static_cast<int>(kind)]) + std::to_string(index + 1), pool);
  shark->tag = tag;
  shark->transform().localPosition = position;
  shark->transform().setLocalEulerAngles(vec3(0.f, yaw, 0.f));
  Models::addShark(shark, kind);
  addHitReceivers(shark, Models::sharkLength(kind));
  shark->setActive(false);
  return shark;
}

// What the body does in each state: a tail-beat sway while swimming, a leap out of the water
// and back (nose up, then down into the landing splash), and rolling belly up when dying.
void addBodyMotion(GameObject* body, eng::Animator* animator) {
  if (!body) return;
  auto track = [&](const char* state, std::vector<PoseKey> keys) {
    auto* t = body->addComponent<PoseTrack>();
    t->animator = animator;
    t->state = state;
    t->keys = std::move(keys);
  };
  track("Swim", {{0.f, vec3(0.f), vec3(0.f, -4.f, 0.f)},
                 {0.5f, vec3(0.f), vec3(0.f, 4.f, 0.f)},
                 {1.f, vec3(0.f), vec3(0.f, -4.f, 0.f)}});
  track("Jump", {{0.f, vec3(0.f), vec3(0.f)},
                 {0.2f, vec3(0.f, 0.6f, 0.f), vec3(-40.f, 0.f, 0.f)},
                 {0.5f, vec3(0.f, 2.6f, 0.f), vec3(0.f, 0.f, 0.f)},
                 {0.85f, vec3(0.f, 0.3f, 0.f), vec3(45.f, 0.f, 0.f)},
                 {1.f, vec3(0.f), vec3(0.f)}});
  track("Dying", {{0.f, vec3(0.f), vec3(0.f)},
                  {0.3f, vec3(0.f, 0.25f, 0.f), vec3(0.f, 0.f, 90.f)},
                  {1.f, vec3(0.f, 0.05f, 0.f), vec3(0.f, 0.f, 180.f)}});
}

// The blue shark's animator (swim, jump with its two splash events, dying at "State" 6),
// help marker, blood, seven dead-water splashes and roaming.
void setUpRoaming(GameObject* shark, float minSpeed, float maxSpeed) {
  auto* animator = shark->addComponent<eng::Animator>();
  animator->setController(roamingSharkAnimation("SharkMoving"));
  addBodyMotion(shark->child("Body"), animator);
  const float length = Models::sharkLength(Models::SharkKind::Blue);
  auto* help = Models::addModel(shark, "HelpMarker", helpMarkerMesh(), unlit());
  help->layer = kHelpMarkerLayer;
  help->transform().localPosition = vec3(0.f, 4.5f + length * 0.4f, 0.f);
  help->transform().localScale = vec3(1.f + length * 0.2f);
  addEffect(shark, "Blood", eng::ParticleKind::Blood, vec3(0.f, 0.2f, 0.f));
  auto* splashes = GameObject::create("DeadWaterSplashes", shark);
  for (int i = 0; i < 7; ++i) {
    const float a = static_cast<float>(i) * 0.9f;
    const float r = length * (0.2f + 0.08f * static_cast<float>(i));
    addEffect(splashes, "DeadSplash" + std::to_string(i), eng::ParticleKind::Splash,
              vec3(std::sin(a) * r, 0.1f, std::cos(a) * r));
  }
  auto* s = shark->addComponent<SharkMoving>();
  s->minMoveSpeed = minSpeed;
  s->maxMoveSpeed = maxSpeed;
  s->helpObject = shark->child("HelpMarker");
  s->sharkBlood = shark->child("Blood")->getComponent<eng::ParticleSystem>();
  for (GameObject* splash : shark->child("DeadWaterSplashes")->children()) s->waterSplashes.push_back(splash);
  s->waterSplashPrefab = [](GameObject* parent) { return jumpSplash(parent); };
}

// Open water at a point: no scenery over it, under it or within `clearance` of it.
bool openWater(const vec3& at, float clearance) {
  static std::vector<eng::Collider*> near;
  if (eng::Physics::overlapSphere(at, clearance, near) > 0) return false;
  eng::RaycastHit hit;
  return !eng::Physics::raycast(vec3(at.x, 120.f, at.z), vec3(0.f, -1.f, 0.f), 125.f, hit);
}

// Pool members spread over the open water around the boat's start, each swimming across
// the middle of the map rather than away from it. Member i starts `startRadius + radiusStep
// * i` out (the step 0: in six rings 9 m apart), turned away from any scenery there.
void fillPool(GameObject* root, const char* poolName, Models::SharkKind kind, const char* tag, int count,
              float startRadius, float radiusStep, float angleOffset, std::vector<eng::Ref<GameObject>>& out,
              void (*behaviour)(GameObject*)) {
  auto* pool = GameObject::create(poolName, root);
  for (int i = 0; i < count; ++i) {
    float a = angleOffset + static_cast<float>(i) * 137.5f;
    const float r = startRadius +
                    (radiusStep > 0.f ? radiusStep * static_cast<float>(i) : 9.f * static_cast<float>(i % 6));
    const auto place = [&](float degrees) {
      const float rad = glm::radians(degrees);
      return vec3(std::sin(rad) * r, -0.15f, std::cos(rad) * r - 10.f);
    };
    for (int tries = 0; tries < 40 && !openWater(place(a), 10.f); ++tries) a += 9.f;
    GameObject* s = pooledShark(pool, kind, tag, i, place(a), a + 100.f);
    behaviour(s);
    out.push_back(s);
  }
}

}  // namespace

void addBlueSharkBehaviour(GameObject* shark) {
  setUpRoaming(shark, 2.f, 4.f);
  radar::addMarker(shark, radar::Icon::Blue);
}
void addBlackSharkBehaviour(GameObject* shark) { attacks::fitAttackShark(shark, false); }
void addWhiteSharkBehaviour(GameObject* shark) { attacks::fitAttackShark(shark, true); }

void buildSharkPools(GameObject* root, SharkSpawner* spawner, int environment) {
  (void)environment;  // the open water round the start is clear in all three environments
  auto* sharks = GameObject::create("Sharks", root);
  fillPool(sharks, "BlueSharks", Models::SharkKind::Blue, tags::blueShark, SharkPools::blue, 38.f, 0.f, 10.f,
           spawner->sceneBlueSharks, &addBlueSharkBehaviour);
  // The attackers lurk out of their detection range of the boat's start, in open water, each
  // farther out than the one before: they race at the boat once it comes within reach of
  // one, and the boat meets them one or two at a time rather than the whole pack at once.
  fillPool(sharks, "BlackSharks", Models::SharkKind::Black, tags::blackShark, SharkPools::black, 235.f, 36.f,
           60.f, spawner->sceneBlackSharks, &addBlackSharkBehaviour);
  fillPool(sharks, "WhiteSharks", Models::SharkKind::White, tags::whiteShark, SharkPools::white, 252.f, 40.f,
           110.f, spawner->sceneWhiteSharks, &addWhiteSharkBehaviour);
}
