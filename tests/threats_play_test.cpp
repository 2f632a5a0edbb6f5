// Attacks in the real gameplay scene: a black shark placed near the boat runs its whole
// cut-scene to the shark continue offer, and both shark continues give back the hero, the
// boat, the cameras, the buttons and the radar.
#include <sys/wait.h>
#include <unistd.h>

#include <cmath>
#include <filesystem>
#include <fstream>

#include "engine/animator.h"
#include "engine/render.h"
#include "engine/services/ads.h"
#include "engine/settings.h"
#include "hero/PlayerController.h"
#include "scenes/GameplayAttacks.h"
#include "sharks/AttackSharkMoving.h"
#include "sharks/GoldenAttackShark.h"
#include "sharks/Radar.h"
#include "sharks/SharkSpawner.h"
#include "tests/play_support.h"

namespace {

using glm::vec3;
using playtest::PlayScene;

// A shark of the scene's attacking kind `distance` units ahead of the hero's target point,
// facing it.
eng::GameObject* placeAttacker(bool white, float distance) {
  PlayerController& pc = *PlayerController::instance;
  const vec3 aim = pc.playerTarget->transform().position();
  eng::World::get().beginBatch();
  auto* o = eng::GameObject::create(white ? "TestWhiteShark" : "TestBlackShark");
  o->transform().localPosition = vec3(aim.x, 0.f, aim.z + distance);
  o->transform().lookAt(vec3(aim.x, 0.f, aim.z));
  attacks::fitAttackShark(o, white);
  eng::World::get().endBatch();
  return o;
}

bool camOn(const eng::Ref<eng::GameObject>& o) { return o->getComponent<eng::Camera>()->enabled(); }

TEST_F(PlayScene, BothSharkContinuesGiveBackTheHeroBoatCamerasAndButtons) {
  // The watched video pays the shark continue; the scene binding resumes it directly.
  for (const bool byVideo : {true, false}) {
    SCOPED_TRACE(byVideo ? "watched video" : "sharkContinueGame2");
    startPlaying();
    PlayerController& pc = *PlayerController::instance;
    placeAttacker(false, 30.f);
    ASSERT_TRUE([&] {
      for (int i = 0; i < 900 && !ui().gameCantinuePanelShow; ++i) frames(1);
      return ui().gameCantinuePanelShow;
    }());
    EXPECT_TRUE(ui().playerDead);
    EXPECT_TRUE(ui().sharkContinuePanel->activeSelf());
    EXPECT_TRUE(camOn(pc.attackCamera));
    EXPECT_FALSE(pc.boatCamera->enabled());
    EXPECT_FALSE(pc.radar->activeSelf());
    EXPECT_FALSE(pc.sniperButton->activeSelf());
    EXPECT_EQ(pc.actionHero->transform().localScale, vec3(0.f));
    if (byVideo) {
      tap("SharkContinuePanel/Box/ContinueButton");
      EXPECT_EQ(eng::Settings::getInt("SharkRevive", 0), 1);
      frames(static_cast<int>((eng::MobileAds::adLoadSeconds + eng::MobileAds::videoSeconds) * 60.f) + 30);
      EXPECT_EQ(eng::Settings::getInt("SharkRevive", -1), 0);  // paid
    } else {
      ui().sharkContinueGame2();
    }
    frames(2);
    EXPECT_FALSE(ui().playerDead);
    EXPECT_FALSE(ui().gamePaused);
    EXPECT_FALSE(ui().gameCantinuePanelShow);
    EXPECT_FALSE(gm().stopTime);
    EXPECT_FALSE(ui().sharkContinuePanel->activeSelf());
    EXPECT_EQ(pc.actionHero->transform().localScale, vec3(PlayerController::heroScale));
    EXPECT_FALSE(pc.dummyHero->activeSelf());
    EXPECT_FALSE(camOn(pc.attackCamera));
    EXPECT_EQ(pc.attackCamera->getComponent<eng::Animator>()->getInteger("Attack"), 0);
    EXPECT_TRUE(pc.boatCamera->enabled());
    EXPECT_TRUE(pc.radar->activeSelf());
    EXPECT_TRUE(pc.sniperButton->activeSelf());
    EXPECT_TRUE(boat().isActiveAndEnabled());
    EXPECT_FALSE(boat().boatStop);
    TearDown();
    SetUp();
  }
}

// The attack cut-scene plays on a clear screen; its continue offer brings the display back
// under the offer, and declining it takes the display down for the game over panel.
TEST_F(PlayScene, TheDisplayStandsDownThroughAnAttackUntilItsOffer) {
  startPlaying();
  PlayerController& pc = *PlayerController::instance;
  placeAttacker(false, 30.f);
  ASSERT_TRUE([&] {
    for (int i = 0; i < 900 && !camOn(pc.attackCamera); ++i) frames(1);
    return camOn(pc.attackCamera);
  }());
  frames(1);
  const char* display[] = {"LifesHide", "TimerHide", "EarnedCoins", "PauseButton", "TargetHide"};
  for (const char* p : display) EXPECT_FALSE(active(p)) << p << " up over the cut-scene";
  ASSERT_TRUE([&] {
    for (int i = 0; i < 900 && !ui().gameCantinuePanelShow; ++i) frames(1);
    return ui().gameCantinuePanelShow;
  }());
  frames(1);
  for (const char* p : display) EXPECT_TRUE(active(p)) << p;
  tap("SharkContinuePanel/Box/NoThanksButton");
  frames(1);
  ASSERT_TRUE(active("GameOverPanel"));
  for (const char* p : display) EXPECT_FALSE(active(p)) << p << " up beside the game over panel";
}

// The falling hero's animation event lets the white shark snatch him; its meal ends in the
// offer.
TEST_F(PlayScene, WhiteSharkSinksTheBoatAndTheContinueRaisesIt) {
  startPlaying();
  PlayerController& pc = *PlayerController::instance;
  const vec3 hullAt = pc.boatBody->transform().localPosition;
  const glm::quat hullTurn = pc.boatBody->transform().localRotation;
  eng::Ref<eng::GameObject> shark = placeAttacker(true, 25.f);
  ASSERT_TRUE([&] {
    for (int i = 0; i < 600 && !ui().gameCantinuePanelShow; ++i) frames(1);
    return ui().gameCantinuePanelShow;
  }());
  EXPECT_EQ(pc.currentAttackGoldenShark.get(), shark.get());
  EXPECT_LT(pc.boatBody->transform().localPosition.y, hullAt.y - 0.5f);  // the boat went down
  EXPECT_LT(std::abs(glm::dot(pc.boatBody->transform().localRotation, hullTurn)), 0.99f) << "and heeled over";
  ui().ResumeGamePlayForSharkHunt();
  // Afloat and level again, and it stays so once the sinking track has let go.
  for (int n : {1, 30}) {
    frames(n);
    EXPECT_EQ(pc.boatBody->transform().localPosition, hullAt);
    EXPECT_GT(std::abs(glm::dot(pc.boatBody->transform().localRotation, hullTurn)), 0.99999f)
        << "hull at " << pc.boatBody->transform().localEulerAngles().x << ", "
        << pc.boatBody->transform().localEulerAngles().z;
  }
  EXPECT_FALSE(pc.botFallingAnimator->getBool("BoatFalling"));
  EXPECT_FALSE(ui().playerDead);
}

}  // namespace

namespace {

TEST_F(PlayScene, PlaceSharkNearHeroPutsAPooledSharkOfTheKindFacingTheTarget) {
  startPlaying();
  SharkSpawner& sp = *SharkSpawner::instance;
  const vec3 aim = PlayerController::instance->playerTarget->transform().position();
  struct Case {
    int kind;
    const std::vector<eng::Ref<eng::GameObject>>* pool;
    const char* tag;
  };
  for (const Case& c : {Case{1, &sp.sceneBlueSharks, "Shark"}, Case{2, &sp.sceneBlackSharks, "AttackShark"},
                        Case{3, &sp.sceneWhiteSharks, "WhiteShark"}}) {
    SCOPED_TRACE(c.kind);
    sp.placeSharkNearHero(c.kind, 150.f);
    eng::GameObject* placed = nullptr;
    for (const auto& s : *c.pool)
      if (s && s->activeSelf() &&
          glm::distance(glm::vec2(s->transform().position().x, s->transform().position().z),
                        glm::vec2(aim.x, aim.z)) > 149.f)
        placed = s.get();
    ASSERT_NE(placed, nullptr);
    EXPECT_EQ(placed->tag, c.tag);
    EXPECT_EQ(placed->parent(), nullptr);
    const vec3 to = aim - placed->transform().position();
    EXPECT_GT(glm::dot(placed->transform().forward(), glm::normalize(vec3(to.x, 0.f, to.z))), 0.999f);
  }
  const std::size_t before = eng::World::get().liveObjectCount();
  sp.placeSharkNearHero(4, 100.f);
  sp.placeSharkNearHero(2, -1.f);
  EXPECT_EQ(eng::World::get().liveObjectCount(), before);
}

// The acceptance run: the real binary, headless, a black shark placed inside 200 units of the
// hero's target point eats the hero and the shark continue gives play back.
TEST(SharkAttackRun, ABlackSharkPlacedNearTheHeroEndsInTheSharkContinueAndPlayResumes) {
  namespace fs = std::filesystem;
  const fs::path dir = fs::temp_directory_path() / ("sharkhunt_attack_" + std::to_string(::getpid()));
  fs::remove_all(dir);
  fs::create_directories(dir);
  const fs::path script = dir / "attack.script";
  std::ofstream(script) << R"(frames 1
call Target.gameStart
frames 2
call SharkSpawner.placeSharkNearHero 2 150
frames 30
expect GameUI.gamePaused == false
wait 14
expect GameUI.gameCantinuePanelShow == true
expect GameUI.playerDead == true
call GameUI.ResumeGamePlayForSharkHunt
frames 2
expect GameUI.playerDead == false
expect GameUI.gameCantinuePanelShow == false
expect GameUI.gamePaused == false
)";
  const std::string cmd = std::string(SH_BIN_DIR) +
                          "/sharkhunt --headless --scene 1 --set PLS=1 --set Help=1 --script " +
                          script.string() + " --data-dir " + (dir / "data").string() + " >" +
                          (dir / "out.txt").string() + " 2>&1";
  const int raw = std::system(cmd.c_str());
  ASSERT_TRUE(WIFEXITED(raw));
  EXPECT_EQ(WEXITSTATUS(raw), 0);
  fs::remove_all(dir);
}

}  // namespace

namespace {

// The HUD's radar controls: RADAR grows the frame and the scope (so the dots spread with it)
// and shrinks them back; "-" takes the radar off after a moment and "+" brings it back.
TEST_F(PlayScene, TheRadarSizeControlsWorkOnTheScope) {
  startPlaying();
  eng::GameObject* frame = find("RadarFrame");
  eng::GameObject* scope = find("RadarFrame/Radar");
  ASSERT_NE(frame, nullptr);
  ASSERT_NE(scope, nullptr);
  const glm::vec2 normal = scope->getComponent<eng::RectTransform>()->sizeDelta;
  tap("RadarFrame/RadarFrameButton");
  frames(40);
  EXPECT_GT(scope->getComponent<eng::RectTransform>()->sizeDelta.x, normal.x * 1.4f);
  EXPECT_GT(frame->getComponent<eng::RectTransform>()->sizeDelta.x, 220.f * 1.4f);
  tap("RadarFrame/RadarFrameButton");
  frames(60);
  EXPECT_EQ(scope->getComponent<eng::RectTransform>()->sizeDelta, normal);
  tap("RadarFrame/EnlargeButton1");
  frames(100);
  EXPECT_FALSE(scope->activeSelf());
  tap("RadarFrame/EnlargeButton2");
  frames(100);
  EXPECT_TRUE(scope->activeSelf());
  // Shown again, it draws: every active shark of the level has its dot on the scope.
  int dots = 0;
  for (eng::GameObject* c : scope->children())
    if (c->name == "RadarDot") ++dots;
  EXPECT_EQ(dots, static_cast<int>(Radar::radObjects().size()));
  EXPECT_GT(dots, 0);
}

}  // namespace
