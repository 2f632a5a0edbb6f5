/*
 * Turns an effect code into the look of a level, then runs its thunderstorms. `initializeEffects`
 * sets sunlight, water colours and shaders itself and passes a climate name to `changeClimate`,
 * which finds the matching row of a table and applies sky, ambient light, fog and precipitation
 * from it. The rows hold pointers to members, so the values come from the manager at the moment of
 * the change. The rain codes also set `startRain`, which lets `update` draw each frame for a
 * flash; the flash then runs as a sequence over several seconds. Most scene objects may be absent:
 * the step concerned is skipped, often with a warning, and the others still run.
 */
#include "environment/WeatherManager.h"

#include "data/Names.h"
#include "engine/audio.h"
#include "engine/log.h"
#include "engine/random.h"
#include "engine/render.h"
#include "engine/settings.h"
#include "engine/time.h"

using eng::Color;

ENG_DEFINE_COMPONENT(WeatherManager) {
  b.instance(&WeatherManager::instance);
  b.field("thunder", &WeatherManager::thunder);
  b.field("startRain", &WeatherManager::startRain);
  b.field("thunderCount", &WeatherManager::thunderCount);
  b.op("initializeEffects", &WeatherManager::initializeEffects);
  b.op("changeClimate", &WeatherManager::changeClimate);
  b.op("enableSnow", &WeatherManager::enableSnow);
  b.op("checkRainAndSnow", &WeatherManager::checkRainAndSnow);
  b.op("playThounderSound", &WeatherManager::playThounderSound);
}

namespace {
// Draws of its own: the weather never shifts the game's random draws.
eng::RandomStream& draws() {
  static eng::RandomStream stream(0x5745);
  return stream;
}
}  // namespace

namespace {

constexpr const char* kDiffuse = "Mobile/Bumped Diffuse";
constexpr const char* kSpecular = "Mobile/Bumped Specular";
constexpr const char* kStandard = "Standard";

// SnowCheck adds snow in the snow environment and nothing elsewhere; RainOrSnow always brings one
// of the two; None leaves both objects alone, even in the snow environment.
enum class Precipitation { SnowCheck, RainOrSnow, None };

// One row of the sky table: which of the manager's values a climate uses.
struct SkySet {
  const char* name;
  std::shared_ptr<eng::Material> WeatherManager::*sky;
  std::shared_ptr<eng::Material> WeatherManager::*waterBase;
  Color WeatherManager::*ambient;
  float WeatherManager::*exposure;
  Color WeatherManager::*tint;
  float fogDensity;
  Color WeatherManager::*fog;
  Precipitation precipitation;
};

using W = WeatherManager;
// The rain rows share sky material and water base with their dry ones. MorningRain has its own
// ambient light, exposure, tint and fog colour, while NightRain differs from Night only in its
// precipitation.
const SkySet kSkySets[] = {
    {"EarlyMorning", &W::earlyMorningSkyBox, &W::earlyMorningWaterBase, &W::earlyMorningAmb,
     &W::earlyMorningExposure, &W::earlyMorningTint, 0.002f, &W::earlyMorningFog, Precipitation::SnowCheck},
    {"Morning", &W::morningSkyBox, &W::morningWaterBase, &W::morningAmb, &W::morningExposure, &W::morningTint,
     0.0015f, &W::morningFog, Precipitation::SnowCheck},
    {"MorningRain", &W::morningSkyBox, &W::morningWaterBase, &W::morningRainAmb, &W::morningRainExposure,
     &W::morningRainTint, 0.0015f, &W::morningRainFog, Precipitation::RainOrSnow},
    {"Evening", &W::eveningSkyBox, &W::eveningWaterBase, &W::eveningAmb, &W::eveningExpoure, &W::eveningTint,
     0.0015f, &W::eveningFog, Precipitation::None},
    {"Night", &W::nightSkyBox, &W::nightWaterBase, &W::nightAmb, &W::nightExposure, &W::nightTint, 0.002f,
     &W::nightFog, Precipitation::SnowCheck},
    {"NightRain", &W::nightSkyBox, &W::nightWaterBase, &W::nightAmb, &W::nightExposure, &W::nightTint, 0.002f,
     &W::nightFog, Precipitation::RainOrSnow},
};

bool snowEnvironment() { return eng::Settings::getInt(keys::environment, 0) == 3; }

// `what` serves only the warning.
void activate(const eng::Ref<eng::GameObject>& o, bool on, const char* what) {
  if (eng::GameObject* g = o.get())
    g->setActive(on);
  else
    eng::Log::warn(std::string("WeatherManager: no ") + what + " object in the scene");
}

}  // namespace

void WeatherManager::awake() { instance = this; }

void WeatherManager::start() {
  // `changeClimate` sets only the density and colour of the fog, so the fog itself has to be
  // switched on here.
  if (!eng::RenderSettings::fog) eng::RenderSettings::fog = true;
}

void WeatherManager::update() {
  if (!startRain) return;
  // Drawn once a frame: in whole numbers 0 to 4 pass, about one frame in 600, or one flash in ten
  // seconds at 60 frames a second. A hit during a flicker is dropped by the guard in
  // `thunderFlash`.
  if (draws().range(0, 3000) <= 4) startSequence(thunderFlash());
}

// --- effects -------------------------------------------------------------------------------

void WeatherManager::setSunColour(const Color& c, const glm::vec3& angles) {
  eng::Light* s = sun.get();
  if (!s) {
    eng::Log::warn("WeatherManager: no sun to colour");
    return;
  }
  s->color = c;
  // One non-zero component is enough to set all three: (0, 30, 0) also puts x and z at 0.
  if (angles != glm::vec3(0.f)) s->transform().setEulerAngles(angles);
}

void WeatherManager::setShaders(const char* player, const char* stick, const char* boat) {
  // The table points at the manager's own material pointers, so building it copies no ownership. A
  // null shader name means that the material keeps the shader it has.
  const std::pair<const std::shared_ptr<eng::Material>*, const char*> swaps[] = {
      {&playerMaterial, player}, {&stickMaterial, stick}, {&boatMateril, boat}};
  for (const auto& [material, shader] : swaps)
    if (shader && *material) (*material)->setShader(shader);
}

void WeatherManager::initializeEffects(int EffectID) {
  switch (EffectID) {
    case 0:
    case 1: {
      const bool early = EffectID == 0;
      changeClimate(early ? "EarlyMorning" : "Morning");
      setSunColour(early ? earlyMorningSunLight : morningSunLight,
                   early ? earlyMorningSunAngles : morningSunAngles);
      changeWaterColor(early ? earlyMorningWaterColor : morningWaterColor,
                       early ? earlyMorningWaterReflectionColor : morningWaterReflectionColor);
      setShaders(kDiffuse, kDiffuse, kSpecular);
      break;
    }
    case 2:
      startRain = true;
      setSunColour(morningRainSunLight, morningRainSunAngles);
      changeClimate("MorningRain");
      changeWaterColor(morningRainWaterColor, morningRainWaterReflection);
      setShaders(kStandard, kStandard, kStandard);
      break;
    case 3:
      setSunColour(eveningSunLight, eveningSunAngles);
      changeClimate("Evening");
      changeWaterColor(eveningWaterColor, eveningWaterReflectionColor);
      // Evening changes the player's shader only; stick and boat keep theirs.
      setShaders(kDiffuse, nullptr, nullptr);
      break;
    case 4:
      setSunColour(nightSunLight, nightSunAngles);
      changeClimate("Night");
      changeWaterColor(nightWaterColor, nightWaterReflectionColor);
      break;
    case 5:
      startRain = true;
      setSunColour(nightSunLight, nightSunAngles);
      changeClimate("NightRain");
      changeWaterColor(nightWaterColor, nightWaterReflectionColor);
      setShaders(kStandard, kStandard, kStandard);
      break;
    default:
      // Returns before anything is changed, and so skips the closing log line too.
      eng::Log::info("WeatherManager: effect " + std::to_string(EffectID) +
                     " is not 0 to 5; the scene stays as built");
      return;
  }
  eng::Log::info("WeatherManager: effect " + std::to_string(EffectID) + (startRain ? ", thunderstorms" : ""));
}

void WeatherManager::changeClimate(const std::string& option) {
  const SkySet* set = nullptr;
  for (const SkySet& s : kSkySets)
    if (option == s.name) set = &s;
  // An unknown name leaves the whole climate as it was, since nothing has been applied yet.
  if (!set) return;

  // `->` binds tighter than `->*`: the row's member pointer is read first, then applied to this
  // manager.
  const std::shared_ptr<eng::Material>& skyMaterial = this->*set->sky;
  eng::RenderSettings::skybox = skyMaterial;
  eng::RenderSettings::ambientLight = this->*set->ambient;
  if (eng::MeshRenderer* base = waterBase.get())
    base->setSharedMaterial(this->*set->waterBase);
  else
    eng::Log::warn("WeatherManager: no base water surface");
  if (eng::GameObject* cam = boatSkyBoxCamerera.get()) {
    if (auto* box = cam->getComponent<eng::Skybox>()) box->material = skyMaterial;
    // A relative turn: each climate change adds another 2 about x to the camera's rotation.
    cam->transform().rotate(glm::vec3(2.f, 0.f, 0.f));
  }
  if (skyMaterial) {
    // Written at every change because climates share materials: Morning and MorningRain use one
    // sky with different exposure and tint.
    skyMaterial->setFloat("_Exposure", this->*set->exposure);
    skyMaterial->setColor("_Tint", this->*set->tint);
  }
  eng::RenderSettings::fogDensity = set->fogDensity;
  eng::RenderSettings::fogColor = this->*set->fog;
  switch (set->precipitation) {
    case Precipitation::SnowCheck:
      enableSnow();
      break;
    case Precipitation::RainOrSnow:
      checkRainAndSnow();
      break;
    case Precipitation::None:
      break;
  }
}

void WeatherManager::changeWaterColor(Color base, Color reflection) {
  for (const auto& r : water) {
    eng::MeshRenderer* renderer = r.get();
    // An empty entry is passed over and the remaining surfaces are still coloured.
    if (!renderer) continue;
    eng::Material* m = renderer->material();
    m->setColor("_BaseColor", base);
    m->setColor("_ReflectionColor", reflection);
  }
}

// --- rain, snow and thunder -------------------------------------------------------------------

void WeatherManager::enableSnow() {
  if (snowEnvironment()) activate(snow, true, "snow");
}

void WeatherManager::checkRainAndSnow() {
  if (snowEnvironment()) {
    activate(snow, true, "snow");
    // Leaves before the rain sound starts. Code 5 in the snow environment thus gives snow without
    // the rain loop, while `startRain` still allows thunder.
    return;
  }
  activate(rain, true, "rain");
  playBg(rainBg);
}

void WeatherManager::playThounderSound() {
  eng::AudioSource* s = weatherSoundSource.get();
  if (!s) {
    eng::Log::warn("WeatherManager: no source for the thunder");
    return;
  }
  s->clip = thunderSound;
  // Thunder still sounding is not started over, unlike the background sound in `playBg`, which
  // starts at each call.
  if (!s->isPlaying()) s->play();
}

void WeatherManager::playBg(const std::shared_ptr<eng::AudioClip>& clip) {
  eng::AudioSource* s = weatherBackground.get();
  if (!s) {
    eng::Log::warn("WeatherManager: no source for the weather's background sound");
    return;
  }
  s->clip = clip;
  s->play();
}

// A sequence that gives control back at each wait. Counted from its start, the sun brightens at
// 0.3 s, dims at 0.4, brightens at 0.6 and dims at 0.7; the lightning object goes off at 3.7 s.
eng::Sequence WeatherManager::thunderFlash() {
  if (thunder) co_return;
  thunder = true;
  ++thunderCount;
  eng::Log::info("WeatherManager: thunder at " + std::to_string(static_cast<int>(eng::Time::time())) + " s");
  playThounderSound();
  activate(lightning, true, "lightning");
  co_await eng::waitSeconds(0.3f);
  // The sun is tested again after each wait, as it may have gone while the sequence was suspended.
  if (sun) sun->intensity = 8.f;
  co_await eng::waitSeconds(0.1f);
  if (sun) sun->intensity = 2.f;
  co_await eng::waitSeconds(0.2f);
  if (sun) sun->intensity = 8.f;
  co_await eng::waitSeconds(0.1f);
  if (sun) sun->intensity = 2.f;
  // The flag covers the flicker only, not the 3 seconds for which the lightning object stays on.
  thunder = false;
  co_await eng::waitSeconds(3.f);
  activate(lightning, false, "lightning");
}
