// The weather manager on a small fixture: each effect code's climate, sun, water and shaders;
// rain and snow by environment; codes outside 0-5; the thunder flash's timings in game time;
// the boat sky camera's turn. Then the real scenes: snow instead of rain in the snow scene,
// and thunder in a long rainy run but none in a dry one.
#include <gtest/gtest.h>

#include <glm/gtc/quaternion.hpp>
#include <string>

#include "data/ConnectDBTest.h"
#include "data/Names.h"
#include "engine/audio.h"
#include "engine/engine.h"
#include "engine/random.h"
#include "engine/render.h"
#include "engine/settings.h"
#include "engine/time.h"
#include "environment/WeatherManager.h"
#include "tests/play_support.h"

namespace {

using eng::Color;

// Every value of the manager distinct, so a test can tell which one was used.
Color tag(int n) { return Color(0.01f * static_cast<float>(n), 0.5f, 1.f - 0.01f * static_cast<float>(n)); }

// Builds one manager with all the parts these tests read. Some tests call SetUp and TearDown again
// for each case, so both begin with a full reset and can be repeated; the pointers below then
// refer to the newest world.
class Weather : public ::testing::Test {
 protected:
  void SetUp() override {
    eng::Engine::reset();
    eng::Settings::reset();
    eng::World::get().beginBatch();
    auto* o = eng::GameObject::create("Weather");
    w = o->addComponent<WeatherManager>();
    // The counter gives the thirty colours the tags 1 to 30: the first is (0.01, 0.5, 0.99), the
    // last (0.30, 0.5, 0.70). A colour taken from the wrong field therefore fails the comparison.
    int n = 0;
    for (Color* c : {&w->earlyMorningSunLight,
                     &w->morningSunLight,
                     &w->morningRainSunLight,
                     &w->eveningSunLight,
                     &w->nightSunLight,
                     &w->earlyMorningWaterColor,
                     &w->earlyMorningWaterReflectionColor,
                     &w->morningWaterColor,
                     &w->morningWaterReflectionColor,
                     &w->morningRainWaterColor,
                     &w->morningRainWaterReflection,
                     &w->eveningWaterColor,
                     &w->eveningWaterReflectionColor,
                     &w->nightWaterColor,
                     &w->nightWaterReflectionColor,
                     &w->earlyMorningAmb,
                     &w->morningAmb,
                     &w->morningRainAmb,
                     &w->eveningAmb,
                     &w->nightAmb,
                     &w->earlyMorningTint,
                     &w->morningTint,
                     &w->morningRainTint,
                     &w->eveningTint,
                     &w->nightTint,
                     &w->earlyMorningFog,
                     &w->morningFog,
                     &w->morningRainFog,
                     &w->eveningFog,
                     &w->nightFog})
      *c = tag(++n);
    w->earlyMorningExposure = 0.5f, w->morningExposure = 0.6f, w->morningRainExposure = 0.7f;
    w->eveningExpoure = 0.8f, w->nightExposure = 0.9f;
    // Every sky is a separate material, so comparing pointers shows which one was chosen even
    // though they all use the same shader.
    for (auto* sky : {&w->earlyMorningSkyBox, &w->morningSkyBox, &w->eveningSkyBox, &w->nightSkyBox})
      *sky = std::make_shared<eng::Material>("Skybox");
    for (auto* base :
         {&w->earlyMorningWaterBase, &w->morningWaterBase, &w->eveningWaterBase, &w->nightWaterBase})
      *base = std::make_shared<eng::Material>("Water");

    sun = eng::GameObject::create("Sun")->addComponent<eng::Light>();
    // This is the resting brightness that the thunder test expects between flashes.
    sun->intensity = 2.f;
    w->sun = sun;
    // The water starts with a material that is none of the climates' own, so the tests can tell
    // whether it was replaced.
    built = std::make_shared<eng::Material>("Water", "Built");
    built->setColor("_BaseColor", Color(0.1f, 0.2f, 0.3f));
    auto* sea = eng::GameObject::create("Water")->addComponent<eng::MeshRenderer>();
    sea->setSharedMaterial(built);
    w->waterBase = sea;
    // The same renderer is both the base surface and the only entry in the list, so what the
    // manager does to either shows on this one object.
    w->water = {eng::Ref<eng::MeshRenderer>(sea)};
    // Rain, snow and lightning start switched off, so finding one active means that the manager
    // switched it on.
    rain = eng::GameObject::create("Rain", nullptr, false);
    snow = eng::GameObject::create("Snow", nullptr, false);
    lightning = eng::GameObject::create("Lightning", nullptr, false);
    w->rain = rain, w->snow = snow, w->lightning = lightning;
    // Thunder and the rain loop get a source each, so a test can ask whether one plays without
    // hearing the other.
    auto* sounds = eng::GameObject::create("Sounds");
    thunderSource = eng::GameObject::create("Thunder", sounds)->addComponent<eng::AudioSource>();
    rainSource = eng::GameObject::create("RainLoop", sounds)->addComponent<eng::AudioSource>();
    w->weatherSoundSource = thunderSource;
    w->weatherBackground = rainSource;
    w->thunderSound = eng::Synth::clip("thunder", eng::Synth::noise(2.f));
    w->rainBg = eng::Synth::clip("rain", eng::Synth::noise(1.f));
    skyCam = eng::GameObject::create("SkyCamera");
    skyCam->addComponent<eng::Camera>();
    skyCam->addComponent<eng::Skybox>();
    w->boatSkyBoxCamerera = skyCam;
    w->playerMaterial = std::make_shared<eng::Material>("Specular");
    w->stickMaterial = std::make_shared<eng::Material>("Specular");
    w->boatMateril = std::make_shared<eng::Material>("Unlit");
    eng::World::get().endBatch();
    // This frame runs the manager's start step. No effect code has been applied yet; each test
    // does that itself.
    eng::Engine::frames(1);
  }
  void TearDown() override {
    eng::Engine::reset();
    eng::Settings::reset();
  }
  // The colours are read through `material()`, the renderer's own copy, since that is where the
  // manager writes them after the climate's material is put on.
  Color waterBase() const { return w->waterBase->material()->getColor("_BaseColor"); }
  Color waterReflection() const { return w->waterBase->material()->getColor("_ReflectionColor"); }

  WeatherManager* w = nullptr;
  eng::Light* sun = nullptr;
  std::shared_ptr<eng::Material> built;
  eng::GameObject *rain = nullptr, *snow = nullptr, *lightning = nullptr, *skyCam = nullptr;
  eng::AudioSource *thunderSource = nullptr, *rainSource = nullptr;
};

TEST_F(Weather, EachEffectCodeSetsItsClimateSunWaterAndShaders) {
  using M = std::shared_ptr<eng::Material> WeatherManager::*;
  using C = Color WeatherManager::*;
  // The fields are pointers to members, not values, because the manager is built anew for every
  // case. `w->*c.sky` then reads the field from the current one.
  struct Case {
    int code;
    M sky;
    M waterBase;
    C ambient, fog, tint, sunLight, water, reflection;
    float exposure, fogDensity;
    const char *player, *stick, *boat;
    bool rains;
  };
  using W = WeatherManager;
  // Rain has no sky or water base of its own: code 2 borrows those of code 1 but has its own
  // colours and exposure, while code 5 equals code 4 in everything except the shaders and the
  // rain.
  const Case cases[] = {
      {0, &W::earlyMorningSkyBox, &W::earlyMorningWaterBase, &W::earlyMorningAmb, &W::earlyMorningFog,
       &W::earlyMorningTint, &W::earlyMorningSunLight, &W::earlyMorningWaterColor,
       &W::earlyMorningWaterReflectionColor, 0.5f, 0.002f, "Mobile/Bumped Diffuse", "Mobile/Bumped Diffuse",
       "Mobile/Bumped Specular", false},
      {1, &W::morningSkyBox, &W::morningWaterBase, &W::morningAmb, &W::morningFog, &W::morningTint,
       &W::morningSunLight, &W::morningWaterColor, &W::morningWaterReflectionColor, 0.6f, 0.0015f,
       "Mobile/Bumped Diffuse", "Mobile/Bumped Diffuse", "Mobile/Bumped Specular", false},
      {2, &W::morningSkyBox, &W::morningWaterBase, &W::morningRainAmb, &W::morningRainFog,
       &W::morningRainTint, &W::morningRainSunLight, &W::morningRainWaterColor,
       &W::morningRainWaterReflection, 0.7f, 0.0015f, "Standard", "Standard", "Standard", true},
      {3, &W::eveningSkyBox, &W::eveningWaterBase, &W::eveningAmb, &W::eveningFog, &W::eveningTint,
       &W::eveningSunLight, &W::eveningWaterColor, &W::eveningWaterReflectionColor, 0.8f, 0.0015f,
       "Mobile/Bumped Diffuse", "Specular", "Unlit", false},
      {4, &W::nightSkyBox, &W::nightWaterBase, &W::nightAmb, &W::nightFog, &W::nightTint, &W::nightSunLight,
       &W::nightWaterColor, &W::nightWaterReflectionColor, 0.9f, 0.002f, "Specular", "Specular", "Unlit",
       false},
      {5, &W::nightSkyBox, &W::nightWaterBase, &W::nightAmb, &W::nightFog, &W::nightTint, &W::nightSunLight,
       &W::nightWaterColor, &W::nightWaterReflectionColor, 0.9f, 0.002f, "Standard", "Standard", "Standard",
       true},
  };
  for (const Case& c : cases) {
    // A fresh world is needed for each code. Codes 1 and 2 write different exposures into the same
    // morning sky, and a rain object switched on by code 2 would still be on for code 3.
    SetUp();
    SCOPED_TRACE("effect " + std::to_string(c.code));
    w->initializeEffects(c.code);
    const std::shared_ptr<eng::Material>& sky = w->*c.sky;
    // The same sky must reach two places, the scene's settings and the boat sky camera's own
    // skybox, or the two views would disagree.
    EXPECT_EQ(eng::RenderSettings::skybox, sky);
    EXPECT_EQ(skyCam->getComponent<eng::Skybox>()->material, sky);
    EXPECT_EQ(eng::RenderSettings::ambientLight, w->*c.ambient);
    EXPECT_EQ(eng::RenderSettings::fogColor, w->*c.fog);
    EXPECT_FLOAT_EQ(eng::RenderSettings::fogDensity, c.fogDensity);
    EXPECT_FLOAT_EQ(sky->getFloat("_Exposure"), c.exposure);
    EXPECT_EQ(sky->getColor("_Tint"), w->*c.tint);
    EXPECT_EQ(sun->color, w->*c.sunLight);
    // The base surface took the climate's material, then its own copy got the colours.
    EXPECT_EQ(w->waterBase->sharedMaterials().size(), 1u);
    EXPECT_EQ(waterBase(), w->*c.water);
    EXPECT_EQ(waterReflection(), w->*c.reflection);
    EXPECT_EQ(w->waterBase->material()->shader(), "Water");
    EXPECT_EQ(w->playerMaterial->shader(), c.player);
    EXPECT_EQ(w->stickMaterial->shader(), c.stick);
    EXPECT_EQ(w->boatMateril->shader(), c.boat);
    // Three separate things are checked: the flag that lets storms come, the rain object and the
    // rain sound. They agree here, but in the snow environment the flag can be set without the
    // other two.
    EXPECT_EQ(w->startRain, c.rains);
    EXPECT_EQ(rain->activeSelf(), c.rains);
    EXPECT_EQ(rainSource->isPlaying(), c.rains);
    EXPECT_FALSE(snow->activeSelf());
    TearDown();
  }
}

TEST_F(Weather, SnowEnvironmentSnowsInsteadOfRainingAndNeverInTheEvening) {
  for (int code = 0; code < 6; ++code) {
    SetUp();
    // The setting must come after SetUp, which clears all settings, and before the effects are
    // chosen, which is when it matters.
    eng::Settings::setInt("PLE", 3);
    SCOPED_TRACE("effect " + std::to_string(code));
    w->initializeEffects(code);
    // Code 3, the evening, is the one exception. Every other code snows, the dry ones included.
    EXPECT_EQ(snow->activeSelf(), code != 3);
    EXPECT_FALSE(rain->activeSelf());
    EXPECT_FALSE(rainSource->isPlaying());
    // Storms still come in the snow.
    EXPECT_EQ(w->startRain, code == 2 || code == 5);
    TearDown();
  }
}

TEST_F(Weather, CodeOutsideTheSixLeavesTheSceneAsBuilt) {
  // The sky, colours and fog density set here are unlike any the manager holds or applies, so a
  // change by it would show. The density of 0.004, for instance, differs from both 0.002 and
  // 0.0015.
  auto builtSky = std::make_shared<eng::Material>("Skybox");
  eng::RenderSettings::skybox = builtSky;
  eng::RenderSettings::ambientLight = Color(0.3f, 0.3f, 0.3f);
  eng::RenderSettings::fogDensity = 0.004f;
  sun->color = Color(0.9f, 0.8f, 0.7f);
  const glm::quat camTurn = skyCam->transform().rotation();
  // -1 and 6 are the nearest codes outside the range on either side, and 99 is far beyond it.
  for (int code : {-1, 6, 99}) {
    w->initializeEffects(code);
    EXPECT_EQ(eng::RenderSettings::skybox, builtSky);
    EXPECT_EQ(eng::RenderSettings::ambientLight, Color(0.3f, 0.3f, 0.3f));
    EXPECT_FLOAT_EQ(eng::RenderSettings::fogDensity, 0.004f);
    EXPECT_EQ(sun->color, Color(0.9f, 0.8f, 0.7f));
    // This compares the shared material by pointer, so even swapping in another material with the
    // same colours would fail.
    EXPECT_EQ(w->waterBase->sharedMaterial(), built);
    EXPECT_EQ(w->playerMaterial->shader(), "Specular");
    EXPECT_FALSE(w->startRain);
    EXPECT_FALSE(rain->activeSelf() || snow->activeSelf());
    EXPECT_EQ(skyCam->transform().rotation(), camTurn);
  }
  // With `startRain` left false no storm may come, however long the scene runs.
  eng::Engine::frames(3000);
  EXPECT_EQ(w->thunderCount, 0);
}

TEST_F(Weather, FogIsSwitchedOnAtStart) {
  // The fixture's first frame ran the start step on a fresh scene, where fog is off.
  EXPECT_TRUE(eng::RenderSettings::fog);
}

TEST_F(Weather, EachClimateTurnsTheBoatSkyCameraTwoDegreesMore) {
  const glm::vec3 before = skyCam->transform().forward();
  // Three of the four names are climates, so the expected turn is 3 times 2, or 6 degrees. If the
  // unknown name turned the camera as well, it would be 8.
  const char* names[] = {"Morning", "Night", "NotAClimate", "Evening"};
  for (const char* n : names) w->changeClimate(n);
  const glm::vec3 after = skyCam->transform().forward();
  // Rounding can push the dot product of two unit vectors slightly above 1, where acos gives NaN,
  // so it is clamped first.
  const float degrees = glm::degrees(std::acos(glm::clamp(glm::dot(before, after), -1.f, 1.f)));
  EXPECT_NEAR(degrees, 6.f, 0.05f);
  EXPECT_LT(after.y, before.y);  // about its own x axis: the view pitches down
}

// Steps frames until the storm flashes; returns false if none came.
bool untilThunder(WeatherManager& w, int maxFrames) {
  // The flag is tested before each step, so the loop stops right after the frame on which the
  // flash began. The caller can then take the current time as the flash's start.
  for (int i = 0; i < maxFrames && !w.thunder; ++i) eng::Engine::frame();
  return w.thunder;
}

TEST_F(Weather, ThunderFlickersTheSunOnGameTimeAndNeverOverlaps) {
  // A fixed seed makes the wait for the first storm the same in every run.
  eng::Random::seed(11);
  w->initializeEffects(2);
  ASSERT_TRUE(untilThunder(*w, 20000));
  EXPECT_TRUE(lightning->activeSelf());
  EXPECT_TRUE(thunderSource->isPlaying());
  EXPECT_EQ(thunderSource->clip, w->thunderSound);
  EXPECT_EQ(w->thunderCount, 1);
  w->startRain = false;  // no further storms: this one's timings alone
  const double t0 = eng::Time::time();
  // Sun intensity over the flash, sampled at these game-time offsets.
  struct Sample {
    double at;
    float intensity;
    bool thunder, lightning;
  };
  // The samples lie between the changes, not on them, so the length of a frame does not matter.
  // The sun goes 2, 8, 2, 8, 2; `thunder` ends between 0.65 and 0.75, while the lightning object
  // stays on until somewhere between 3.6 and 3.8.
  const Sample samples[] = {{0.25, 2.f, true, true}, {0.35, 8.f, true, true},  {0.45, 2.f, true, true},
                            {0.65, 8.f, true, true}, {0.75, 2.f, false, true}, {3.6, 2.f, false, true},
                            {3.8, 2.f, false, false}};
  // The game stops for a second in the middle: nothing moves on.
  bool paused = false;
  double pausedFor = 0;
  for (const Sample& s : samples) {
    // The small margin keeps a rounding error in the summed frame times from costing one frame
    // more than intended.
    while (eng::Time::time() - t0 < s.at - 1e-6) {
      // The pause falls once, at the first step at or after 0.5, between the samples at 0.45 and
      // 0.65. A flicker timed by the real clock would have finished during it, and the 0.65 sample
      // would find 2 in place of 8.
      if (!paused && eng::Time::time() - t0 >= 0.5) {
        paused = true;
        eng::Time::setTimeScale(0.f);
        const float before = sun->intensity;
        // Game time stands still at scale 0, so the second has to be measured on the unscaled
        // clock; a loop on game time would not end.
        const double real = eng::Time::unscaledTime();
        while (eng::Time::unscaledTime() - real < 1.0) eng::Engine::frame();
        pausedFor = eng::Time::unscaledTime() - real;
        EXPECT_EQ(sun->intensity, before);
        eng::Time::setTimeScale(1.f);
      }
      eng::Engine::frame();
    }
    SCOPED_TRACE("at " + std::to_string(s.at));
    EXPECT_EQ(sun->intensity, s.intensity);
    EXPECT_EQ(w->thunder, s.thunder);
    // A further flash would switch the lightning object on again, so its state is judged only
    // while the first flash is the latest one.
    if (w->thunderCount == 1) {
      EXPECT_EQ(lightning->activeSelf(), s.lightning);
    }
  }
  // This proves that the pause branch was really taken; otherwise the samples would say nothing
  // about stopped time.
  EXPECT_GE(pausedFor, 1.0);

  // A long stormy spell: a flash starts only when none runs, so every flash counted is a
  // frame where `thunder` rose.
  w->startRain = true;
  int rises = 0;
  // The flag's current state is the starting point, so a flash already running would not be
  // counted as a rise.
  bool was = w->thunder;
  const int before = w->thunderCount;
  for (int i = 0; i < 36000; ++i) {
    eng::Engine::frame();
    // Only a change from false to true adds one. A flash started while another is running would
    // raise the manager's count without a rise here, and the two totals would part.
    rises += w->thunder && !was;
    was = w->thunder;
  }
  // Without a minimum, the equality below would also hold for a run with no storms at all, as 0
  // equals 0.
  EXPECT_GE(rises, 10);
  EXPECT_EQ(w->thunderCount - before, rises);
}

TEST_F(Weather, ThunderDoesNotCutOffThunderStillRolling) {
  w->initializeEffects(5);
  thunderSource->clip = w->thunderSound;
  thunderSource->play();
  // Playback is moved away from the start so that a restart shows: it would put the position back
  // to 0. No frame runs between here and the check, so 1 is expected almost exactly.
  thunderSource->setTime(1.f);
  w->playThounderSound();
  EXPECT_NEAR(thunderSource->time(), 1.f, 1e-3f);
}

// --- the real scenes ---------------------------------------------------------------------------

using playtest::PlayScene;

TEST_F(PlayScene, RainyLevelInTheSnowSceneSnowsWithStormsButNoRain) {
  for (int level : {5, 11}) {  // morning rain, night rain
    SCOPED_TRACE("level " + std::to_string(level));
    ConnectDBTest::disconnect();
    // The snow environment is set before the level starts, so that the manager finds it when it
    // chooses its effects.
    eng::Settings::setInt("PLE", 3);
    start("UPDATE CurrentTable SET Scene = 3, Level = " + std::to_string(level) + ";", 3, 1, 9);
    // The manager is looked up again after each start, as a reference kept from the previous level
    // would belong to a scene that is gone.
    WeatherManager& w = *WeatherManager::instance;
    // `activeInHierarchy` also takes the parents into account, so this checks that the snow is
    // really present in the scene and not just switched on under a disabled parent.
    EXPECT_TRUE(w.snow->activeInHierarchy());
    EXPECT_FALSE(w.rain->activeInHierarchy());
    EXPECT_FALSE(w.weatherBackground->isPlaying());
    EXPECT_TRUE(w.startRain);
  }
}

TEST_F(PlayScene, TheWeatherSwapsTheShadersOfTheHeroTheHeldWeaponAndTheBoatOnly) {
  prepareWorking("UPDATE LevelTable SET Effects = 0 WHERE Level = 1;");  // early morning
  eng::Settings::setInt("Help", 1);
  for (int index : {1, 4, 7}) {  // rifle, spear, bow
    SCOPED_TRACE("scene " + std::to_string(index));
    // Indices 1, 4 and 7 map to scenes 1, 2 and 3: for 7, (7 - 1) / 3 + 1 is 3. The setting has to
    // agree with the scene loaded below.
    eng::Settings::setInt(keys::scene, (index - 1) / 3 + 1);
    loadScene(index);
    WeatherManager& w = *WeatherManager::instance;
    std::vector<eng::MeshRenderer*> all;
    eng::World::get().findObjectsOfType(all);
    int player = 0, stick = 0, boat = 0;
    // Renderers are matched by material pointer, each match adding one. This shows that the
    // materials whose shaders are swapped are the ones in use, since a swap on an unused material
    // would change nothing on screen.
    for (eng::MeshRenderer* r : all) {
      player += r->sharedMaterial() == w.playerMaterial;
      stick += r->sharedMaterial() == w.stickMaterial;
      boat += r->sharedMaterial() == w.boatMateril;
    }
    EXPECT_GE(player, 1);
    EXPECT_GE(stick, 1);
    EXPECT_EQ(boat, 1);
    EXPECT_EQ(w.playerMaterial->shader(), "Mobile/Bumped Diffuse");
    EXPECT_EQ(w.stickMaterial->shader(), "Mobile/Bumped Diffuse");
    EXPECT_EQ(w.boatMateril->shader(), "Mobile/Bumped Specular");
    // The scenery and the rest of the lit world keep theirs.
    eng::GameObject* rock = eng::World::get().find("EnvironmentRoot/Rock");
    ASSERT_NE(rock, nullptr);
    const auto& rockMaterial = rock->getComponent<eng::MeshRenderer>()->sharedMaterial();
    EXPECT_NE(rockMaterial, w.playerMaterial);
    EXPECT_NE(rockMaterial, w.stickMaterial);
    EXPECT_NE(rockMaterial, w.boatMateril);
    EXPECT_EQ(rockMaterial->shader(), "Mobile/Bumped Diffuse");  // the matte look it is built with
  }
}

TEST_F(PlayScene, LongRainyRunThundersForMostSeedsAndADryOneNever) {
  int stormy = 0;
  const int seeds = 5;
  prepareWorking("UPDATE CurrentTable SET Level = 5;");  // morning rain in the mountains
  eng::Settings::setInt(keys::scene, 1);
  eng::Settings::setInt("Help", 1);
  for (int seed = 1; seed <= seeds; ++seed) {
    // Seeding comes before the load, so whatever the scene draws at random while it is being built
    // depends on the seed as well.
    eng::Random::seed(static_cast<uint64_t>(seed));
    loadScene(1);
    // The rain and its sound are checked first, so a run without thunder cannot be blamed on a
    // level that was dry.
    ASSERT_TRUE(WeatherManager::instance->rain->activeInHierarchy());
    ASSERT_TRUE(WeatherManager::instance->weatherBackground->isPlaying());
    frames(3600);
    if (WeatherManager::instance->thunderCount > 0) ++stormy;
  }
  // Storms come by chance, so one of the five seeds may pass without any.
  EXPECT_GE(stormy, 4);
  eng::Random::seed(3);
  // The rainy level was written to the working data, so the connection is closed before the dry
  // level is started.
  ConnectDBTest::disconnect();
  start("UPDATE CurrentTable SET Level = 1;");  // a clear morning
  // The dry run is as long as each rainy one, which makes its count of zero a fair comparison.
  frames(3600);
  EXPECT_EQ(WeatherManager::instance->thunderCount, 0);
  EXPECT_FALSE(WeatherManager::instance->rain->activeInHierarchy());
}

}  // namespace
