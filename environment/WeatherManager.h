#pragma once
// The level's weather: time of day, sky, fog, light, water and rain or snow. The gameplay
// data facade hands it the level's effect code once the level is read, and the weather is
// set once for the level; only the thunderstorms of rainy weather come and go.
//
// Effect codes: 0 early morning, 1 morning, 2 morning rain, 3 evening, 4 night, 5 night rain.
// Each code picks a climate ("EarlyMorning", "Morning", "MorningRain", "Evening", "Night",
// "NightRain") and a sunlight, water and shader set. In the snow environment ("PLE" 3) snow
// falls instead of rain, and also in dry weather except the evening.
//
// Every colour, exposure, material, sound and object below is a per-scene value (the scene
// builder fills them per environment); this class holds no look of its own.
#include <memory>
#include <string>
#include <vector>

#include "engine/color.h"
#include "engine/scene.h"
#include "engine/sequence.h"

namespace eng {
class AudioSource;
class Light;
class Material;
class MeshRenderer;
struct AudioClip;
}  // namespace eng

class WeatherManager : public eng::Component {
  ENG_COMPONENT(WeatherManager)

 public:
  static inline eng::Ref<WeatherManager> instance;

  // --- sunlight and water per effect ----------------------------------------------------
  eng::Color earlyMorningSunLight, morningSunLight, morningRainSunLight, eveningSunLight, nightSunLight;
  eng::Color earlyMorningWaterColor, earlyMorningWaterReflectionColor;
  eng::Color morningWaterColor, morningWaterReflectionColor;
  eng::Color morningRainWaterColor, morningRainWaterReflection;
  eng::Color eveningWaterColor, eveningWaterReflectionColor;
  eng::Color nightWaterColor, nightWaterReflectionColor;

  // --- sky sets per climate ---------------------------------------------------------------
  std::shared_ptr<eng::Material> earlyMorningSkyBox, morningSkyBox, eveningSkyBox, nightSkyBox;
  std::shared_ptr<eng::Material> earlyMorningWaterBase, morningWaterBase, eveningWaterBase, nightWaterBase;
  eng::Color earlyMorningAmb, morningAmb, morningRainAmb, eveningAmb, nightAmb;
  float earlyMorningExposure = 1.f, morningExposure = 1.f, morningRainExposure = 1.f, eveningExpoure = 1.f,
        nightExposure = 1.f;
  eng::Color earlyMorningTint, morningTint, morningRainTint, eveningTint, nightTint;
  eng::Color earlyMorningFog, morningFog, morningRainFog, eveningFog, nightFog;

  // The sun's place in the sky per climate (Euler degrees). A polish of ours: a low sun in
  // the early morning and evening, the moon high at night. Left as built when all zero.
  glm::vec3 earlyMorningSunAngles{0.f}, morningSunAngles{0.f}, morningRainSunAngles{0.f},
      eveningSunAngles{0.f}, nightSunAngles{0.f};

  // --- scene objects ------------------------------------------------------------------------
  eng::Ref<eng::Light> sun;
  eng::Ref<eng::GameObject> rain, snow;
  std::shared_ptr<eng::AudioClip> thunderSound, rainBg;
  eng::Ref<eng::AudioSource> weatherSoundSource;  // thunder
  eng::Ref<eng::AudioSource> weatherBackground;   // the rain loop
  eng::Ref<eng::GameObject> lightning;
  eng::Ref<eng::MeshRenderer> waterBase;
  std::vector<eng::Ref<eng::MeshRenderer>> water;
  std::shared_ptr<eng::Material> playerMaterial, stickMaterial, boatMateril;
  eng::Ref<eng::GameObject> boatSkyBoxCamerera;

  bool thunder = false;    // a thunder flash sequence is running
  bool startRain = false;  // rainy weather: thunderstorms may come

  // --- lifecycle ------------------------------------------------------------------------
  void awake() override;
  void start() override;
  void update() override;

  // --- weather --------------------------------------------------------------------------
  void initializeEffects(int EffectID);
  void changeClimate(const std::string& option);
  void changeWaterColor(eng::Color base, eng::Color reflection);
  void enableSnow();
  void checkRainAndSnow();
  void playThounderSound();
  void playBg(const std::shared_ptr<eng::AudioClip>& clip);

  // Flashes, counted for the logs and the tests.
  int thunderCount = 0;

 private:
  // --- sequences ------------------------------------------------------------------------
  eng::Sequence thunderFlash();

  void setSunColour(const eng::Color& c, const glm::vec3& angles);
  void setShaders(const char* player, const char* stick, const char* boat);
};
