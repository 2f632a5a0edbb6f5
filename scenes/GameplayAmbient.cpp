#include "scenes/GameplayAmbient.h"

#include <cmath>
#include <string>

#include "boats/JetRider.h"
#include "engine/physics.h"
#include "engine/render.h"
#include "engine/scene.h"
#include "scenes/GameplayWeather.h"
#include "scenes/Models.h"
#include "sharks/BirdMoving.h"

using eng::GameObject;
using glm::vec3;

namespace {

vec3 onRing(float degrees, float radius, float height) {
  const float a = glm::radians(degrees);
  return vec3(std::sin(a) * radius, height, std::cos(a) * radius);
}

// Open water for the riders in each environment: inside the scenery ring, clear of the
// rocks and of the boat's start.
float riderRadius(int environment) { return environment == 1 ? 130.f : environment == 2 ? 80.f : 70.f; }

// A few jet skis with their riders out on the water, each leaving a wake.
void addJetRiders(GameObject* root, int environment) {
  auto* group = GameObject::create("JetRiders", root);
  // The first crosses the view ahead of the boat's start, the others roam further out.
  const float angles[] = {8.f, -40.f, 150.f}, radii[] = {55.f, riderRadius(environment), riderRadius(environment)};
  const float headings[] = {-80.f, 30.f, 240.f};
  for (int i = 0; i < 3; ++i) {
    auto* ski = GameObject::create("JetRider" + std::to_string(i + 1), group);
    ski->transform().localPosition = onRing(angles[i], radii[i], 0.12f);
    ski->transform().setLocalEulerAngles(vec3(0.f, headings[i], 0.f));
    Models::addModel(ski, "JetSki", Models::jetSki());
    auto* hit = ski->addComponent<eng::BoxCollider>();
    hit->size = vec3(1.2f, 1.6f, 2.8f);
    hit->center = vec3(0.f, 0.6f, 0.f);
    hit->isTrigger = true;
    auto* rider = ski->addComponent<JetRider>();
    rider->minMoveSpeed = 5.f;
    rider->maxMoveSpeed = 9.f;
    rider->rotateSpeed = 12.f;
    auto* wake = GameObject::create("Wake", ski);
    wake->transform().localPosition = vec3(0.f, 0.f, -1.3f);
    auto* ps = wake->addComponent<eng::ParticleSystem>(eng::ParticleKind::Wake);
    ps->direction = vec3(0.f, 0.6f, -1.f);
    ps->emissionRate = 18.f;
    ps->startSize = 0.45f;
    ps->area = vec3(0.6f, 0.f, 0.3f);
    ps->playOnAwake = true;
  }
}

// A flock of gulls wheeling over the water ahead of the boat's start.
void addBirds(GameObject* root) {
  auto* flock = GameObject::create("Birds", root);
  const vec3 places[] = {{-14.f, 11.f, 40.f}, {-9.f, 13.f, 45.f}, {-4.f, 10.f, 38.f}, {4.f, 14.f, 50.f},
                         {10.f, 12.f, 44.f},  {40.f, 18.f, 10.f}, {46.f, 20.f, 16.f}};
  for (int i = 0; i < 7; ++i) {
    auto* bird = GameObject::create("Bird" + std::to_string(i + 1), flock);
    bird->transform().localPosition = places[i];
    bird->transform().setLocalEulerAngles(vec3(0.f, 70.f + 9.f * i + (i >= 5 ? 150.f : 0.f), 0.f));
    bird->transform().localScale = vec3(3.f);
    Models::addModel(bird, "Gull", Models::bird());
    auto* b = bird->addComponent<BirdMoving>();
    b->speed = 5.f + 0.4f * static_cast<float>(i % 3);
    b->rotateSpeed = 30.f;
  }
}

}  // namespace

void buildGameplayAmbient(int environment, const EnvironmentScenery& scenery, const GameplayPlayerParts& player,
                          WeatherManager& weather) {
  buildGameplayWeather(environment, scenery, player, weather);
  auto* root = GameObject::create("Ambient");
  addJetRiders(root, environment);
  addBirds(root);
}
