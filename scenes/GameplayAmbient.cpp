#include "scenes/GameplayAmbient.h"

#include <algorithm>
#include <cmath>
#include <glm/gtc/matrix_transform.hpp>
#include <string>

#include "boats/JetRider.h"
#include "data/Names.h"
#include "engine/mesh.h"
#include "engine/physics.h"
#include "engine/render.h"
#include "engine/scene.h"
#include "engine/settings.h"
#include "engine/ui.h"
#include "environment/ColorPick.h"
#include "environment/FishMovements.h"
#include "environment/MovePendulum.h"
#include "environment/Rotate.h"
#include "environment/WeatherManager.h"
#include "scenes/Environment.h"
#include "scenes/GameplayWeather.h"
#include "scenes/kit/Models.h"
#include "sharks/BirdMoving.h"

using eng::Color;
using eng::GameObject;
using eng::MeshBuilder;
using glm::vec2;
using glm::vec3;

namespace {

vec3 onRing(float degrees, float radius, float height) {
  const float a = glm::radians(degrees);
  return vec3(std::sin(a) * radius, height, std::cos(a) * radius);
}

// The movers draw their model themselves, with no child object: fewer objects in every frame.
void drawWith(GameObject* o, std::shared_ptr<eng::Mesh> mesh) {
  auto* r = o->addComponent<eng::MeshRenderer>();
  r->mesh = std::move(mesh);
  r->setSharedMaterial(Models::lit());
}

// Open water for the riders in each environment: inside the scenery ring, clear of the
// rocks and of the boat's start.
float riderRadius(int environment) { return environment == 1 ? 130.f : environment == 2 ? 80.f : 70.f; }

// A few jet skis with their riders out on the water, each leaving a wake.
void addJetRiders(int environment) {
  // The first crosses the view ahead of the boat's start, the others roam further out.
  const float angles[] = {8.f, -40.f, 150.f},
              radii[] = {55.f, riderRadius(environment), riderRadius(environment)};
  const float headings[] = {-80.f, 30.f, 240.f};
  for (int i = 0; i < 3; ++i) {
    auto* ski = GameObject::create("JetRider" + std::to_string(i + 1));
    ski->transform().localPosition = onRing(angles[i], radii[i], 0.12f);
    ski->transform().setLocalEulerAngles(vec3(0.f, headings[i], 0.f));
    drawWith(ski, Models::jetSki());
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
void addBirds() {
  const vec3 places[] = {{-14.f, 11.f, 40.f}, {-9.f, 13.f, 45.f}, {-4.f, 10.f, 38.f}, {4.f, 14.f, 50.f},
                         {10.f, 12.f, 44.f},  {40.f, 18.f, 10.f}, {46.f, 20.f, 16.f}};
  for (int i = 0; i < 7; ++i) {
    auto* bird = GameObject::create("Bird" + std::to_string(i + 1));
    bird->transform().localPosition = places[i];
    bird->transform().setLocalEulerAngles(vec3(0.f, 70.f + 9.f * i + (i >= 5 ? 150.f : 0.f), 0.f));
    bird->transform().localScale = vec3(3.f);
    drawWith(bird, Models::bird());
    auto* b = bird->addComponent<BirdMoving>();
    b->speed = 5.f + 0.4f * static_cast<float>(i % 3);
    b->rotateSpeed = 30.f;
  }
}

// --- buoys, fish ---------------------------------------------------------------------------

glm::mat4 at(vec3 p, vec3 euler = vec3(0.f), vec3 scale = vec3(1.f)) {
  glm::mat4 m = glm::translate(glm::mat4(1.f), p);
  m = m * glm::mat4_cast(eng::eulerToQuat(euler));
  return glm::scale(m, scale);
}

// A channel buoy: a red float with a white band, a short mast with its lamp.
std::shared_ptr<eng::Mesh> buoyMesh() {
  static std::shared_ptr<eng::Mesh> mesh = Models::withStandIn(
      [](MeshBuilder& b) {
        const Color red(0.85f, 0.16f, 0.12f), white(0.95f, 0.95f, 0.93f), dark(0.18f, 0.18f, 0.2f);
        b.cylinder(0.7f, 0.9f, 10, at(vec3(0.f, -0.5f, 0.f)), red, 0.55f);
        b.cylinder(0.56f, 0.25f, 10, at(vec3(0.f, 0.4f, 0.f)), white, 0.5f);
        b.cone(0.5f, 0.9f, 10, at(vec3(0.f, 0.65f, 0.f)), red);
        b.cylinder(0.05f, 1.3f, 6, at(vec3(0.f, 1.4f, 0.f)), dark);
        b.box(vec3(0.3f, 0.25f, 0.3f), at(vec3(0.f, 2.7f, 0.f)), Color(1.f, 0.85f, 0.3f));
        return b.build("Buoy");
      },
      24.f);
  return mesh;
}

// The buoy's little wind rotor, its blades round its forward axis.
std::shared_ptr<eng::Mesh> rotorMesh() {
  static std::shared_ptr<eng::Mesh> mesh = Models::withStandIn(
      [](MeshBuilder& b) {
        for (int i = 0; i < 3; ++i)
          b.box(vec3(0.07f, 0.42f, 0.02f),
                at(vec3(0.f), vec3(0.f, 0.f, 120.f * i)) * at(vec3(0.f, 0.22f, 0.f)),
                Color(0.92f, 0.92f, 0.9f));
        b.ellipsoid(vec3(0.06f, 0.06f, 0.1f), 6, 3, at(vec3(0.f)), Color(0.2f, 0.2f, 0.22f));
        return b.build("Rotor");
      },
      24.f);
  return mesh;
}

// Buoys rocking on the swell ahead of the start, off the boat's straight line.
void addBuoys() {
  const vec3 places[] = {{-14.f, 0.f, 30.f}, {16.f, 0.f, 42.f}, {-24.f, 0.f, 75.f}, {26.f, 0.f, 90.f}};
  for (int i = 0; i < 4; ++i) {
    auto* buoy = GameObject::create("Buoy" + std::to_string(i + 1));
    buoy->tag = tags::environment;
    buoy->transform().localPosition = places[i];
    buoy->transform().setLocalEulerAngles(vec3(0.f, 37.f * i, 0.f));
    drawWith(buoy, buoyMesh());
    buoy->addComponent<eng::SphereCollider>()->radius = 0.9f;
    auto* swing = buoy->addComponent<MovePendulum>();
    swing->angle = 9.f;
    swing->speed = 1.3f + 0.15f * static_cast<float>(i);
    auto* rotor = Models::addModel(buoy, "Rotor", rotorMesh());
    rotor->transform().localPosition = vec3(0.f, 2.7f, 0.2f);
    rotor->addComponent<Rotate>();
  }
}

std::shared_ptr<eng::Mesh> fishMesh(int variant) {
  static std::shared_ptr<eng::Mesh> meshes[2];
  auto& mesh = meshes[variant & 1];
  if (!mesh) {
    const Color body = variant & 1 ? Color(0.98f, 0.62f, 0.12f) : Color(0.35f, 0.62f, 0.85f);
    const Color fin = variant & 1 ? Color(0.95f, 0.95f, 0.9f) : Color(0.95f, 0.85f, 0.25f);
    mesh = Models::withStandIn(
        [&](MeshBuilder& b) {
          b.ellipsoid(vec3(0.09f, 0.14f, 0.32f), 8, 5, at(vec3(0.f)), body);
          b.extrusion({{0.f, 0.f}, {0.f, 0.2f}, {-0.2f, 0.f}}, 0.02f,
                      at(vec3(0.f, 0.1f, 0.f), vec3(0.f, 90.f, 0.f)), fin);
          b.extrusion({{0.f, 0.f}, {-0.2f, 0.16f}, {-0.2f, -0.16f}}, 0.02f,
                      at(vec3(0.f, 0.f, -0.28f), vec3(0.f, 90.f, 0.f)), fin);
          return b.build(variant & 1 ? "FishOrange" : "FishBlue");
        },
        24.f);
  }
  return mesh;
}

// Fish at the surface round each island, rock and iceberg, each in its own patch clear of
// the scenery and of one another (so they carry no collider).
void addFish(const EnvironmentScenery& scenery) {
  if (!scenery.root) return;
  int n = 0;
  for (GameObject* piece : scenery.root->children()) {
    if (!piece->compareTag(tags::environment) || piece->name == "Mountain") continue;
    // Clear of the piece's drawn foot: its widest reach from its centre.
    const auto* c = piece->getComponent<eng::MeshCollider>();
    const glm::vec3 lo = c ? c->localMin() : glm::vec3(-5.f), hi = c ? c->localMax() : glm::vec3(5.f);
    const float foot = std::max({-lo.x, hi.x, -lo.z, hi.z});
    const float reach = foot * piece->transform().localScale.x + 6.f;
    const vec3 centre = piece->transform().localPosition;
    for (int k = 0; k < 1; ++k, ++n) {
      const float a = glm::radians(40.f * static_cast<float>(n) + 180.f * static_cast<float>(k));
      auto* fish = GameObject::create("Fish" + std::to_string(n + 1));
      fish->transform().localPosition = centre + vec3(std::sin(a) * reach, -0.06f, std::cos(a) * reach);
      fish->transform().localScale = vec3(1.5f);
      drawWith(fish, fishMesh(n));
      fish->addComponent<FishMovements>()->maxDist = 2.5f;
    }
  }
}

// --- the colour probe ----------------------------------------------------------------------------

// The probe's chart: the environment's six climates in columns (early morning to night) and
// their colours in rows (sun, ambient, fog, water, reflection, sky top, horizon), drawn at
// the lower left at one texel a canvas pixel so the probe reads what is under the pointer.
std::shared_ptr<eng::Sprite> climateChart(const WeatherManager& w) {
  constexpr int cell = 24, cols = 6, rows = 7;
  auto chart = std::make_shared<eng::Sprite>();
  chart->name = "ClimateChart";
  chart->width = cell * cols;
  chart->height = cell * rows;
  chart->pixels.resize(static_cast<std::size_t>(chart->width) * chart->height * 4);
  auto sky = [](const std::shared_ptr<eng::Material>& m, const char* p) {
    return m ? m->getColor(p) : Color::black;
  };
  const Color table[rows][cols] = {
      {w.earlyMorningSunLight * 2.f, w.morningSunLight * 2.f, w.morningRainSunLight * 2.f,
       w.eveningSunLight * 2.f, w.nightSunLight * 2.f, w.nightSunLight * 2.f},
      {w.earlyMorningAmb, w.morningAmb, w.morningRainAmb, w.eveningAmb, w.nightAmb, w.nightAmb},
      {w.earlyMorningFog, w.morningFog, w.morningRainFog, w.eveningFog, w.nightFog, w.nightFog},
      {w.earlyMorningWaterColor, w.morningWaterColor, w.morningRainWaterColor, w.eveningWaterColor,
       w.nightWaterColor, w.nightWaterColor},
      {w.earlyMorningWaterReflectionColor, w.morningWaterReflectionColor, w.morningRainWaterReflection,
       w.eveningWaterReflectionColor, w.nightWaterReflectionColor, w.nightWaterReflectionColor},
      {sky(w.earlyMorningSkyBox, "_SkyTint"), sky(w.morningSkyBox, "_SkyTint"),
       sky(w.morningSkyBox, "_SkyTint"), sky(w.eveningSkyBox, "_SkyTint"), sky(w.nightSkyBox, "_SkyTint"),
       sky(w.nightSkyBox, "_SkyTint")},
      {sky(w.earlyMorningSkyBox, "_HorizonColor"), sky(w.morningSkyBox, "_HorizonColor"),
       sky(w.morningSkyBox, "_HorizonColor"), sky(w.eveningSkyBox, "_HorizonColor"),
       sky(w.nightSkyBox, "_HorizonColor"), sky(w.nightSkyBox, "_HorizonColor")},
  };
  auto byte = [](float v) { return static_cast<uint8_t>(std::lround(std::clamp(v, 0.f, 1.f) * 255.f)); };
  for (int y = 0; y < chart->height; ++y) {
    for (int x = 0; x < chart->width; ++x) {
      const Color c = table[y / cell][x / cell];
      const bool gap = x % cell == 0 || y % cell == 0;
      uint8_t* p = &chart->pixels[(static_cast<std::size_t>(y) * chart->width + x) * 4];
      p[0] = gap ? 20 : byte(c.r), p[1] = gap ? 20 : byte(c.g), p[2] = gap ? 20 : byte(c.b), p[3] = 255;
    }
  }
  return chart;
}

GameObject* uiNode(GameObject* parent, const char* name, vec2 position, vec2 size) {
  auto* o = GameObject::create(name, parent);
  o->addComponent<eng::RectTransform>()->place(vec2(0.f), position, size);  // from the lower left
  return o;
}

void addColorProbe(const WeatherManager& weather) {
  auto* canvasObject = GameObject::create("ColorProbeCanvas");
  canvasObject->addComponent<eng::Canvas>()->sortOrder = 100;
  canvasObject->addComponent<eng::RectTransform>()->stretch();
  auto* probe = canvasObject->addComponent<ColorPick>();
  probe->mytex = climateChart(weather);
  auto* chart =
      uiNode(canvasObject, "Chart", vec2(0.f),
             vec2(static_cast<float>(probe->mytex->width), static_cast<float>(probe->mytex->height)));
  auto* img = chart->addComponent<eng::Image>();
  img->sprite = probe->mytex;
  img->raycastTarget = false;
  auto* swatch = uiNode(canvasObject, "Swatch", vec2(probe->mytex->width + 8.f, 8.f), vec2(56.f, 56.f));
  probe->swatch = swatch->addComponent<eng::Image>();
  probe->swatch->raycastTarget = false;
  auto* label = uiNode(canvasObject, "Readout", vec2(probe->mytex->width + 72.f, 8.f), vec2(220.f, 56.f));
  probe->readout = label->addComponent<eng::Text>();
  probe->readout->fontSize = 26;
  probe->readout->alignment = eng::TextAnchor::MiddleLeft;
  probe->readout->color = Color::white;
}

}  // namespace

void buildGameplayAmbient(int environment, const EnvironmentScenery& scenery,
                          const GameplayPlayerParts& player, WeatherManager& weather) {
  buildGameplayWeather(environment, scenery, player, weather);
  // The movers stand at the top of the scene: their moves then need no parent's placement.
  addJetRiders(environment);
  addBirds();
  addBuoys();
  addFish(scenery);
  // A debug aid for tuning the climates' colours.
  if (eng::Settings::getInt("ColorProbe", 0) == 1) addColorProbe(weather);
}
