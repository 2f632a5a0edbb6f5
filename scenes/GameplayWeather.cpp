#include "scenes/GameplayWeather.h"

#include <algorithm>
#include <glm/gtc/matrix_transform.hpp>
#include <initializer_list>
#include <vector>

#include "engine/audio.h"
#include "engine/fpskit/Gun.h"
#include "engine/render.h"
#include "engine/scene.h"
#include "environment/WeatherManager.h"
#include "hero/PlayerController.h"
#include "play/SoundManager.h"
#include "scenes/Environment.h"
#include "scenes/GameplayPlayer.h"
#include "scenes/kit/Models.h"
#include "scenes/kit/Sounds.h"
#include "scenes/parts/WeatherRidesWithView.h"

using eng::Color;
using eng::GameObject;
using glm::vec3;

// The looks. Early morning: a low pink-gold sun ahead on the right in a lavender haze. Morning:
// a high sun behind the boat, deep blue sky, clear water. Rain: a low grey cloud deck, grey
// fog, dull water. Evening: the sun setting ahead, a little left, in orange under a violet sky,
// dark-bellied clouds with gold edges, a glittering path on the water. Night: the moon ahead
// on the right, stars, navy water, and a bluish ambient strong enough that a shark still
// stands out against the sea. The low suns and the moon stand within the view from the boat
// at the start (it heads 47 degrees round from +z), clear of the heads-up display.
namespace {

// The sun rests at this intensity, where the thunder's flicker leaves it, so a storm does
// not brighten the level for good; the climates' sun colours carry their brightness.
constexpr float kSunRest = 2.f;

struct SkyLook {
  Color top, horizon, ground;
  float stars;
  float clouds;                // how much of the sky they cover, 0..1
  Color cloudLit, cloudShade;  // their sunlit and shaded sides
};

struct WaterLook {
  Color gain, add;  // the environment's water colour times gain plus add
  Color reflection;
};

struct EnvironmentLook {
  Color water, reflection;  // the sea's own colours in clear morning light
  Color haze;               // a touch on fog and horizon
  float exposure;           // added to every climate's
};

EnvironmentLook environmentLook(int environment) {
  switch (environment) {
    case 2:  // island: turquoise shallows
      return {Color(0.03f, 0.50f, 0.58f), Color(0.55f, 0.86f, 0.90f), Color(1.f, 1.03f, 1.f), 0.05f};
    case 3:  // snow: steel-blue water among icebergs, a colder haze
      return {Color(0.14f, 0.26f, 0.38f), Color(0.62f, 0.72f, 0.80f), Color(0.96f, 1.f, 1.07f), 0.05f};
    default:  // mountain: deep blue-green
      return {Color(0.04f, 0.24f, 0.27f), Color(0.42f, 0.58f, 0.62f), Color(0.96f, 1.f, 0.98f), 0.f};
  }
}

Color waterOf(const EnvironmentLook& env, const WaterLook& w) { return env.water * w.gain + w.add; }

std::shared_ptr<eng::Material> skyMaterial(const char* name, const SkyLook& look,
                                           const EnvironmentLook& env) {
  auto m = std::make_shared<eng::Material>("Skybox", name);
  m->setColor("_SkyTint", look.top);
  m->setColor("_HorizonColor", look.horizon * env.haze);
  m->setColor("_GroundColor", look.ground);
  m->setColor("_Tint", Color::white);
  m->setFloat("_Exposure", 1.f);
  if (look.stars > 0.f) m->setFloat("_Stars", look.stars);
  m->setFloat("_Clouds", look.clouds);
  m->setColor("_CloudColor", look.cloudLit);
  m->setColor("_CloudShade", look.cloudShade);
  return m;
}

std::shared_ptr<eng::Material> waterMaterial(const char* name, float waveHeight, float waveSpeed) {
  auto m = std::make_shared<eng::Material>("Water", name);
  m->setFloat("_WaveHeight", waveHeight);
  m->setFloat("_WaveSpeed", waveSpeed);
  return m;
}

Color sunColour(float r, float g, float b) { return Color(r, g, b) * (1.f / kSunRest); }

}  // namespace

void setClimateLooks(WeatherManager& w, int environment) {
  const EnvironmentLook env = environmentLook(environment);
  const Color h = env.haze;

  // Early morning.
  w.earlyMorningSunLight = sunColour(1.f, 0.70f, 0.52f);
  w.earlyMorningSunAngles = vec3(9.f, 251.f, 0.f);
  w.earlyMorningAmb = Color(0.34f, 0.32f, 0.40f);
  w.earlyMorningExposure = 1.f + env.exposure;
  w.earlyMorningTint = Color(1.f, 0.9f, 0.88f);
  w.earlyMorningFog = Color(0.86f, 0.72f, 0.70f) * h;
  w.earlyMorningSkyBox =
      skyMaterial("EarlyMorningSky",
                  {Color(0.36f, 0.48f, 0.78f), Color(1.f, 0.74f, 0.64f), Color(0.45f, 0.4f, 0.44f), 0.f,
                   0.42f, Color(1.f, 0.8f, 0.72f), Color(0.56f, 0.5f, 0.64f)},
                  env);
  w.earlyMorningWaterBase = waterMaterial("EarlyMorningWater", 0.14f, 0.7f);
  const WaterLook earlyWater{Color(0.9f, 0.82f, 0.95f), Color(0.05f, 0.02f, 0.05f),
                             Color(0.92f, 0.72f, 0.68f)};
  w.earlyMorningWaterColor = waterOf(env, earlyWater);
  w.earlyMorningWaterReflectionColor = earlyWater.reflection;

  // Morning, and the same sky overcast for the morning rain.
  w.morningSunLight = sunColour(1.08f, 1.02f, 0.92f);
  w.morningSunAngles = vec3(50.f, 30.f, 0.f);
  w.morningAmb = Color(0.42f, 0.46f, 0.52f);
  w.morningExposure = 1.12f + env.exposure;
  w.morningTint = Color::white;
  w.morningFog = Color(0.72f, 0.84f, 0.94f) * h;
  w.morningSkyBox =
      skyMaterial("MorningSky",
                  {Color(0.2f, 0.46f, 0.92f), Color(0.72f, 0.85f, 0.96f), Color(0.5f, 0.55f, 0.56f), 0.f,
                   0.36f, Color(1.f, 1.f, 1.f), Color(0.7f, 0.77f, 0.87f)},
                  env);
  w.morningWaterBase = waterMaterial("MorningWater", 0.22f, 1.f);
  w.morningWaterColor = env.water;
  w.morningWaterReflectionColor = env.reflection;

  w.morningRainSunLight = sunColour(0.55f, 0.58f, 0.62f);
  w.morningRainSunAngles = vec3(62.f, 10.f, 0.f);
  w.morningRainAmb = Color(0.40f, 0.43f, 0.47f);
  w.morningRainExposure = 0.62f + env.exposure;
  w.morningRainTint = Color(0.78f, 0.76f, 0.74f);
  w.morningRainFog = Color(0.46f, 0.50f, 0.55f) * h;
  const WaterLook rainWater{Color(0.55f, 0.6f, 0.62f), Color(0.06f, 0.07f, 0.08f),
                            Color(0.42f, 0.46f, 0.52f)};
  w.morningRainWaterColor = waterOf(env, rainWater);
  w.morningRainWaterReflection = rainWater.reflection;

  // Evening.
  w.eveningSunLight = sunColour(1.15f, 0.56f, 0.28f);
  w.eveningSunAngles = vec3(6.f, 222.f, 0.f);
  w.eveningAmb = Color(0.38f, 0.29f, 0.35f);
  w.eveningExpoure = 1.f + env.exposure;
  w.eveningTint = Color(1.f, 0.94f, 0.9f);
  w.eveningFog = Color(0.82f, 0.52f, 0.42f) * h;
  w.eveningSkyBox = skyMaterial("EveningSky",
                                {Color(0.2f, 0.18f, 0.44f), Color(1.f, 0.55f, 0.3f), Color(0.3f, 0.2f, 0.22f),
                                 0.f, 0.6f, Color(1.35f, 0.9f, 0.6f), Color(0.22f, 0.12f, 0.25f)},
                                env);
  w.eveningWaterBase = waterMaterial("EveningWater", 0.18f, 0.8f);
  const WaterLook eveningWater{Color(0.6f, 0.45f, 0.55f), Color(0.1f, 0.04f, 0.06f),
                               Color(0.95f, 0.55f, 0.4f)};
  w.eveningWaterColor = waterOf(env, eveningWater);
  w.eveningWaterReflectionColor = eveningWater.reflection;

  // Night, also under the night rain.
  w.nightSunLight = sunColour(0.42f, 0.52f, 0.78f);
  w.nightSunAngles = vec3(8.f, 241.f, 0.f);
  w.nightAmb = Color(0.33f, 0.37f, 0.54f);  // a moonlit blue: a shark's back still shows
  w.nightExposure = 1.f + env.exposure;
  w.nightTint = Color(0.85f, 0.9f, 1.f);
  w.nightFog = Color(0.05f, 0.08f, 0.15f);
  w.nightSkyBox =
      skyMaterial("NightSky",
                  {Color(0.012f, 0.025f, 0.09f), Color(0.08f, 0.12f, 0.24f), Color(0.02f, 0.03f, 0.06f), 1.f,
                   0.32f, Color(0.2f, 0.24f, 0.36f), Color(0.05f, 0.07f, 0.13f)},
                  env);
  w.nightWaterBase = waterMaterial("NightWater", 0.2f, 0.9f);
  const WaterLook nightWater{Color(0.16f, 0.18f, 0.26f), Color(0.f, 0.004f, 0.018f),
                             Color(0.045f, 0.065f, 0.13f)};
  w.nightWaterColor = waterOf(env, nightWater);
  w.nightWaterReflectionColor = nightWater.reflection;
}

namespace {

// --- effects that ride with the boat ------------------------------------------------------

eng::ParticleSystem* addEmitter(GameObject* parent, const char* name, eng::ParticleKind kind, vec3 at) {
  auto* o = GameObject::create(name, parent);
  o->transform().localPosition = at;
  auto* ps = o->addComponent<eng::ParticleSystem>(kind);
  ps->playOnAwake = true;
  return ps;
}

// Three showers over the view ahead of the boat and a low cloud deck over the sea.
GameObject* addRain(GameObject* boat) {
  auto* rain = GameObject::create("Rain", boat, false);
  const vec3 places[] = {{0.f, 16.f, 6.f}, {-12.f, 16.f, 22.f}, {12.f, 16.f, 22.f}};
  for (const vec3& p : places) {
    auto* ps = addEmitter(rain, "Shower", eng::ParticleKind::Rain, p);
    ps->area = vec3(22.f, 2.f, 18.f);
    ps->emissionRate = 185.f;
    ps->startLifetime = 1.f;
    ps->startSpeed = 20.f;
    ps->startSize = 0.06f;
    ps->direction = vec3(0.12f, -1.f, 0.05f);
    ps->startColor = Color(0.72f, 0.78f, 0.88f, 0.5f);
  }
  // Seen from below: its faces point down, out of the sun, so the ambient light alone
  // shades it (grey by day, near black at night) and the fog blends its rim into the haze.
  auto deck = eng::MeshBuilder()
                  .cylinder(900.f, 2.f, 24, glm::mat4(1.f), Color(1.25f, 1.27f, 1.32f))
                  .build("CloudDeck");
  auto* clouds = Models::addModel(rain, "CloudDeck", deck);
  clouds->transform().localPosition = vec3(0.f, 55.f, 0.f);
  return rain;
}

GameObject* addSnow(GameObject* boat) {
  auto* snow = GameObject::create("Snow", boat, false);
  const vec3 places[] = {{-10.f, 12.f, 2.f}, {10.f, 12.f, 2.f}, {-12.f, 12.f, 20.f}, {12.f, 12.f, 20.f}};
  for (const vec3& p : places) {
    auto* ps = addEmitter(snow, "Flurry", eng::ParticleKind::Snow, p);
    ps->area = vec3(22.f, 6.f, 18.f);
    ps->emissionRate = 34.f;
    ps->startLifetime = 7.5f;
    ps->startSpeed = 1.8f;
    ps->startSize = 0.17f;
    ps->spread = 0.25f;
  }
  return snow;
}

// The flash high in the clouds ahead; the renderer also brightens the whole frame by it.
GameObject* addLightning(GameObject* boat) {
  auto* lightning = GameObject::create("Lightning", boat, false);
  auto* ps = addEmitter(lightning, "Flash", eng::ParticleKind::LightningFlash, vec3(-60.f, 110.f, 380.f));
  ps->startSize = 240.f;
  ps->startLifetime = 0.45f;
  ps->startColor = Color(0.88f, 0.92f, 1.f, 0.75f);
  return lightning;
}

// A sky camera under the boat camera: it draws only the sky, and the boat camera draws the
// world over it.
GameObject* addSkyCamera(GameObject* boat) {
  GameObject* boatCamera = boat->find("BoatCamera");
  if (!boatCamera) return nullptr;
  auto* sky = GameObject::create("BoatSkyCamera", boatCamera);
  auto* cam = sky->addComponent<eng::Camera>();
  auto* main = boatCamera->getComponent<eng::Camera>();
  cam->fieldOfView = main ? main->fieldOfView : 60.f;
  cam->farClipPlane = main ? main->farClipPlane : 1500.f;
  cam->depth = (main ? main->depth : 0.f) - 1.f;
  cam->cullingMask = 0;
  sky->addComponent<eng::Skybox>()->material = eng::RenderSettings::skybox;
  // The sky camera has just cleared colour and depth and drawn nothing but the sky, so the
  // boat camera clears nothing and draws the world straight over it.
  if (main) main->clearFlags = eng::ClearFlags::Nothing;
  return sky;
}

eng::AudioSource* addSource(GameObject* parent, const char* name, bool loop) {
  auto* s = GameObject::create(name, parent)->addComponent<eng::AudioSource>();
  s->loop = loop;
  return s;
}

// Gives the renderers under `roots` (not those under `except`) that share the look of the
// first of them one material of their own, a copy of that look, so the weather's shader
// swaps touch only them (parts with a look of their own, a blued barrel, keep it).
std::shared_ptr<eng::Material> ownMaterial(std::initializer_list<GameObject*> roots, GameObject* except,
                                           const char* name) {
  std::vector<eng::MeshRenderer*> renderers, skipped;
  for (GameObject* o : roots)
    if (o) o->getComponentsInChildren(renderers, true);
  if (except) except->getComponentsInChildren(skipped, true);
  std::erase_if(renderers, [&](eng::MeshRenderer* r) {
    return std::find(skipped.begin(), skipped.end(), r) != skipped.end();
  });
  const std::shared_ptr<eng::Material> first =
      renderers.empty() ? nullptr : renderers.front()->sharedMaterial();
  auto m = std::make_shared<eng::Material>(first ? *first : *Models::lit());
  m->name = name;
  for (eng::MeshRenderer* r : renderers)
    if (r->sharedMaterial() == first) r->setSharedMaterial(m);
  return m;
}

}  // namespace

void buildGameplayWeather(int environment, const EnvironmentScenery& scenery,
                          const GameplayPlayerParts& player, WeatherManager& weather) {
  setClimateLooks(weather, environment);
  if (scenery.sun) {
    scenery.sun->color = scenery.sun->color * (scenery.sun->intensity / kSunRest);
    scenery.sun->color.a = 1.f;
    scenery.sun->intensity = kSunRest;
    weather.sun = scenery.sun;
  }
  if (scenery.water) {
    auto* r = scenery.water->getComponent<eng::MeshRenderer>();
    weather.waterBase = r;
    weather.water = {eng::Ref<eng::MeshRenderer>(r)};
  }
  if (GameObject* boat = player.boat) {
    GameObject* rain = addRain(boat);
    GameObject* snow = addSnow(boat);
    rain->addComponent<WeatherRidesWithView>();
    snow->addComponent<WeatherRidesWithView>();
    weather.rain = rain;
    weather.snow = snow;
    weather.lightning = addLightning(boat);
    weather.boatSkyBoxCamerera = addSkyCamera(boat);
    weather.boatMateril = ownMaterial({boat->find("Hull")}, nullptr, "Boat");
  }
  // The hero on the boat and in the sniper view; the held weapon: the spear or arrow in the
  // hand, else the rifle.
  if (PlayerController* pc = player.hero) {
    eng::GameObject* stick = pc->heroStick.get();
    if (!stick)
      if (auto* gun = player.gun ? player.gun->getComponent<eng::Gun>() : nullptr) stick = gun->model.get();
    weather.playerMaterial = ownMaterial({pc->actionHero.get(), pc->hero.get()}, stick, "Player");
    weather.stickMaterial = ownMaterial({stick}, nullptr, "Stick");
  }
  weather.thunderSound = Sounds::thunder();
  weather.rainBg = Sounds::rain();
  if (SoundManager* sm = player.sounds) {
    auto* thunder = addSource(sm->gameObject(), "WeatherAudio", false);
    auto* rain = addSource(sm->gameObject(), "WeatherBackgroundAudio", true);
    weather.weatherSoundSource = thunder;
    weather.weatherBackground = rain;
    // The sound switch and the pause govern them with the scene's other sources.
    sm->gameAudioSources.emplace_back(thunder);
    sm->gameAudioSources.emplace_back(rain);
  }
}
