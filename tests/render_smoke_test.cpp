// The window front-end under a real X server: it renders the menu and gameplay scenes to PNG
// and checks the pictures for content (not golden pixels). Without a display each test runs
// itself again under xvfb-run; without either it is skipped with a message.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>
#ifdef SH_HAVE_SDL
#include <SDL.h>
#endif

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <glm/gtc/matrix_transform.hpp>
#include <iterator>
#include <string>
#include <vector>

#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wunused-function"
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"
#define STB_IMAGE_IMPLEMENTATION
#define STB_IMAGE_STATIC
#include <stb_image.h>
#pragma GCC diagnostic pop

#include "engine/backend/headless/HeadlessBackend.h"
#include "engine/engine.h"
#include "engine/input.h"
#include "engine/json.h"
#include "engine/mesh.h"
#include "engine/render.h"
#include "engine/scene.h"
#include "engine/settings.h"
#include "engine/ui.h"
#include "environment/WeatherManager.h"
#include "scenes/Environment.h"
#include "scenes/GameplayWeather.h"
#include "scenes/LoadingScreen.h"
#include "scenes/kit/Models.h"
#include "tests/data_support.h"
#ifdef SH_HAVE_SDL
#include "engine/backend/sdl/SdlBackend.h"
#endif

namespace fs = std::filesystem;
using namespace eng;

namespace {

bool haveDisplay() {
  const char* d = std::getenv("DISPLAY");
  return d && *d;
}

bool haveXvfb() { return std::system("command -v xvfb-run >/dev/null 2>&1") == 0; }

std::string shellQuoted(const std::string& s) { return "'" + s + "'"; }

std::string shotDir() {
  fs::path dir = fs::path(SH_BIN_DIR) / ".." / "render-shots";
  fs::create_directories(dir);
  return fs::weakly_canonical(dir).string();
}

// Runs the current test again in this binary under xvfb-run; the outcome there is this
// test's outcome. `xvfb-run -a` takes the first free display number from where it starts
// looking, racily: each run starts from its own number (from the process id), so servers
// started at once by other test runs on the machine do not reach for the same one. The
// render tests of one build take turns (a lock file in the build tree): a software GL
// renderer uses every core, and pictures that depend on frame times get unsteady when
// several compete.
void rerunUnderXvfb() {
  const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
  const std::string filter = std::string(info->test_suite_name()) + "." + info->name();
  const std::string self = fs::read_symlink("/proc/self/exe").string();
  std::string name = filter;
  for (char& c : name)
    if (c == '/') c = '_';
  const std::string log = shotDir() + "/" + name + ".log";
  const int firstDisplay = 100 + static_cast<int>(::getpid() % 20000) * 2;
  const std::string lock = shotDir() + "/xvfb.lock";
  // -o: the X server that xvfb-run starts must not inherit the lock, or one left behind by a
  // killed run would hold it for every later test.
  const std::string cmd = "SDL_VIDEODRIVER=x11 SDL_AUDIODRIVER=dummy flock -o -w 900 " + shellQuoted(lock) +
                          " xvfb-run -a -n " + std::to_string(firstDisplay) + " -s '-screen 0 1280x720x24' " +
                          shellQuoted(self) + " --gtest_filter=" + shellQuoted(filter) + " >" +
                          shellQuoted(log) + " 2>&1";
  EXPECT_EQ(std::system(cmd.c_str()), 0) << "failed under xvfb-run; see " << log;
}

// Without a display: run under xvfb-run, or skip when there is none.
#define NEEDS_DISPLAY()                                                                                  \
  if (!haveDisplay()) {                                                                                  \
    if (!haveXvfb()) GTEST_SKIP() << "no X server (DISPLAY unset) and no xvfb-run: render test skipped"; \
    rerunUnderXvfb();                                                                                    \
    return;                                                                                              \
  }

// An RGB picture read back from a PNG, with the few measures the checks use.
struct Picture {
  int w = 0, h = 0;
  std::vector<unsigned char> px;

  bool load(const std::string& file) {
    int n = 0;
    unsigned char* data = stbi_load(file.c_str(), &w, &h, &n, 3);
    if (!data) return false;
    px.assign(data, data + static_cast<std::size_t>(w) * h * 3);
    stbi_image_free(data);
    return true;
  }
  glm::vec3 at(int x, int y) const {
    const unsigned char* p = &px[(static_cast<std::size_t>(y) * w + x) * 3];
    return glm::vec3(p[0], p[1], p[2]) / 255.f;
  }
  // Mean colour of rows y0..y1 and columns x0..x1 (fractions of the picture, y from the top).
  glm::vec3 mean(float fx0, float fy0, float fx1, float fy1) const {
    glm::vec3 sum(0.f);
    int n = 0;
    for (int y = static_cast<int>(fy0 * h); y < static_cast<int>(fy1 * h); ++y)
      for (int x = static_cast<int>(fx0 * w); x < static_cast<int>(fx1 * w); ++x, ++n) sum += at(x, y);
    return n ? sum / static_cast<float>(n) : sum;
  }
  float lumaSpread() const {
    double s = 0, s2 = 0;
    const std::size_t n = static_cast<std::size_t>(w) * h;
    for (std::size_t i = 0; i < n; ++i) {
      double l = (0.3 * px[i * 3] + 0.59 * px[i * 3 + 1] + 0.11 * px[i * 3 + 2]) / 255.0;
      s += l, s2 += l * l;
    }
    return static_cast<float>(std::sqrt(std::max(0.0, s2 / n - (s / n) * (s / n))));
  }
};

// Mean absolute difference of two pictures inside a pixel box.
float difference(const Picture& a, const Picture& b, int x0, int y0, int x1, int y1) {
  double sum = 0;
  int n = 0;
  for (int y = std::max(y0, 0); y < std::min(y1, a.h); ++y)
    for (int x = std::max(x0, 0); x < std::min(x1, a.w); ++x, ++n) {
      glm::vec3 d = glm::abs(a.at(x, y) - b.at(x, y));
      sum += (d.x + d.y + d.z) / 3.f;
    }
  return n ? static_cast<float>(sum / n) : 0.f;
}

float distance(glm::vec3 a, glm::vec3 b) { return glm::length(a - b); }

// Runs the game binary in the window with the given arguments; true when it wrote `shot`.
bool runGame(const std::string& args, const std::string& shot, const std::string& env = "") {
  fs::remove(shot);
  const std::string dataDir = (fs::temp_directory_path() / "game-data").string();  // this process's own
  fs::create_directories(dataDir);
  const std::string cmd = "SDL_VIDEODRIVER=x11 SDL_AUDIODRIVER=dummy " + env + " " +
                          shellQuoted(std::string(SH_BIN_DIR) + "/sharkhunt") + " --data-dir " +
                          shellQuoted(dataDir) + " --seed 7 " + args + " --screenshot " + shellQuoted(shot) +
                          " >" + shellQuoted(shot + ".log") + " 2>&1";
  return std::system(cmd.c_str()) == 0 && fs::exists(shot);
}

#ifdef SH_HAVE_SDL

// A window backend with the engine around it, reset before and after.
class RenderFixture : public ::testing::Test {
 protected:
  // A camera of the test's three-colour sky, a child of the world camera's object and drawn
  // before it; it draws no meshes.
  static Camera* skyCameraUnder(Camera* world) {
    auto sky = std::make_shared<Material>("Skybox", "TestSky");
    sky->setColor("_SkyTint", Color(0.1f, 0.3f, 0.9f));
    sky->setColor("_HorizonColor", Color(1.f, 0.7f, 0.4f));
    sky->setColor("_GroundColor", Color(0.2f, 0.3f, 0.2f));
    auto* skyObject = GameObject::create("SkyCamera", world->gameObject());
    auto* skyCam = skyObject->addComponent<Camera>();
    skyCam->cullingMask = 0;
    skyCam->depth = world->depth - 1.f;
    skyObject->addComponent<Skybox>()->material = sky;
    return skyCam;
  }
  void SetUp() override {
    if (!haveDisplay()) return;
    Engine::reset();
    std::string error;
    WindowOptions o;
    o.vsync = false;
    o.audio = false;
    auto b = createSdlBackend(o, error);
    ASSERT_TRUE(b) << error;
    Engine::setBackend(std::move(b));
  }
  void TearDown() override {
    if (!haveDisplay()) return;
    Engine::reset();
    RenderSettings::reset();
    Engine::setBackend(std::make_unique<HeadlessBackend>());
  }
  Picture shoot(const std::string& name, int frames = 3) {
    Engine::frames(frames);
    const std::string file = shotDir() + "/" + name + ".png";
    EXPECT_TRUE(Engine::backend()->writeScreenshot(file));
    Picture p;
    EXPECT_TRUE(p.load(file)) << file;
    return p;
  }
  static Camera* camera(glm::vec3 at, glm::vec3 euler, float fov = 60.f) {
    auto* o = GameObject::create("Camera");
    o->tag = "MainCamera";
    o->transform().setPosition(at);
    o->transform().setEulerAngles(euler);
    auto* c = o->addComponent<Camera>();
    c->fieldOfView = fov;
    return c;
  }
  // A heads-up panel at the top left with a figure in it.
  static GameObject* hud() {
    auto* root = GameObject::create("HUD");
    root->addComponent<Canvas>();
    root->addComponent<RectTransform>()->stretch();
    auto* panel = GameObject::create("Lives", root);
    // Pivot at the top left: the panel covers x 170..470, y 60..150 from the top.
    panel->addComponent<RectTransform>()->place({0.f, 1.f}, {170.f, -60.f}, {300.f, 90.f});
    panel->addComponent<Image>()->color = Color(0.05f, 0.08f, 0.12f, 0.85f);
    auto* label = GameObject::create("LivesText", panel);
    label->addComponent<RectTransform>()->stretch();
    auto* t = label->addComponent<Text>();
    t->text = "LIVES 3";
    t->fontSize = 56;
    t->bold = true;
    t->color = Color(1.f, 0.85f, 0.2f);
    return root;
  }
};

// Each environment's gameplay view: sky over water, the boat in front, the HUD on top.
class GameplayLook : public RenderFixture, public ::testing::WithParamInterface<int> {};

TEST_P(GameplayLook, ShowsSkyAboveWaterTheBoatAndTheHud) {
  NEEDS_DISPLAY();
  const int environment = GetParam();
  EnvironmentScenery s = buildEnvironmentScenery(environment);
  ASSERT_TRUE(s.water && s.sun && s.waterMaterial && s.skyMaterial);
  auto* boat = GameObject::create("Boat");
  Models::addBoat(boat);
  Camera* cam = camera(glm::vec3(0.f, 3.5f, -9.f), glm::vec3(8.f, 0.f, 0.f));
  GameObject* ui = hud();

  Picture full = shoot("gameplay-env" + std::to_string(environment));
  ASSERT_EQ(full.w, 1280);
  ASSERT_EQ(full.h, 720);
  EXPECT_GT(full.lumaSpread(), 0.03f) << "the picture is flat";
  const glm::vec3 sky = full.mean(0.3f, 0.02f, 0.7f, 0.15f), water = full.mean(0.0f, 0.85f, 0.3f, 0.98f);
  EXPECT_GT(distance(sky, water), 0.12f) << "sky and water look the same";
  EXPECT_GT(water.z, water.x) << "the water is not blue-green";

  ui->setActive(false);
  Picture noHud = shoot("gameplay-env" + std::to_string(environment) + "-nohud", 1);
  EXPECT_GT(difference(full, noHud, 180, 70, 460, 140), 0.15f) << "the HUD panel is missing";
  EXPECT_LT(difference(full, noHud, 0, 300, 1280, 720), 0.04f) << "the HUD changed the world";

  const glm::vec3 onScreen = cam->worldToScreenPoint(glm::vec3(0.f, 0.5f, 0.f));
  const int bx = static_cast<int>(onScreen.x * 1280.f / UI::canvasSize().x);
  const int by = 720 - static_cast<int>(onScreen.y * 720.f / UI::canvasSize().y);
  boat->setActive(false);
  Picture noBoat = shoot("gameplay-env" + std::to_string(environment) + "-noboat", 1);
  EXPECT_GT(difference(noHud, noBoat, bx - 60, by - 40, bx + 60, by + 40), 0.1f) << "the boat is not visible";
}

INSTANTIATE_TEST_SUITE_P(Environments, GameplayLook, ::testing::Values(1, 2, 3));

// Seen from above on a plain background: each shark kind has its own colour and size; seen
// from below, each has a pale belly under its darker back.
TEST_F(RenderFixture, SharkKindsDifferInColourAndSize) {
  NEEDS_DISPLAY();
  auto* sunObject = GameObject::create("Sun");
  sunObject->transform().setEulerAngles(glm::vec3(60.f, 0.f, 0.f));
  RenderSettings::sun = sunObject->addComponent<Light>();
  RenderSettings::ambientLight = Color(0.5f, 0.5f, 0.5f);
  const Models::SharkKind kinds[3] = {Models::SharkKind::Blue, Models::SharkKind::Black,
                                      Models::SharkKind::White};
  for (int i = 0; i < 3; ++i) {
    auto* root = GameObject::create("Shark");
    root->transform().setPosition(glm::vec3(-8.f + 8.f * i, 0.f, 0.f));
    Models::addShark(root, kinds[i]);
  }
  Camera* cam = camera(glm::vec3(0.f, 30.f, 0.f), glm::vec3(90.f, 0.f, 0.f), 40.f);
  cam->clearFlags = ClearFlags::SolidColor;
  cam->backgroundColor = Color(1.f, 0.f, 1.f);
  // Shark pixels per third of the picture, and their mean colour.
  struct Look {
    int count[3] = {0, 0, 0};
    glm::vec3 colour[3] = {glm::vec3(0.f), glm::vec3(0.f), glm::vec3(0.f)};
  };
  auto measure = [](const Picture& p, bool mirrored) {
    Look l;
    for (int y = 0; y < p.h; ++y)
      for (int x = 0; x < p.w; ++x) {
        glm::vec3 c = p.at(x, y);
        if (distance(c, glm::vec3(1.f, 0.f, 1.f)) < 0.2f) continue;
        int k = std::min(2, x * 3 / p.w);
        if (mirrored) k = 2 - k;
        ++l.count[k];
        l.colour[k] += c;
      }
    for (int k = 0; k < 3; ++k)
      if (l.count[k]) l.colour[k] /= static_cast<float>(l.count[k]);
    return l;
  };
  const Look above = measure(shoot("sharks"), false);
  for (int k = 0; k < 3; ++k) {
    ASSERT_GT(above.count[k], 500) << "shark " << k << " is not drawn";
  }
  EXPECT_LT(above.count[0], above.count[1]) << "the black shark is not larger than the blue one";
  EXPECT_LT(above.count[1], above.count[2]) << "the white shark is not the largest";
  const glm::vec3* colour = above.colour;
  EXPECT_GT(colour[0].z, colour[0].x + 0.15f) << "the blue shark's back is not blue";
  const auto luma = [](glm::vec3 c) { return 0.3f * c.x + 0.59f * c.y + 0.11f * c.z; };
  EXPECT_LT(luma(colour[1]), luma(colour[0])) << "the black shark is not the darkest";
  EXPECT_GT(luma(colour[2]), luma(colour[1]) + 0.2f) << "the white shark's back is not a light slate";
  EXPECT_LT(std::abs(colour[2].z - colour[2].x), 0.12f) << "the white shark's back is not grey";

  // From below, lit from below as the backs were from above (the picture's left and right
  // swap): the bellies are paler than the backs.
  sunObject->transform().setEulerAngles(glm::vec3(-60.f, 0.f, 0.f));
  cam->transform().setPosition(glm::vec3(0.f, -30.f, 0.f));
  cam->transform().setEulerAngles(glm::vec3(-90.f, 0.f, 0.f));
  const Look below = measure(shoot("sharks-below"), true);
  for (int k = 0; k < 3; ++k) {
    ASSERT_GT(below.count[k], 500) << "shark " << k << " is not drawn from below";
    EXPECT_GT(luma(below.colour[k]), luma(above.colour[k]) + 0.1f) << "shark " << k << " has no pale belly";
  }
}

// Every model of the game, side by side against a plain background: each one draws.
TEST_F(RenderFixture, EveryModelDrawsInItsSlot) {
  NEEDS_DISPLAY();
  auto* sunObject = GameObject::create("Sun");
  sunObject->transform().setEulerAngles(glm::vec3(40.f, 30.f, 0.f));
  RenderSettings::sun = sunObject->addComponent<Light>();
  struct Slot {
    const char* name;
    std::shared_ptr<Mesh> mesh;
  };
  const std::vector<Slot> slots = {{"rifle hero", Models::hero(Models::Weapon::Rifle)},
                                   {"spear hero", Models::hero(Models::Weapon::Spear)},
                                   {"bow hero", Models::hero(Models::Weapon::Bow)},
                                   {"bird", Models::bird()},
                                   {"jet ski", Models::jetSki()},
                                   {"treasure box", Models::treasureBox()},
                                   {"rock", Models::rock(0)},
                                   {"palm", Models::palm()},
                                   {"boat", Models::boat()},
                                   {"iceberg", Models::iceberg(0)},
                                   {"mountain", Models::mountain(0)},
                                   {"island", Models::island()}};
  // Each model scaled to about 2 m and put in its own column, 3 m apart.
  const int n = static_cast<int>(slots.size());
  for (int i = 0; i < n; ++i) {
    ASSERT_TRUE(slots[i].mesh && slots[i].mesh->valid()) << slots[i].name;
    auto* o = Models::addModel(nullptr, slots[i].name, slots[i].mesh);
    const Bounds& b = slots[i].mesh->bounds();
    const float k = 2.f / std::max({b.size().x, b.size().y, b.size().z});
    o->transform().localScale = glm::vec3(k);
    o->transform().setPosition(glm::vec3((i - (n - 1) * 0.5f) * 3.f, -b.centre().y * k, -b.centre().z * k) -
                               glm::vec3(b.centre().x * k, 0.f, 0.f));
    o->transform().setEulerAngles(glm::vec3(0.f, 150.f, 0.f));
  }
  Camera* cam = camera(glm::vec3(0.f, 4.f, -14.f), glm::vec3(15.f, 0.f, 0.f), 70.f);
  cam->clearFlags = ClearFlags::SolidColor;
  cam->backgroundColor = Color(1.f, 0.f, 1.f);
  Picture p = shoot("models");
  for (int i = 0; i < n; ++i) {
    glm::vec3 s = cam->worldToScreenPoint(glm::vec3((i - (n - 1) * 0.5f) * 3.f, 0.f, 0.f));
    const int cx = static_cast<int>(s.x * p.w / UI::canvasSize().x);
    int drawn = 0;
    for (int y = 0; y < p.h; ++y)
      for (int x = std::max(cx - 40, 0); x < std::min(cx + 40, p.w); ++x)
        if (distance(p.at(x, y), glm::vec3(1.f, 0.f, 1.f)) > 0.2f) ++drawn;
    EXPECT_GT(drawn, 150) << slots[i].name << " draws almost nothing";
  }
}

// A closed mesh looks the same from outside with its back faces culled, placed plainly or
// mirrored; from inside, its culled walls let the background through where an open copy of
// it shows its inner faces.
TEST_F(RenderFixture, ClosedMeshesLookTheSameFromOutsideAndHideTheirInsides) {
  NEEDS_DISPLAY();
  auto* sunObject = GameObject::create("Sun");
  sunObject->transform().setEulerAngles(glm::vec3(40.f, 30.f, 0.f));
  RenderSettings::sun = sunObject->addComponent<Light>();
  // Lop-sided, so that a mirrored copy differs from a turned one.
  auto closed =
      MeshBuilder()
          .box(glm::vec3(2.f), glm::mat4(1.f), Color(0.9f, 0.6f, 0.1f))
          .cone(0.8f, 2.f, 7, glm::translate(glm::mat4(1.f), glm::vec3(0.5f, 1.f, 0.f)), Color::white)
          .build("Crate");
  ASSERT_TRUE(closed->closed);
  auto open = std::make_shared<Mesh>(*closed);
  open->closed = false;
  GameObject* plain = Models::addModel(nullptr, "Plain", closed);
  plain->transform().setPosition(glm::vec3(-2.f, 0.f, 0.f));
  plain->transform().setEulerAngles(glm::vec3(0.f, 35.f, 0.f));
  GameObject* mirrored = Models::addModel(nullptr, "Mirrored", closed);
  mirrored->transform().setPosition(glm::vec3(2.f, 0.f, 0.f));
  mirrored->transform().setEulerAngles(glm::vec3(0.f, 35.f, 0.f));
  mirrored->transform().localScale = glm::vec3(-1.f, 1.f, 1.f);
  Camera* cam = camera(glm::vec3(0.f, 3.f, -9.f), glm::vec3(15.f, 0.f, 0.f));
  cam->clearFlags = ClearFlags::SolidColor;
  cam->backgroundColor = Color(1.f, 0.f, 1.f);
  const glm::vec3 background(1.f, 0.f, 1.f);
  const Picture culled = shoot("closed-outside", 1);
  int drawn = 0;
  for (int y = 0; y < culled.h; ++y)
    for (int x = 0; x < culled.w; ++x) drawn += distance(culled.at(x, y), background) > 0.2f;
  EXPECT_GT(drawn, 20000) << "the two models are not in the picture";
  for (GameObject* o : {plain, mirrored}) o->getComponent<MeshRenderer>()->mesh = open;
  const Picture whole = shoot("open-outside", 1);
  EXPECT_LT(difference(culled, whole, 0, 0, culled.w, culled.h), 0.002f) << "culling changed the outside";

  // From the middle of the box.
  cam->transform().setPosition(glm::vec3(-2.f, 0.f, 0.f));
  cam->transform().setEulerAngles(glm::vec3(0.f, 0.f, 0.f));
  EXPECT_GT(distance(shoot("open-inside", 1).mean(0.4f, 0.4f, 0.6f, 0.6f), background), 0.3f);
  plain->getComponent<MeshRenderer>()->mesh = closed;
  EXPECT_LT(distance(shoot("closed-inside", 1).mean(0.4f, 0.4f, 0.6f, 0.6f), background), 0.05f);
}

// A sky camera under a camera that draws the world over it without clearing: the world's
// meshes stand in front, and everywhere else the sky is the sky camera's, turned as it is,
// just as the sky camera alone draws it.
TEST_F(RenderFixture, ASkyCameraUnderTheWorldShowsItsOwnSkyAroundTheMeshes) {
  NEEDS_DISPLAY();
  auto* sunObject = GameObject::create("Sun");
  sunObject->transform().setEulerAngles(glm::vec3(20.f, 40.f, 0.f));
  RenderSettings::sun = sunObject->addComponent<Light>();
  Camera* world = camera(glm::vec3(0.f, 1.f, -8.f), glm::vec3(5.f, 0.f, 0.f));
  world->clearFlags = ClearFlags::Nothing;
  Camera* skyCam = skyCameraUnder(world);
  skyCam->transform().setLocalEulerAngles(glm::vec3(0.f, 0.f, 20.f));  // a turned sky
  GameObject* crate = Models::addModel(
      nullptr, "Crate", MeshBuilder().box(glm::vec3(2.f), glm::mat4(1.f), Color::red).build("Crate"));
  const glm::vec3 at = world->worldToScreenPoint(glm::vec3(0.f));
  const int cx = static_cast<int>(at.x * 1280.f / UI::canvasSize().x),
            cy = 720 - static_cast<int>(at.y * 720.f / UI::canvasSize().y);
  const Picture both = shoot("sky-under-world", 1);
  world->setEnabled(false);
  const Picture skyAlone = shoot("sky-alone", 1);
  EXPECT_GT(skyAlone.lumaSpread(), 0.05f) << "no sky gradient to compare";
  EXPECT_GT(difference(both, skyAlone, cx - 30, cy - 30, cx + 30, cy + 30), 0.2f)
      << "the crate is not in front";
  // Above and below the crate (it reaches about 100 pixels either side of its middle).
  EXPECT_LT(difference(both, skyAlone, 0, 0, 1280, cy - 150), 0.002f) << "the sky above differs";
  EXPECT_LT(difference(both, skyAlone, 0, cy + 150, 1280, 720), 0.002f) << "the sky below differs";
  crate->setActive(false);
}

// The screen is not cleared under a sky: the sky has to give every pixel that the world
// leaves its colour, alone and under a world camera that draws over it. A frame of a bright
// marker colour goes first; none of it may show through.
TEST_F(RenderFixture, ASkyLeavesNothingOfTheFrameBeforeIt) {
  NEEDS_DISPLAY();
  Camera* world = camera(glm::vec3(0.f, 1.f, -8.f), glm::vec3(5.f, 0.f, 0.f));
  Camera* skyCam = skyCameraUnder(world);
  GameObject* crate = Models::addModel(
      nullptr, "Crate", MeshBuilder().box(glm::vec3(2.f), glm::mat4(1.f), Color::red).build("Crate"));
  auto markerPixels = [](const Picture& p) {
    int n = 0;
    for (int y = 0; y < p.h; ++y)
      for (int x = 0; x < p.w; ++x) {
        const glm::vec3 c = p.at(x, y);
        n += c.r > 0.9f && c.g < 0.1f && c.b > 0.9f;
      }
    return n;
  };
  for (const bool underWorld : {false, true}) {
    SCOPED_TRACE(underWorld ? "under a world camera" : "the sky camera alone");
    world->setEnabled(true);
    skyCam->setEnabled(false);
    world->clearFlags = ClearFlags::SolidColor;
    world->backgroundColor = Color(1.f, 0.f, 1.f);
    ASSERT_GT(markerPixels(shoot(underWorld ? "sky-marker-world" : "sky-marker-alone", 3)), 1280 * 720 / 2)
        << "the marker frame is not drawn";
    skyCam->setEnabled(true);
    world->clearFlags = ClearFlags::Nothing;
    world->setEnabled(underWorld);
    const Picture p = shoot(underWorld ? "sky-over-marker-world" : "sky-over-marker-alone", 1);
    EXPECT_EQ(markerPixels(p), 0);
    EXPECT_GT(p.lumaSpread(), 0.05f) << "no sky drawn";
  }
  crate->setActive(false);
}

// The sky's cloud layer breaks the clear gradient above the horizon into bright patches, and
// drifts with time; at night the moon's pale disc shows where the light comes from, and a
// cloud cover dims it.
TEST_F(RenderFixture, CloudsBreakUpTheSkyDriftAndTheMoonShowsAtNight) {
  NEEDS_DISPLAY();
  auto* sunObject = GameObject::create("Sun");
  sunObject->transform().setEulerAngles(glm::vec3(12.f, 180.f, 0.f));  // low ahead, shining back
  auto* sun = sunObject->addComponent<Light>();
  sun->type = LightType::Directional;
  RenderSettings::sun = sun;
  auto sky = std::make_shared<Material>("Skybox", "TestSky");
  sky->setColor("_SkyTint", Color(0.15f, 0.35f, 0.85f));
  sky->setColor("_HorizonColor", Color(0.6f, 0.75f, 0.9f));
  sky->setColor("_CloudColor", Color::white);
  sky->setColor("_CloudShade", Color(0.75f, 0.78f, 0.85f));
  RenderSettings::skybox = sky;
  Camera* cam = camera(glm::vec3(0.f, 2.f, 0.f), glm::vec3(-20.f, 0.f, 0.f));
  cam->clearFlags = ClearFlags::Skybox;
  // The luma spread of the upper third, away from the sun's place.
  auto spread = [](const Picture& p) {
    double s = 0, s2 = 0;
    int n = 0;
    for (int y = 0; y < p.h / 3; ++y)
      for (int x = 0; x < p.w; ++x, ++n) {
        const glm::vec3 c = p.at(x, y);
        const double l = 0.3 * c.x + 0.59 * c.y + 0.11 * c.z;
        s += l, s2 += l * l;
      }
    return static_cast<float>(std::sqrt(std::max(0.0, s2 / n - (s / n) * (s / n))));
  };
  sun->color = Color(1.f, 0.95f, 0.9f);
  sky->setFloat("_Clouds", 0.f);
  const Picture clear = shoot("sky-clear", 1);
  sky->setFloat("_Clouds", 0.6f);
  const Picture cloudy = shoot("sky-cloudy", 1);
  const int third = clear.h / 3;
  EXPECT_GT(difference(clear, cloudy, 0, 0, clear.w, third), 0.03f) << "no clouds drawn";
  EXPECT_GT(spread(cloudy), spread(clear) + 0.02f) << "the clouds are not patches";
  const Picture later = shoot("sky-cloudy-later", 240);  // four seconds on
  EXPECT_GT(difference(cloudy, later, 0, 0, clear.w, third), 0.002f) << "the clouds do not drift";

  // Night: a dim blue light, stars on, no clouds; the moon sits where the light comes from.
  sun->color = Color(0.4f, 0.5f, 0.75f);
  sky->setColor("_SkyTint", Color(0.01f, 0.02f, 0.08f));
  sky->setColor("_HorizonColor", Color(0.06f, 0.09f, 0.2f));
  sky->setColor("_CloudColor", Color(0.2f, 0.24f, 0.36f));
  sky->setColor("_CloudShade", Color(0.05f, 0.07f, 0.13f));
  sky->setFloat("_Stars", 1.f);
  sky->setFloat("_Clouds", 0.f);
  const glm::vec3 moonAt =
      cam->worldToScreenPoint(cam->transform().position() - sunObject->transform().forward() * 500.f);
  const int mx = static_cast<int>(moonAt.x * 1280.f / UI::canvasSize().x),
            my = 720 - static_cast<int>(moonAt.y * 720.f / UI::canvasSize().y);
  ASSERT_TRUE(mx > 20 && mx < 1260 && my > 20 && my < 700) << "the moon is off the picture";
  const Picture night = shoot("sky-moon", 1);
  const float disc = glm::dot(night.at(mx, my), glm::vec3(0.3f, 0.59f, 0.11f));
  const float beside = glm::dot(night.at(mx + 40, my), glm::vec3(0.3f, 0.59f, 0.11f));
  EXPECT_GT(disc, 0.7f) << "no moon at " << mx << "," << my;
  EXPECT_LT(beside, 0.3f) << "the moon's glow floods the night sky";
  // The whole disc, about 28 pixels round here: none of it cut off at any side.
  for (const glm::ivec2 d : {glm::ivec2(20, 0), glm::ivec2(-20, 0), glm::ivec2(0, 20), glm::ivec2(0, -20),
                             glm::ivec2(14, 14), glm::ivec2(-14, -14)})
    EXPECT_GT(glm::dot(night.at(mx + d.x, my + d.y), glm::vec3(0.3f, 0.59f, 0.11f)), 0.5f)
        << "the moon is cut off " << d.x << "," << d.y << " from its middle";
  sky->setFloat("_Clouds", 1.f);
  const Picture overcast = shoot("sky-moon-overcast", 1);
  EXPECT_LT(glm::dot(overcast.at(mx, my), glm::vec3(0.3f, 0.59f, 0.11f)), disc - 0.2f)
      << "the clouds do not hide the moon";
}

// A mesh with a coarse stand-in is drawn by it while small on screen, and by itself up close.
TEST_F(RenderFixture, AStandInIsDrawnWhileTheMeshIsSmallOnScreen) {
  NEEDS_DISPLAY();
  RenderSettings::ambientLight = Color::white;
  auto fine = MeshBuilder().box(glm::vec3(1.f), glm::mat4(1.f), Color::red).build("Fine");
  fine->coarse = MeshBuilder().box(glm::vec3(1.f), glm::mat4(1.f), Color::green).build("Coarse");
  fine->coarseBelow = 24.f;
  GameObject* o = Models::addModel(nullptr, "Marker", fine);
  Camera* cam = camera(glm::vec3(0.f), glm::vec3(0.f), 60.f);
  cam->clearFlags = ClearFlags::SolidColor;
  cam->backgroundColor = Color::black;
  auto colourAt = [&](float distance, const char* name) {
    o->transform().setPosition(glm::vec3(0.f, 0.f, distance));
    return shoot(name, 1).mean(0.495f, 0.49f, 0.505f, 0.51f);
  };
  // The box's sphere (0.87 m) covers 0.87 * 623 / distance pixels of radius at 720 pixels high.
  const glm::vec3 near = colourAt(10.f, "stand-in-near"), far = colourAt(40.f, "stand-in-far");
  EXPECT_GT(near.r, near.g + 0.3f) << "up close the mesh itself";
  EXPECT_GT(far.g, far.r + 0.3f) << "small on screen its stand-in";
}

// Each particle effect draws camera-facing billboards; the lightning flash also lights up
// the whole frame.
TEST_F(RenderFixture, ParticleEffectsDrawAsBillboards) {
  NEEDS_DISPLAY();
  Camera* cam = camera(glm::vec3(0.f, 1.f, -12.f), glm::vec3(0.f, 0.f, 0.f), 60.f);
  cam->clearFlags = ClearFlags::SolidColor;
  cam->backgroundColor = Color(0.f, 0.f, 0.f);
  const ParticleKind kinds[] = {ParticleKind::Splash, ParticleKind::Blood, ParticleKind::Wake,
                                ParticleKind::Rain,   ParticleKind::Snow,  ParticleKind::LightningFlash};
  const char* names[] = {"splash", "blood", "wake", "rain", "snow", "flash"};
  auto* emitterObject = GameObject::create("Effect");
  auto* ps = emitterObject->addComponent<ParticleSystem>(ParticleKind::Splash);
  Picture empty = shoot("particles-none", 1);
  for (int k = 0; k < 6; ++k) {
    ps->setKind(kinds[k]);
    ps->clear();
    // Window frames run on the real clock, and a sanitizer build's frame can outlast the
    // flash's quarter second; the picture is what is checked here, not the lifetime.
    if (kinds[k] == ParticleKind::LightningFlash) ps->startLifetime = 2.f;
    ps->play();
    ps->emit(60);
    // The flash lives a quarter of a second: look at it at once.
    Picture p = shoot(std::string("particles-") + names[k], kinds[k] == ParticleKind::LightningFlash ? 1 : 4);
    ASSERT_GT(ps->particleCount(), 0) << names[k];
    int lit = 0;
    for (int y = 0; y < p.h; ++y)
      for (int x = 0; x < p.w; ++x) lit += glm::length(p.at(x, y)) > 0.05f;
    EXPECT_GT(lit, 200) << names[k] << " draws nothing";
    if (kinds[k] == ParticleKind::LightningFlash) {
      EXPECT_GT(difference(p, empty, 0, 0, 120, 120), 0.1f)
          << "the flash does not light the corner of the frame";
    }
    ps->stop();
    ps->clear();
  }
}

// A particle whose middle is just off screen still draws the part of it that is on screen;
// one wholly off screen draws nothing, and a lightning flash behind the camera still lights
// the frame.
TEST_F(RenderFixture, ParticlesAtTheEdgeOfTheViewDrawWhatIsOnScreen) {
  NEEDS_DISPLAY();
  Camera* cam = camera(glm::vec3(0.f), glm::vec3(0.f), 60.f);
  cam->clearFlags = ClearFlags::SolidColor;
  cam->backgroundColor = Color(0.f, 0.f, 0.f);
  auto* o = GameObject::create("Effect");
  auto* ps = o->addComponent<ParticleSystem>(ParticleKind::Smoke);
  ps->startSpeed = 0.f, ps->gravity = 0.f, ps->spread = 0.f, ps->startSize = 4.f, ps->startLifetime = 60.f;
  ps->startColor = Color::white;
  auto lit = [](const Picture& p) {
    int n = 0;
    for (int y = 0; y < p.h; ++y)
      for (int x = 0; x < p.w; ++x) n += glm::length(p.at(x, y)) > 0.05f;
    return n;
  };
  // At 10 m the view is 10.3 m to either side of the middle.
  const float halfWidth = std::tan(glm::radians(30.f)) * 10.f * 1280.f / 720.f;
  o->transform().setPosition(glm::vec3(halfWidth + 0.9f, 0.f, 10.f));
  ps->play();
  ps->emit(1);
  EXPECT_GT(lit(shoot("particle-edge", 1)), 500) << "the part on screen is missing";
  ps->clear();
  o->transform().setPosition(glm::vec3(halfWidth + 3.f, 0.f, 10.f));
  ps->emit(1);
  ASSERT_EQ(ps->particleCount(), 1);
  const Picture off = shoot("particle-off", 1);
  EXPECT_EQ(lit(off), 0);
  ps->clear();
  ps->setKind(ParticleKind::LightningFlash);
  ps->startLifetime = 2.f;
  o->transform().setPosition(glm::vec3(0.f, 0.f, -50.f));
  ps->play();
  EXPECT_GT(difference(shoot("particle-flash-behind", 1), off, 0, 0, 120, 120), 0.1f)
      << "a flash out of view no longer lights the frame";
}

// A rain streak is the same soft upright ellipse, ten times as tall as it is wide and as tall
// on screen as it is in the world, far off (a point sprite) and near the eye (a quad there, as
// a sprite that big would be cut to the GL's largest).
TEST_F(RenderFixture, ARainStreakKeepsItsShapeAndSizeNearAndFar) {
  NEEDS_DISPLAY();
  Camera* cam = camera(glm::vec3(0.f), glm::vec3(0.f), 60.f);
  cam->clearFlags = ClearFlags::SolidColor;
  cam->backgroundColor = Color::black;
  auto* o = GameObject::create("Rain");
  auto* ps = o->addComponent<ParticleSystem>(ParticleKind::Rain);
  ps->startSpeed = 0.f, ps->spread = 0.f, ps->area = glm::vec3(0.f), ps->startLifetime = 60.f;
  ps->startSize = 0.1f, ps->startColor = Color::white;
  ps->loop = false, ps->emissionRate = 0.f;
  // 720 pixels over 60 degrees: a metre covers 623.5 pixels at 1 m.
  for (float depth : {10.f, 1.5f}) {
    ps->clear();
    o->transform().setPosition(glm::vec3(0.f, 0.f, depth));
    ps->play();
    ps->emit(1);
    const Picture p = shoot("rain-streak-" + std::to_string(static_cast<int>(depth * 10.f)), 1);
    int top = p.h, bottom = -1, left = p.w, right = -1;
    for (int y = 0; y < p.h; ++y)
      for (int x = 0; x < p.w; ++x)
        if (glm::length(p.at(x, y)) > 0.05f)
          top = std::min(top, y), bottom = std::max(bottom, y), left = std::min(left, x),
          right = std::max(right, x);
    ASSERT_GE(bottom, 0) << "nothing drawn at " << depth << " m";
    const float tall = static_cast<float>(bottom - top + 1), wide = static_cast<float>(right - left + 1);
    const float expected = ps->particle(0).size * 10.f * 623.5f / depth;
    EXPECT_NEAR(tall / expected, 0.95f, 0.12f) << "at " << depth << " m";
    EXPECT_NEAR(wide / tall, 0.1f, 0.04f) << "at " << depth << " m";
  }
}

// Under the sea from above, a particle is hidden; beyond the sea's edge, or seen from under
// the surface, it shows.
TEST_F(RenderFixture, TheSeaHidesOnlyTheParticlesBehindIt) {
  NEEDS_DISPLAY();
  auto water = std::make_shared<Material>("Water", "TestWater");
  water->setFloat("_WaveHeight", 0.2f);
  Models::addModel(nullptr, "Sea", Models::waterGrid(40.f, 8), water);  // z -20 .. 20
  Camera* cam = camera(glm::vec3(0.f, 5.f, -30.f), glm::vec3(0.f, 0.f, 0.f), 60.f);
  cam->clearFlags = ClearFlags::SolidColor;
  cam->backgroundColor = Color::black;
  auto* o = GameObject::create("Effect");
  auto* ps = o->addComponent<ParticleSystem>(ParticleKind::Smoke);
  ps->startSpeed = 0.f, ps->gravity = 0.f, ps->spread = 0.f, ps->startSize = 3.f, ps->startLifetime = 60.f;
  ps->startColor = Color(1.f, 0.f, 1.f);
  auto magenta = [](const Picture& p) {
    int n = 0;
    for (int y = 0; y < p.h; ++y)
      for (int x = 0; x < p.w; ++x) {
        const glm::vec3 c = p.at(x, y);
        n += c.r > 0.3f && c.b > 0.3f && c.g < 0.15f;
      }
    return n;
  };
  struct Case {
    const char* name;
    glm::vec3 camera, particle;
    bool shows;
  };
  // The quads reach under 2 m from their middles; the swell 0.38 m from the sea's plane.
  const Case cases[] = {{"under-the-sea", {0.f, 5.f, -15.f}, {0.f, -3.5f, 0.f}, false},
                        {"beyond-its-edge", {0.f, 5.f, -15.f}, {0.f, -3.f, 60.f}, true},
                        {"seen-from-under-it", {0.f, -6.f, -15.f}, {0.f, -3.5f, 0.f}, true}};
  ps->play();
  for (const Case& c : cases) {
    cam->transform().setPosition(c.camera);
    o->transform().setPosition(c.particle);
    ps->clear();
    ps->emit(1);
    const int n = magenta(shoot(std::string("sea-particle-") + c.name, 1));
    if (c.shows)
      EXPECT_GT(n, 100) << c.name;
    else
      EXPECT_EQ(n, 0) << c.name;
  }
}

// The boat's wake on the sea: a ring of foam round the hull even at rest, a trail behind it
// only under way, drawn wherever it is in view (the boat itself out of the picture too), and
// nothing on a sea no boat rides.
TEST_F(RenderFixture, TheWakeFoamsBehindAMovingBoatAndRingsItsHullAtRest) {
  NEEDS_DISPLAY();
  auto* sunObject = GameObject::create("Sun");
  sunObject->transform().setEulerAngles(glm::vec3(35.f, 90.f, 0.f));  // from the side: no glint below
  auto* sun = sunObject->addComponent<Light>();
  sun->type = LightType::Directional;
  RenderSettings::sun = sun;
  RenderSettings::ambientLight = Color(0.3f, 0.32f, 0.36f);
  auto water = std::make_shared<Material>("Water", "TestWater");
  water->setFloat("_WaveHeight", 0.f);  // a flat sea: no whitecaps
  water->setColor("_BaseColor", Color(0.05f, 0.25f, 0.35f));
  Models::addModel(nullptr, "Sea", Models::waterGrid(400.f, 100), water);
  // The boat at the middle heading +z, its hull 3 m from its middle to each end.
  water->setFloat("_WakeX", 0.f);
  water->setFloat("_WakeZ", 0.f);
  water->setFloat("_WakeDirX", 0.f);
  water->setFloat("_WakeDirZ", 1.f);
  Camera* cam = camera(glm::vec3(0.f, 15.f, 0.f), glm::vec3(90.f, 0.f, 0.f), 60.f);
  cam->clearFlags = ClearFlags::SolidColor;
  cam->backgroundColor = Color::black;
  // The mean luma of a 9-pixel box round where a point of the sea shows.
  auto luma = [&](const Picture& p, glm::vec3 at) {
    const glm::vec3 s = cam->worldToScreenPoint(at);
    const int x = static_cast<int>(s.x * static_cast<float>(p.w) / UI::canvasSize().x),
              y = p.h - static_cast<int>(s.y * static_cast<float>(p.h) / UI::canvasSize().y);
    EXPECT_TRUE(x > 5 && x < p.w - 5 && y > 5 && y < p.h - 5) << at.x << "," << at.z << " is off the picture";
    float sum = 0.f;
    for (int dy = -1; dy <= 1; ++dy)
      for (int dx = -1; dx <= 1; ++dx)
        sum += glm::dot(p.at(std::clamp(x + dx, 0, p.w - 1), std::clamp(y + dy, 0, p.h - 1)),
                        glm::vec3(0.3f, 0.59f, 0.11f));
    return sum / 9.f;
  };
  struct Look {
    float ring, open, trail, beside;  // on the ring, open sea by it, in the trail, open sea by that
  };
  auto look = [&](const char* name, float hull, float speed) {
    water->setFloat("_WakeHull", hull);
    water->setFloat("_WakeSpeed", speed);
    Look l{};
    cam->transform().setPosition(glm::vec3(0.f, 15.f, 0.f));  // over the boat
    const Picture over = shoot(std::string("wake-") + name + "-hull", 2);
    // The ring crosses the boat's beam a little wider than the hull (1.35 m to each side).
    l.ring = luma(over, glm::vec3(1.55f, 0.f, 0.f));
    l.open = luma(over, glm::vec3(9.f, 0.f, 4.f));
    // Over the trail 20 m behind, the boat out of the picture.
    cam->transform().setPosition(glm::vec3(0.f, 15.f, -22.f));
    const Picture behind = shoot(std::string("wake-") + name + "-trail", 2);
    l.trail = (luma(behind, glm::vec3(0.f, 0.f, -20.f)) + luma(behind, glm::vec3(0.7f, 0.f, -24.f)) +
               luma(behind, glm::vec3(-0.7f, 0.f, -16.f))) /
              3.f;
    l.beside = luma(behind, glm::vec3(14.f, 0.f, -27.f));
    return l;
  };
  const Look none = look("none", 0.f, 0.f), rest = look("rest", 3.f, 0.f), full = look("full", 3.f, 1.f);
  EXPECT_NEAR(none.ring, none.open, 0.02f) << "foam on a sea no boat rides";
  EXPECT_NEAR(none.trail, none.beside, 0.02f);
  EXPECT_GT(rest.ring, rest.open + 0.08f) << "no foam round the hull at rest";
  EXPECT_NEAR(rest.trail, rest.beside, 0.02f) << "a trail behind a boat at rest";
  EXPECT_GT(full.ring, full.open + 0.1f) << "no foam round the hull under way";
  EXPECT_GT(full.trail, full.beside + 0.08f) << "no trail behind the boat under way";
  EXPECT_NEAR(full.beside, none.beside, 0.02f) << "the trail spreads over the open sea beside it";
}

// Filled images draw only their filled part: horizontal from the left or the right, and
// radial clockwise from the bottom (a quarter is the lower left quadrant).
TEST_F(RenderFixture, FilledImagesDrawTheirFilledPart) {
  NEEDS_DISPLAY();
  auto* root = GameObject::create("Canvas");
  root->addComponent<Canvas>();
  root->addComponent<RectTransform>()->stretch();
  auto* o = GameObject::create("Bar", root);
  o->addComponent<RectTransform>()->place({0.5f, 0.5f}, {0.f, 0.f},
                                          {400.f, 400.f});  // x 440..840, y 160..560
  auto* img = o->addComponent<Image>();
  img->type = ImageType::Filled;
  struct Case {
    FillMethod method;
    int origin;
    float amount;
    int litX, litY, darkX, darkY;  // picture pixels (y from the top) inside and outside the fill
  };
  const Case cases[] = {
      {FillMethod::Horizontal, 0, 0.5f, 540, 360, 740, 360},
      {FillMethod::Horizontal, 1, 0.5f, 740, 360, 540, 360},
      {FillMethod::Radial360, 0, 0.25f, 540, 460, 740, 460},
      {FillMethod::Radial360, 0, 0.25f, 540, 460, 540, 260},
  };
  int n = 0;
  for (const Case& c : cases) {
    img->fillMethod = c.method;
    img->fillOrigin = c.origin;
    img->setFillAmount(c.amount);
    Picture p = shoot("fill-" + std::to_string(n++), 1);
    EXPECT_GT(glm::length(p.at(c.litX, c.litY)), 1.5f) << "case " << n << " lacks its filled part";
    EXPECT_LT(glm::length(p.at(c.darkX, c.darkY)), 0.1f) << "case " << n << " draws beyond its fill";
  }
}

// A sprite is drawn the right way up: its first pixel row at the top of the image.
TEST_F(RenderFixture, SpritesDrawTheRightWayUp) {
  NEEDS_DISPLAY();
  auto* root = GameObject::create("Canvas");
  root->addComponent<Canvas>();
  root->addComponent<RectTransform>()->stretch();
  auto* o = GameObject::create("Icon", root);
  o->addComponent<RectTransform>()->place({0.5f, 0.5f}, {0.f, 0.f},
                                          {400.f, 400.f});  // x 440..840, y 160..560
  auto sprite = std::make_shared<Sprite>();
  sprite->width = 2, sprite->height = 2;
  sprite->pixels = {255, 0, 0,   255, 0,   255, 0,   255,   // top: red, green
                    0,   0, 255, 255, 255, 255, 255, 255};  // bottom: blue, white
  o->addComponent<Image>()->sprite = sprite;
  Picture p = shoot("sprite", 1);
  EXPECT_LT(distance(p.at(460, 180), glm::vec3(1.f, 0.f, 0.f)), 0.2f) << "top left is not red";
  EXPECT_LT(distance(p.at(820, 180), glm::vec3(0.f, 1.f, 0.f)), 0.2f) << "top right is not green";
  EXPECT_LT(distance(p.at(460, 540), glm::vec3(0.f, 0.f, 1.f)), 0.2f) << "bottom left is not blue";
  EXPECT_LT(distance(p.at(820, 540), glm::vec3(1.f, 1.f, 1.f)), 0.2f) << "bottom right is not white";
}

// The heads-up display's symbols (hearts, coins, gems) come from the font, not as '?'.
TEST_F(RenderFixture, HudSymbolsAreDrawnFromTheFont) {
  NEEDS_DISPLAY();
  auto* root = GameObject::create("Canvas");
  root->addComponent<Canvas>();
  root->addComponent<RectTransform>()->stretch();
  const char* texts[] = {"?", "\u2665", "\u25cf", "\u25c6"};  // ?, heart, disc, diamond
  for (int i = 0; i < 4; ++i) {
    auto* o = GameObject::create("Glyph", root);
    o->addComponent<RectTransform>()->place({0.f, 0.5f}, {160.f + 300.f * i, 0.f}, {200.f, 200.f});
    auto* t = o->addComponent<Text>();
    t->text = texts[i];
    t->fontSize = 150;
  }
  Picture p = shoot("symbols", 1);
  auto cell = [&](int i) {
    Picture c;
    c.w = 200, c.h = 200;
    for (int y = 260; y < 460; ++y)
      for (int x = 60 + 300 * i; x < 260 + 300 * i; ++x) {
        glm::vec3 v = p.at(x, y) * 255.f;
        c.px.insert(c.px.end(), {static_cast<unsigned char>(v.x), static_cast<unsigned char>(v.y),
                                 static_cast<unsigned char>(v.z)});
      }
    return c;
  };
  const Picture question = cell(0);
  EXPECT_GT(question.lumaSpread(), 0.1f) << "the '?' itself is not drawn";
  for (int i = 1; i < 4; ++i) {
    EXPECT_GT(difference(cell(i), question, 0, 0, 200, 200), 0.05f) << texts[i] << " is drawn as '?'";
  }
}

// Records the application events it receives.
class AppEvents : public Component {
  ENG_COMPONENT(AppEvents)
 public:
  std::vector<std::string> seen;
  void onApplicationPause(bool paused) override { seen.push_back(paused ? "pause" : "resume"); }
  void onApplicationFocus(bool focused) override { seen.push_back(focused ? "focus" : "blur"); }
  void onApplicationQuit() override { seen.push_back("quit"); }
};
ENG_DEFINE_COMPONENT(AppEvents) {}

SDL_Event mouseButton(Uint32 type, int x, int y) {
  SDL_Event e{};
  e.type = type;
  e.button.button = SDL_BUTTON_LEFT;
  e.button.state = type == SDL_MOUSEBUTTONDOWN ? SDL_PRESSED : SDL_RELEASED;
  e.button.x = x, e.button.y = y;
  e.button.windowID = SDL_GetWindowID(SDL_GL_GetCurrentWindow());
  return e;
}

// The mouse stands in for the finger: the left button is touch 0 in canvas pixels (origin
// bottom left), its drag moves it and the axes; Escape is the back key.
TEST_F(RenderFixture, LeftMouseButtonIsTouchZeroAndEscapeIsBack) {
  NEEDS_DISPLAY();
  Engine::frame();
  SDL_Event down = mouseButton(SDL_MOUSEBUTTONDOWN, 320, 180);  // a quarter in from the top left
  SDL_PushEvent(&down);
  Engine::frame();
  ASSERT_EQ(Input::touchCount(), 1);
  EXPECT_EQ(Input::touch(0).fingerId, 0);
  EXPECT_EQ(Input::touch(0).phase, TouchPhase::Began);
  EXPECT_NEAR(Input::touch(0).position.x, 320.f, 1.f);
  EXPECT_NEAR(Input::touch(0).position.y, 540.f, 1.f);

  SDL_Event move{};
  move.type = SDL_MOUSEMOTION;
  move.motion.x = 420, move.motion.y = 180, move.motion.xrel = 100;
  move.motion.state = SDL_BUTTON_LMASK;
  SDL_PushEvent(&move);
  Engine::frame();
  ASSERT_EQ(Input::touchCount(), 1);
  EXPECT_EQ(Input::touch(0).phase, TouchPhase::Moved);
  EXPECT_NEAR(Input::touch(0).deltaPosition.x, 100.f, 1.f);
  EXPECT_GT(Input::getAxis("Mouse X"), 0.f);

  SDL_Event up = mouseButton(SDL_MOUSEBUTTONUP, 420, 180);
  SDL_PushEvent(&up);
  SDL_Event esc{};
  esc.type = SDL_KEYDOWN;
  esc.key.keysym.scancode = SDL_SCANCODE_ESCAPE;
  esc.key.keysym.sym = SDLK_ESCAPE;
  SDL_PushEvent(&esc);
  Engine::frame();
  ASSERT_EQ(Input::touchCount(), 1);
  EXPECT_EQ(Input::touch(0).phase, TouchPhase::Ended);
  EXPECT_TRUE(Input::backKeyDown());
  Engine::frame();
  EXPECT_EQ(Input::touchCount(), 0);
  EXPECT_FALSE(Input::backKeyDown());
}

// A real finger presses the controls as the mouse does: the first finger down is touch 0 (the
// pointer), a second one touch 1; while the mouse is held, a finger takes the next free id.
TEST_F(RenderFixture, TheFirstFingerIsTouchZeroAndPressesLikeTheMouse) {
  NEEDS_DISPLAY();
  Engine::frame();
  const auto finger = [](Uint32 type, SDL_FingerID id, float x, float y) {
    SDL_Event e{};
    e.type = type;
    e.tfinger.touchId = 1;
    e.tfinger.fingerId = id;
    e.tfinger.x = x, e.tfinger.y = y;
    SDL_PushEvent(&e);
  };
  finger(SDL_FINGERDOWN, 71, 0.25f, 0.25f);
  Engine::frame();
  ASSERT_EQ(Input::touchCount(), 1);
  EXPECT_EQ(Input::touch(0).fingerId, 0);
  EXPECT_TRUE(Input::pointerButtonDown()) << "the first finger presses";
  EXPECT_NEAR(Input::pointerPosition().y, 540.f, 1.f);
  finger(SDL_FINGERDOWN, 72, 0.75f, 0.75f);
  Engine::frame();
  ASSERT_EQ(Input::touchCount(), 2);
  EXPECT_EQ(Input::touch(1).fingerId, 1);
  finger(SDL_FINGERUP, 71, 0.25f, 0.25f);
  finger(SDL_FINGERUP, 72, 0.75f, 0.75f);
  Engine::frame();
  Engine::frame();
  EXPECT_EQ(Input::touchCount(), 0);

  SDL_Event down = mouseButton(SDL_MOUSEBUTTONDOWN, 320, 180);
  SDL_PushEvent(&down);
  finger(SDL_FINGERDOWN, 73, 0.75f, 0.75f);
  Engine::frame();
  ASSERT_EQ(Input::touchCount(), 2);
  EXPECT_EQ(Input::touch(0).fingerId, 0);
  EXPECT_EQ(Input::touch(1).fingerId, 1) << "the mouse keeps touch 0 while held";
  SDL_Event up = mouseButton(SDL_MOUSEBUTTONUP, 320, 180);
  SDL_PushEvent(&up);
  finger(SDL_FINGERUP, 73, 0.75f, 0.75f);
  Engine::frame();
  Engine::frame();
  EXPECT_EQ(Input::touchCount(), 0);
}

// A game controller's events become the engine's pad keys, the back key and the stick.
TEST_F(RenderFixture, GameControllerEventsBecomeThePadInput) {
  NEEDS_DISPLAY();
  Engine::frame();
  const auto button = [](Uint8 which) {
    SDL_Event e{};
    e.type = SDL_CONTROLLERBUTTONDOWN;
    e.cbutton.button = which;
    e.cbutton.state = SDL_PRESSED;
    SDL_PushEvent(&e);
  };
  const auto axis = [](Uint8 which, Sint16 value) {
    SDL_Event e{};
    e.type = SDL_CONTROLLERAXISMOTION;
    e.caxis.axis = which;
    e.caxis.value = value;
    SDL_PushEvent(&e);
  };
  button(SDL_CONTROLLER_BUTTON_A);
  button(SDL_CONTROLLER_BUTTON_START);
  button(SDL_CONTROLLER_BUTTON_RIGHTSHOULDER);
  axis(SDL_CONTROLLER_AXIS_TRIGGERRIGHT, 30000);
  axis(SDL_CONTROLLER_AXIS_LEFTX, 32767);
  axis(SDL_CONTROLLER_AXIS_LEFTY, -32767);  // pushed up
  Engine::frame();
  EXPECT_TRUE(Input::keyDown(Key::PadA));
  EXPECT_TRUE(Input::keyDown(Key::PadStart));
  EXPECT_TRUE(Input::keyDown(Key::PadRightShoulder));
  EXPECT_TRUE(Input::keyDown(Key::PadRightTrigger));
  EXPECT_FALSE(Input::backKeyDown());
  EXPECT_GT(Input::stick().x, 0.6f);
  EXPECT_GT(Input::stick().y, 0.6f);
  // The trigger held fires once; the stick inside its dead zone reads centred; B is back.
  axis(SDL_CONTROLLER_AXIS_TRIGGERRIGHT, 32000);
  axis(SDL_CONTROLLER_AXIS_LEFTX, 3000);
  axis(SDL_CONTROLLER_AXIS_LEFTY, -3000);
  button(SDL_CONTROLLER_BUTTON_B);
  Engine::frame();
  EXPECT_FALSE(Input::keyDown(Key::PadRightTrigger));
  EXPECT_FALSE(Input::keyDown(Key::PadA));
  EXPECT_EQ(Input::stick(), glm::vec2(0.f));
  EXPECT_TRUE(Input::backKeyDown());
}

// F11 switches full screen and the settings remember it.
TEST_F(RenderFixture, FullScreenIsRememberedInTheSettings) {
  NEEDS_DISPLAY();
  Settings::reset();
  Engine::frame();
  SDL_Window* window = SDL_GL_GetCurrentWindow();
  ASSERT_NE(window, nullptr);
  const auto full = [](SDL_Window* w) {
    return (SDL_GetWindowFlags(w) & SDL_WINDOW_FULLSCREEN_DESKTOP) == SDL_WINDOW_FULLSCREEN_DESKTOP;
  };
  EXPECT_FALSE(full(window));
  for (int on : {1, 0}) {
    SDL_Event f11{};
    f11.type = SDL_KEYDOWN;
    f11.key.keysym.scancode = SDL_SCANCODE_F11;
    f11.key.keysym.sym = SDLK_F11;
    SDL_PushEvent(&f11);
    Engine::frame();
    EXPECT_EQ(Settings::getInt(kFullScreenKey, -1), on);
    EXPECT_EQ(full(window), on == 1);
  }
  Settings::reset();
}

// Losing the focus pauses as minimising does (once, whichever comes first), the game resumes
// when the window is both restored and focused again, and closing it quits.
TEST_F(RenderFixture, WindowEventsBecomeApplicationEvents) {
  NEEDS_DISPLAY();
  auto* events = GameObject::create("Listener")->addComponent<AppEvents>();
  Engine::frame();
  const Uint32 window = SDL_GetWindowID(SDL_GL_GetCurrentWindow());
  struct Case {
    std::vector<Uint8> kinds;
    std::vector<std::string> seen;
  };
  const Case cases[] = {
      {{SDL_WINDOWEVENT_FOCUS_LOST, SDL_WINDOWEVENT_FOCUS_GAINED}, {"blur", "pause", "resume", "focus"}},
      {{SDL_WINDOWEVENT_MINIMIZED, SDL_WINDOWEVENT_RESTORED}, {"pause", "resume"}},
      {{SDL_WINDOWEVENT_FOCUS_LOST, SDL_WINDOWEVENT_MINIMIZED, SDL_WINDOWEVENT_RESTORED,
        SDL_WINDOWEVENT_FOCUS_GAINED},
       {"blur", "pause", "resume", "focus"}},
      {{SDL_WINDOWEVENT_MINIMIZED, SDL_WINDOWEVENT_FOCUS_LOST, SDL_WINDOWEVENT_FOCUS_GAINED,
        SDL_WINDOWEVENT_RESTORED},
       {"pause", "blur", "focus", "resume"}},
  };
  for (const Case& c : cases) {
    events->seen.clear();
    for (Uint8 kind : c.kinds) {
      SDL_Event e{};
      e.type = SDL_WINDOWEVENT;
      e.window.event = kind;
      e.window.windowID = window;
      SDL_PushEvent(&e);
    }
    EXPECT_TRUE(Engine::frame());
    EXPECT_EQ(events->seen, c.seen);
  }
  SDL_Event quit{};
  quit.type = SDL_QUIT;
  SDL_PushEvent(&quit);
  EXPECT_FALSE(Engine::frame());
  EXPECT_EQ(events->seen.back(), "quit");
}

// --- the weather's share of the renderer ------------------------------------------------------

// The three lit roles the weather swaps between: the plain one is matte, the specular one has
// a tight bright highlight, the standard one a broad gloss and a rim of sky light.
TEST_F(RenderFixture, PlainSpecularAndStandardShadingLookDifferent) {
  NEEDS_DISPLAY();
  Camera* cam = camera(glm::vec3(0.f, 0.f, -9.f), glm::vec3(0.f, 0.f, 0.f), 40.f);
  cam->clearFlags = ClearFlags::SolidColor;
  cam->backgroundColor = Color(0.f, 0.f, 0.f);
  auto* sunObject = GameObject::create("Sun");
  sunObject->transform().setEulerAngles(glm::vec3(30.f, -20.f, 0.f));
  auto* sun = sunObject->addComponent<Light>();
  RenderSettings::sun = Ref<Light>(sun);
  RenderSettings::ambientLight = Color(0.3f, 0.32f, 0.36f);
  auto ball = MeshBuilder()
                  .flat(false)
                  .ellipsoid(glm::vec3(1.2f), 24, 16, glm::mat4(1.f), Color(0.5f, 0.55f, 0.6f))
                  .build("Ball");
  const char* shaders[] = {"Mobile/Bumped Diffuse", "Mobile/Bumped Specular", "Standard"};
  for (int i = 0; i < 3; ++i) {
    auto m = std::make_shared<Material>(shaders[i]);
    m->setColor("_SpecColor", Color(0.9f, 0.9f, 0.85f));
    auto* o = Models::addModel(nullptr, shaders[i], ball, m);
    o->transform().setPosition(glm::vec3(-3.f + 3.f * i, 0.f, 0.f));
  }
  Picture p = shoot("shading-roles", 2);
  // Boxes round each ball's centre on the picture, compared pixel by pixel.
  int cx[3], cy[3];
  float peak[3] = {0.f, 0.f, 0.f};
  for (int i = 0; i < 3; ++i) {
    const glm::vec3 s = cam->worldToScreenPoint(glm::vec3(-3.f + 3.f * i, 0.f, 0.f));
    cx[i] = static_cast<int>(s.x * p.w / UI::canvasSize().x);
    cy[i] = p.h - static_cast<int>(s.y * p.h / UI::canvasSize().y);
    for (int y = cy[i] - 100; y < cy[i] + 100; ++y)
      for (int x = cx[i] - 100; x < cx[i] + 100; ++x) peak[i] = std::max(peak[i], glm::length(p.at(x, y)));
  }
  auto apart = [&](int i, int j) {
    double sum = 0;
    for (int y = -100; y < 100; ++y)
      for (int x = -100; x < 100; ++x) {
        const glm::vec3 d = glm::abs(p.at(cx[i] + x, cy[i] + y) - p.at(cx[j] + x, cy[j] + y));
        sum += (d.x + d.y + d.z) / 3.f;
      }
    return static_cast<float>(sum / (200.0 * 200.0));
  };
  for (int i = 0; i < 3; ++i)
    for (int j = i + 1; j < 3; ++j)
      EXPECT_GT(apart(i, j), 0.04f) << shaders[i] << " and " << shaders[j] << " look alike";
  EXPECT_GT(peak[1], peak[0] + 0.15f) << "the specular ball has no highlight over the plain one";
  EXPECT_GT(peak[2], peak[0] + 0.05f) << "the standard ball has no gloss over the plain one";
}

// Under each climate of each environment a blue shark at the surface stands out from the
// water around it, the night's included.
TEST_F(RenderFixture, EveryClimateStillShowsASharkAgainstTheWater) {
  NEEDS_DISPLAY();
  for (int environment = 1; environment <= 3; ++environment) {
    for (int code : {0, 1, 2, 3, 4, 5}) {
      SCOPED_TRACE("environment " + std::to_string(environment) + ", effect " + std::to_string(code));
      Engine::reset();
      RenderSettings::reset();
      EnvironmentScenery s = buildEnvironmentScenery(environment);
      auto* weather = GameObject::create("Weather")->addComponent<WeatherManager>();
      setClimateLooks(*weather, environment);
      s.sun->color = s.sun->color * 0.5f, s.sun->intensity = 2.f;  // as the gameplay rig rests it
      weather->sun = s.sun;
      auto* sea = s.water->getComponent<MeshRenderer>();
      weather->waterBase = sea;
      weather->water = {Ref<MeshRenderer>(sea)};
      weather->initializeEffects(code);
      Camera* cam = camera(glm::vec3(0.f, 4.f, -10.f), glm::vec3(14.f, 0.f, 0.f));
      auto* shark = GameObject::create("Shark");
      shark->transform().setPosition(glm::vec3(0.f, 0.3f, 2.f));  // its back out of the water
      shark->transform().setEulerAngles(glm::vec3(0.f, 90.f, 0.f));
      Models::addShark(shark, Models::SharkKind::Blue);
      const glm::vec3 at = cam->worldToScreenPoint(glm::vec3(0.f, 0.3f, 2.f));
      const int x = static_cast<int>(at.x * 1280.f / UI::canvasSize().x);
      const int y = 720 - static_cast<int>(at.y * 720.f / UI::canvasSize().y);
      // Both pictures show the same moment (no step between them): only the shark differs,
      // not the waves, which move and cover more or less of its back from step to step.
      Picture with = shoot("climate-shark-" + std::to_string(environment) + "-" + std::to_string(code), 2);
      shark->setActive(false);
      Picture without =
          shoot("climate-noshark-" + std::to_string(environment) + "-" + std::to_string(code), 0);
      EXPECT_GT(difference(with, without, x - 45, y - 8, x + 45, y + 8), 0.06f) << "the shark is lost";
    }
  }
}

// A camera draws the particle effects of its layers only: a sky camera that draws no layer
// leaves the rain to the camera of the world.
TEST_F(RenderFixture, ACameraDrawsOnlyTheParticlesOfItsLayers) {
  NEEDS_DISPLAY();
  Camera* cam = camera(glm::vec3(0.f, 1.f, -12.f), glm::vec3(0.f, 0.f, 0.f), 60.f);
  cam->clearFlags = ClearFlags::SolidColor;
  cam->backgroundColor = Color(0.f, 0.f, 0.f);
  auto* o = GameObject::create("Effect");
  o->layer = 3;
  auto* ps = o->addComponent<ParticleSystem>(ParticleKind::Snow);
  ps->play();
  ps->emit(120);
  auto lit = [](const Picture& p) {
    int n = 0;
    for (int y = 0; y < p.h; ++y)
      for (int x = 0; x < p.w; ++x) n += glm::length(p.at(x, y)) > 0.05f;
    return n;
  };
  EXPECT_GT(lit(shoot("layers-all", 1)), 200);
  cam->cullingMask = ~(1u << 3);
  EXPECT_EQ(lit(shoot("layers-without", 1)), 0);
}

// A UI image turned about z, as the loading spinner turns, is drawn turned about its pivot.
TEST_F(RenderFixture, ATurnedImageIsDrawnTurnedAboutItsPivot) {
  NEEDS_DISPLAY();
  auto* root = GameObject::create("Canvas");
  root->addComponent<Canvas>();
  root->addComponent<RectTransform>()->stretch();
  auto* o = GameObject::create("Bar", root);
  o->addComponent<RectTransform>()->place({0.5f, 0.5f}, {0.f, 0.f}, {400.f, 40.f});  // x 440..840 at y 360
  o->addComponent<Image>()->color = Color::white;
  Picture flat = shoot("bar-flat", 1);
  o->transform().setLocalEulerAngles(glm::vec3(0.f, 0.f, 90.f));
  Picture turned = shoot("bar-turned", 1);
  EXPECT_GT(glm::length(flat.at(800, 360)), 1.5f);
  EXPECT_LT(glm::length(flat.at(640, 200)), 0.1f);
  EXPECT_LT(glm::length(turned.at(800, 360)), 0.1f) << "still drawn flat";
  EXPECT_GT(glm::length(turned.at(640, 200)), 1.5f) << "not drawn upright about its centre";
  EXPECT_GT(glm::length(turned.at(640, 520)), 1.5f);
}

// What a window run shows while its first scene is built: the loading screen, drawn and
// shown at once (the menu's smoke run checks that the scene then replaces it).
TEST_F(RenderFixture, TheLoadingScreenIsShownTheMomentItIsAskedFor) {
  NEEDS_DISPLAY();
  showLoadingScreenNow();
  const std::string file = shotDir() + "/loading.png";
  ASSERT_TRUE(Engine::backend()->writeScreenshot(file));
  Picture p;
  ASSERT_TRUE(p.load(file));
  EXPECT_LT(distance(p.mean(0.f, 0.f, 0.2f, 0.2f), glm::vec3(0.03f, 0.09f, 0.16f)), 0.05f)
      << "the dark backdrop";
  // The gold title across the middle, the white ring under it.
  const glm::vec3 title = p.mean(0.3f, 0.33f, 0.7f, 0.45f);
  EXPECT_GT(title.r, title.b + 0.1f) << "no gold title";
  EXPECT_GT(glm::length(p.mean(0.47f, 0.56f, 0.53f, 0.64f)), 0.4f) << "no ring";
}

#endif  // SH_HAVE_SDL

// The first gameplay scene with its first level given each effect code in turn: at the same
// frame (under the target popup, the boat still) the six pictures differ pairwise in sky,
// light and water by far more than two runs of the same code differ.
TEST(RenderSmoke, EachEffectCodeGivesTheFirstSceneItsOwnSkyLightAndWater) {
  NEEDS_DISPLAY();
  const fs::path dataDir = fs::temp_directory_path() / "game-data";  // runGame's
  auto shotOf = [&](int code, const std::string& name) {
    fs::create_directories(dataDir);
    fs::copy_file(datatest::shippedFile(), dataDir / "Velmorra", fs::copy_options::overwrite_existing);
    datatest::SqlFile(dataDir / "Velmorra")
        .exec("UPDATE LevelTable SET Effects = " + std::to_string(code) +
              " WHERE Level = 1; UPDATE CurrentTable SET Level = 1;");
    const std::string shot = shotDir() + "/" + name + ".png";
    Picture p;
    // Two seconds and more: the showers have filled in however long a loaded machine's frames take.
    EXPECT_TRUE(runGame("--scene 1 --set PLS=1 --set Help=1 --frames 120", shot)) << "see " << shot << ".log";
    EXPECT_TRUE(p.load(shot)) << shot;
    fs::remove(dataDir / "Velmorra");
    return p;
  };
  Picture shots[6];
  for (int code = 0; code < 6; ++code) shots[code] = shotOf(code, "effect-" + std::to_string(code));
  Picture again = shotOf(1, "effect-1-again");
  ASSERT_EQ(shots[1].w, again.w);
  // The mean colours of the sky band above the popup and of the water left and right of the
  // boat, clear of the HUD: means, so the swell's phase and the passing birds and riders
  // count for little.
  auto differs = [](const Picture& a, const Picture& b) {
    const glm::vec4 boxes[] = {
        {0.f, 0.13f, 1.f, 0.15f}, {0.26f, 0.72f, 0.44f, 0.95f}, {0.56f, 0.72f, 0.82f, 0.95f}};
    float most = 0.f;
    for (const glm::vec4& r : boxes)
      most = std::max(most, distance(a.mean(r.x, r.y, r.z, r.w), b.mean(r.x, r.y, r.z, r.w)));
    return most;
  };
  const float noise = differs(shots[1], again);
  for (int i = 0; i < 6; ++i)
    for (int j = i + 1; j < 6; ++j)
      // Window runs follow the clock, so a loaded machine widens the noise of one code's two
      // runs; each pair must still stand well clear of it.
      EXPECT_GT(differs(shots[i], shots[j]), std::max(0.03f, 1.5f * noise))
          << "effects " << i << " and " << j << " look alike (noise " << noise << ")";
}

// The real menu scene through the game binary: its backdrop shows sky over water.
TEST(RenderSmoke, MenuSceneShowsSkyAboveWater) {
  NEEDS_DISPLAY();
  const std::string shot = shotDir() + "/menu.png";
  ASSERT_TRUE(runGame("--scene 0 --frames 30", shot)) << "see " << shot << ".log";
  Picture p;
  ASSERT_TRUE(p.load(shot));
  EXPECT_GT(p.lumaSpread(), 0.03f) << "the picture is flat";
  EXPECT_GT(distance(p.mean(0.f, 0.02f, 1.f, 0.15f), p.mean(0.f, 0.85f, 1.f, 0.98f)), 0.12f)
      << "sky and water look the same";
}

// Without vsync (as under Xvfb) the window still runs at the display's refresh, not as fast
// as it can: the level timer counts frames. Checked from below only, so a slow machine
// never fails it.
// The game steps 60 times a second of wall time whatever the display's refresh: a 144 Hz
// display gets no more steps (and no more draws than steps), a 30 Hz one two steps a draw.
// Game time is the steps' time, so 120 steps are 2 s of the level's budget on every display.
// (The window's wall-clock figures come from its summary line; the bounds leave room for a
// loaded machine and the first frame's GPU uploads.)
TEST(RenderSmoke, AWindowStepsTheGameSixtyTimesASecondWhateverTheDisplaysRefresh) {
  NEEDS_DISPLAY();
  struct Case {
    int hz;
    double minSteps, maxSteps, maxDraws;  // a second of wall time
  };
  for (const Case c : {Case{144, 40, 63, 63}, Case{30, 40, 63, 33}}) {
    SCOPED_TRACE(std::to_string(c.hz) + " Hz");
    const std::string shot = shotDir() + "/paced-" + std::to_string(c.hz) + ".png";
    const std::string state = (fs::temp_directory_path() / "paced.json").string();
    const int frames = 120;
    ASSERT_TRUE(
        runGame("--scene 0 --frames " + std::to_string(frames) + " --state-json " + shellQuoted(state), shot,
                "SHARKHUNT_DISPLAY_HZ=" + std::to_string(c.hz)))
        << "see " << shot << ".log";
    std::ifstream log(shot + ".log");
    int hz = 0;
    long long steps = -1, draws = -1;
    double wall = 0, perSecond = 0, drawsPerSecond = 0;
    for (std::string line; std::getline(log, line);) {
      if (auto at = line.find("paced to "); at != std::string::npos) hz = std::atoi(line.c_str() + at + 9);
      if (auto at = line.find("window: ");
          at != std::string::npos && line.find(" steps and ") != std::string::npos)
        std::sscanf(line.c_str() + at, "window: %lld steps and %lld draws in %lf s: %lf steps and %lf draws",
                    &steps, &draws, &wall, &perSecond, &drawsPerSecond);
    }
    EXPECT_EQ(hz, c.hz) << "the window says the display's rate";
    std::ifstream in(state);
    const eng::Json j = eng::parseJson(std::string(std::istreambuf_iterator<char>(in), {}));
    ASSERT_TRUE(j.contains("realtime"));
    EXPECT_EQ(j["frame"].get<long long>(), frames);
    EXPECT_NEAR(j["realtime"].get<double>(), frames / 60.0, 1e-6) << "each step is 1/60 s of game time";
    EXPECT_NEAR(j["time"].get<double>(), frames / 60.0, 1e-3);
    EXPECT_EQ(steps, frames);
    EXPECT_GE(perSecond, c.minSteps);
    EXPECT_LE(perSecond, c.maxSteps) << "steps ran ahead of the wall clock";
    EXPECT_LE(drawsPerSecond, c.maxDraws) << "drawn more often than the display shows";
    EXPECT_LE(draws, steps) << "a draw without a new step";
  }
}

// A window run's inputs, recorded, replay headless to the same state: the seed, the first
// scene and the settings come from the recording, the inputs step by step. The run starts a
// level, steers, aims and fires twice, so the snapshot holds a used shot and a moved timer.
TEST(RenderSmoke, ARecordedWindowRunReplaysHeadlessToTheSameState) {
  NEEDS_DISPLAY();
  const fs::path dir = fs::temp_directory_path() / "replay";
  fs::remove_all(dir);
  fs::create_directories(dir / "window-data");
  const std::string script = (dir / "play.txt").string(), rec = (dir / "run.rec").string();
  const std::string windowState = (dir / "window.json").string(),
                    replayState = (dir / "replay.json").string();
  {
    std::ofstream s(script);
    s << "frames 20\ntap StartButton\nframes 60\n"
         "touch down 0 900 250\nframes 2\ntouch move 0 940 250\nframes 20\ntouch move 0 990 260\nframes 30\n"
         "touch up 0 990 260\nframes 30\ntap SniperButton\nframes 60\n"
         "touch down 0 640 400\nframes 2\ntouch move 0 600 410\nframes 10\ntouch move 0 560 420\nframes 10\n"
         "touch up 0 560 420\nframes 20\ntap FireButton\nframes 240\n"
         "touch down 0 640 400\nframes 2\ntouch move 0 700 380\nframes 10\ntouch up 0 700 380\nframes 10\n"
         "tap FireButton\nframes 200\n";
  }
  const std::string bin = shellQuoted(std::string(SH_BIN_DIR) + "/sharkhunt");
  const std::string record = "SDL_VIDEODRIVER=x11 SDL_AUDIODRIVER=dummy " + bin + " --data-dir " +
                             shellQuoted((dir / "window-data").string()) +
                             " --seed 11 --scene 1 --set PLS=1 --set Help=1 --script " + shellQuoted(script) +
                             " --record " + shellQuoted(rec) + " --state-json " + shellQuoted(windowState) +
                             " >" + shellQuoted((dir / "window.log").string()) + " 2>&1";
  ASSERT_EQ(std::system(record.c_str()), 0) << "see " << (dir / "window.log");
  const std::string replay = bin + " --headless --replay " + shellQuoted(rec) + " --state-json " +
                             shellQuoted(replayState) + " >" + shellQuoted((dir / "replay.log").string()) +
                             " 2>&1";
  ASSERT_EQ(std::system(replay.c_str()), 0) << "see " << (dir / "replay.log");
  const auto read = [](const std::string& f) {
    std::ifstream in(f);
    return eng::parseJson(std::string(std::istreambuf_iterator<char>(in), {}));
  };
  const eng::Json a = read(windowState), b = read(replayState);
  EXPECT_GT(a["frame"].get<long long>(), 700);
  const eng::Json& ui = a["components"]["GameUI"];
  EXPECT_TRUE(ui["totalLifes"].get<long long>() < 3 || ui["totalGain"].get<long long>() > 0)
      << "the shots were fired: " << ui.dump();
  EXPECT_GT(a["components"]["GameManager"]["initialTime"].get<double>(), 0.0) << "the level ran";
  EXPECT_EQ(a.dump(1), b.dump(1)) << "the replay ends in another state than the window run";
}

// The real gameplay scene of the acceptance run writes its picture at the window's size, and
// --window opens the window at another shape: the wide phone's, larger than the X screen.
// (What the gameplay picture holds is checked on the fixture scenes above.)
TEST(RenderSmoke, ScreenshotsAreWrittenAtTheWindowsSize) {
  NEEDS_DISPLAY();
  struct Case {
    const char* name;
    const char* args;
    int w, h;
  };
  for (const Case c :
       {Case{"scene1", "--scene 1 --set PLS=1 --set Help=1 --frames 120", 1280, 720},
        Case{"scene1-half-scale", "--scene 1 --set PLS=1 --set Help=1 --set RenderScale=50 --frames 120",
             1280, 720},
        Case{"menu-phone", "--set Story=1 --window 2400x1080 --frames 3", 2400, 1080}}) {
    SCOPED_TRACE(c.args);
    const std::string shot = shotDir() + "/" + c.name + ".png";
    ASSERT_TRUE(runGame(c.args, shot)) << "see " << shot << ".log";
    Picture p;
    ASSERT_TRUE(p.load(shot));
    EXPECT_EQ(p.w, c.w);
    EXPECT_EQ(p.h, c.h);
    EXPECT_GT(p.lumaSpread(), 0.05f) << "drawn over the whole window";
  }
}

}  // namespace

namespace {

// Without any display the window build says so in one line and exits with status 2.
TEST(RenderSmoke, WithoutADisplayTheGameSaysSoInOneLineAndExits2) {
  const std::string out = shotDir() + "/no-display.txt";
  const std::string cmd = "env -u DISPLAY -u WAYLAND_DISPLAY -u SDL_VIDEODRIVER " +
                          shellQuoted(std::string(SH_BIN_DIR) + "/sharkhunt") + " --frames 1 --data-dir " +
                          shellQuoted((fs::temp_directory_path() / "game-data").string()) + " >" +
                          shellQuoted(out) + " 2>&1";
  const int status = std::system(cmd.c_str());
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 2);
  std::ifstream in(out);
  std::vector<std::string> lines;
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  ASSERT_EQ(lines.size(), 1u);
  EXPECT_NE(lines[0].find("no display"), std::string::npos) << lines[0];
}

// Without a sound server or card the window plays silently and says so once, at info level;
// no driver probe fills the terminal. (With a device there is no audio line at all.)
// A game started with full screen remembered fills the screen from its first frame, whatever
// window size it was asked for.
TEST(RenderSmoke, RememberedFullScreenFillsTheScreenAtTheNextStart) {
  NEEDS_DISPLAY();
  const fs::path dir = fs::temp_directory_path() / "full-screen";
  fs::remove_all(dir);
  fs::create_directories(dir / "data");
  std::ofstream(dir / "data/settings.txt") << "FullScreen\t1\n";
  const std::string shot = (dir / "shot.png").string();
  const std::string cmd = shellQuoted(std::string(SH_BIN_DIR) + "/sharkhunt") +
                          " --frames 3 --set Story=1 --window 640x360 --data-dir " +
                          shellQuoted((dir / "data").string()) + " --screenshot " + shellQuoted(shot) + " >" +
                          shellQuoted((dir / "out.txt").string()) + " 2>&1";
  ASSERT_EQ(std::system(cmd.c_str()), 0);
  Picture p;
  ASSERT_TRUE(p.load(shot));
  SDL_DisplayMode mode{};
  ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_VIDEO), 0) << SDL_GetError();
  ASSERT_EQ(SDL_GetDesktopDisplayMode(0, &mode), 0) << SDL_GetError();
  SDL_QuitSubSystem(SDL_INIT_VIDEO);
  EXPECT_GT(mode.w, 640);
  EXPECT_EQ(p.w, mode.w);
  EXPECT_EQ(p.h, mode.h);
}

// Linked programs are kept in the data directory where the driver hands out binaries: the
// second start compiles none; a damaged, cut short or linked-away file is refused, compiled
// again and replaced, and the picture is the same either way.
TEST(RenderSmoke, LinkedProgramsAreKeptForTheNextStartAndABadFileIsCompiledAgain) {
  NEEDS_DISPLAY();
  const fs::path dir = fs::temp_directory_path() / ("program-cache-" + std::to_string(::getpid()));
  fs::remove_all(dir);
  fs::create_directories(dir / "data");
  struct Start {
    int fromCache = -1, compiled = -1;
    std::string log;
    float spread = 0.f;
  };
  auto start = [&](const std::string& tag) {
    Start s;
    const std::string shot = (dir / (tag + ".png")).string(), out = (dir / (tag + ".txt")).string();
    const std::string cmd = shellQuoted(std::string(SH_BIN_DIR) + "/sharkhunt") +
                            " --frames 3 --set Story=1 --window 640x360 --log-level info --data-dir " +
                            shellQuoted((dir / "data").string()) + " --screenshot " + shellQuoted(shot) +
                            " >" + shellQuoted(out) + " 2>&1";
    EXPECT_EQ(std::system(cmd.c_str()), 0) << tag;
    std::ifstream in(out);
    s.log.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    const auto at = s.log.find(" programs from the cache, ");
    if (at != std::string::npos) {
      s.fromCache = std::atoi(s.log.c_str() + s.log.rfind(' ', at - 1) + 1);
      s.compiled = std::atoi(s.log.c_str() + at + std::strlen(" programs from the cache, "));
    }
    Picture p;
    if (p.load(shot)) s.spread = p.lumaSpread();
    return s;
  };
  const Start first = start("first");
  if (first.log.find("offers no program binaries") != std::string::npos)
    GTEST_SKIP() << "this GL driver offers no program binaries";
  ASSERT_GT(first.compiled, 0) << first.log;
  EXPECT_EQ(first.fromCache, 0);
  std::vector<fs::path> files;
  for (const auto& e : fs::directory_iterator(dir / "data/cache/programs")) files.push_back(e.path());
  std::sort(files.begin(), files.end());
  ASSERT_GE(files.size(), 3u);

  const Start second = start("second");
  EXPECT_EQ(second.compiled, 0) << second.log;
  EXPECT_EQ(second.fromCache, first.compiled);
  EXPECT_NEAR(second.spread, first.spread, 0.02f);

  // One file cut short, one with a byte of its binary changed, one a link to a file elsewhere.
  fs::resize_file(files[0], 10);
  {
    std::fstream f(files[1], std::ios::in | std::ios::out | std::ios::binary);
    f.seekp(static_cast<std::streamoff>(fs::file_size(files[1]) - 1));
    f.put('\x5a' ^ static_cast<char>(f.peek()));
  }
  const fs::path elsewhere = dir / "elsewhere.bin";
  fs::copy_file(files[2], elsewhere);
  const auto elsewhereSize = fs::file_size(elsewhere);
  fs::remove(files[2]);
  fs::create_symlink(elsewhere, files[2]);
  const Start third = start("third");
  EXPECT_EQ(third.compiled, 3) << third.log;
  EXPECT_NE(third.log.find("cut short"), std::string::npos) << third.log;
  EXPECT_NE(third.log.find("damaged"), std::string::npos) << third.log;
  EXPECT_NEAR(third.spread, first.spread, 0.02f);
  EXPECT_FALSE(fs::is_symlink(files[2])) << "the link is replaced by the program's own file";
  EXPECT_EQ(fs::file_size(elsewhere), elsewhereSize) << "what the link pointed at is left alone";

  const Start fourth = start("fourth");
  EXPECT_EQ(fourth.compiled, 0) << fourth.log;
  fs::remove_all(dir);
}

// The window's start in its order: a menu start draws its first frame at once (it is built in
// less time than a loading screen takes to draw), a level's start shows the loading screen
// while it builds; the sound device is opened only after the first frame is on the screen.
TEST(RenderSmoke, TheFirstFrameComesBeforeTheSoundDeviceAndTheMenuNeedsNoLoadingScreen) {
  NEEDS_DISPLAY();
  const fs::path dir = fs::temp_directory_path() / "start-order";
  fs::remove_all(dir);
  fs::create_directories(dir);
  struct Case {
    const char* args;
    bool loadingScreen;
  };
  for (const Case& c : {Case{"", false}, Case{"--scene 1 --set PLS=1", true}}) {
    SCOPED_TRACE(c.args);
    const std::string out = (dir / "out.txt").string();
    // A driver that cannot open: the mixer says so, wherever the machine has sound.
    const std::string cmd = "env SDL_AUDIODRIVER=no-such-driver " +
                            shellQuoted(std::string(SH_BIN_DIR) + "/sharkhunt") + " " + c.args +
                            " --frames 3 --log-level info --data-dir " +
                            shellQuoted((dir / "data").string()) + " >" + shellQuoted(out) + " 2>&1";
    ASSERT_EQ(std::system(cmd.c_str()), 0);
    std::ifstream in(out);
    std::vector<std::string> lines;
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    const auto at = [&](const std::string& start) {
      for (std::size_t i = 0; i < lines.size(); ++i)
        if (lines[i].rfind(start, 0) == 0) return static_cast<long>(i);
      return -1L;
    };
    const long firstFrame = at("[info] start: window open"), sound = at("[info] audio: no sound output");
    ASSERT_GE(firstFrame, 0) << "no start line";
    ASSERT_GE(sound, 0) << "the sound device was never tried";
    EXPECT_GT(sound, firstFrame) << "the sound device was opened before the first frame was shown";
    EXPECT_EQ(lines[static_cast<std::size_t>(firstFrame)].find("loading screen shown") != std::string::npos,
              c.loadingScreen)
        << lines[static_cast<std::size_t>(firstFrame)];
  }
  fs::remove_all(dir);
}

TEST(RenderSmoke, WithoutASoundDeviceTheWindowSaysSoOnceAndQuietly) {
  NEEDS_DISPLAY();
  const fs::path dir = fs::temp_directory_path() / "no-sound";
  fs::create_directories(dir);
  const std::string out = (dir / "out.txt").string();
  const std::string cmd = "env -u SDL_AUDIODRIVER " + shellQuoted(std::string(SH_BIN_DIR) + "/sharkhunt") +
                          " --frames 2 --data-dir " + shellQuoted((dir / "data").string()) + " >" +
                          shellQuoted(out) + " 2>&1";
  ASSERT_EQ(std::system(cmd.c_str()), 0);
  std::ifstream in(out);
  int audioLines = 0;
  for (std::string line; std::getline(in, line);) {
    EXPECT_EQ(line.rfind("[", 0), 0u) << "only the game's own log lines: " << line;
    if (line.find("audio:") == std::string::npos) continue;
    ++audioLines;
    EXPECT_EQ(line.rfind("[info] audio: no sound output", 0), 0u) << line;
  }
  EXPECT_LE(audioLines, 1);
}

}  // namespace
