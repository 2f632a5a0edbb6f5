// The level controller on the real gameplay scene: item bonuses, the tutorial, the level
// timer, pause and the back key, the application going to the background, the shot freeze.
#include "engine/audio.h"
#include "hero/PlayerController.h"
#include "play/SoundManager.h"
#include "tests/play_support.h"

namespace {

using playtest::PlayScene;

std::string upgrades(int gun, int time, int boatLevel, int arrow, int spear) {
  auto row = [](const char* item, const char* code, int level) {
    return std::string("UPDATE ShopItems SET UpdateLevel=") + std::to_string(level) + ", ItemId='" + code +
           std::to_string(level) + "' WHERE Item='" + item + "';";
  };
  return row("Gun", "G", gun) + row("Time", "T", time) + row("Boat", "B", boatLevel) +
         row("Arrow", "AR", arrow) + row("Spear", "SP", spear);
}

bool buttonInteractable(eng::GameObject* o) { return o && o->getComponent<eng::Button>()->interactable; }
bool buttonEnabled(const eng::Ref<eng::GameObject>& o) {
  return o && o->getComponent<eng::Button>()->enabled();
}

// Gun level 2 (2 lives), Spear 1 (1 life), Arrow 3 (3 lives): only the scene's weapon counts.
TEST_F(PlayScene, ItemLivesFollowTheWeaponOfTheScene) {
  struct Case {
    int pls;
    int lives;
  } cases[] = {{1, 5}, {2, 4}, {3, 6}, {0, 3}};
  for (const Case& c : cases) {
    SCOPED_TRACE("PLS " + std::to_string(c.pls));
    start(upgrades(2, 0, 0, 3, 1), c.pls);
    EXPECT_EQ(ui().totalLifes, c.lives);
    EXPECT_EQ(text(ui().lifeDisplayText), std::to_string(c.lives));
    eng::Engine::reset();
  }
}

TEST_F(PlayScene, TimeAndBoatUpgradesAddToTheBudgetSpeedAndLook) {
  struct Case {
    int level;
    float time;
    float speed;
    bool parts[3];
  } cases[] = {{0, 16200.f, 25.f, {false, false, false}},
               {1, 18900.f, 30.f, {true, false, false}},
               {2, 21600.f, 35.f, {true, true, false}},
               {3, 25200.f, 40.f, {true, true, true}}};
  for (const Case& c : cases) {
    SCOPED_TRACE("upgrade level " + std::to_string(c.level));
    start(upgrades(0, c.level, c.level, 0, 0));
    EXPECT_FLOAT_EQ(gm().levelTime, c.time);
    EXPECT_FLOAT_EQ(gm().boatScript->speed, c.speed);
    const eng::Ref<eng::GameObject>* parts[3] = {&gm().boatUpdate1, &gm().boatUpdate2, &gm().boatUpdate3};
    for (int i = 0; i < 3; ++i) EXPECT_EQ((*parts[i])->activeSelf(), c.parts[i]) << "part " << i + 1;
    eng::Engine::reset();
  }
}

TEST_F(PlayScene, StartControlStartsPlayAndPutsTheHeroOnTheBoat) {
  start();
  EXPECT_TRUE(gm().gamePaused);
  EXPECT_TRUE(active("TargetPopUp"));
  const glm::vec3 moored = gm().boat->transform().position();
  frames(30);
  EXPECT_EQ(gm().boat->transform().position(), moored);  // the boat waits under the popup
  // Pause and AIM would do nothing yet, so they stand dimmed and take no tap.
  for (const char* c : {"PauseButton", "BoatHide/SniperButton"}) {
    EXPECT_TRUE(active(c)) << c;
    EXPECT_FALSE(buttonInteractable(find(c))) << c;
    EXPECT_EQ(find(c)->getComponent<eng::Button>()->state(), eng::SelectionState::Disabled) << c;
  }
  // The controls beside the popup take no tap either: what they open would stand over it.
  tap("TargetHide/TargetSlideButton");
  tap("RadarFrame/RadarFrameButton");
  EXPECT_FALSE(ui().sliderOn);
  EXPECT_FALSE(ui().SemiEnlarge);
  tap("TargetPopUp/StartButton");
  frames(1);
  for (const char* c : {"PauseButton", "BoatHide/SniperButton"})
    EXPECT_TRUE(buttonInteractable(find(c))) << c;
  EXPECT_FALSE(active("TargetPopUp"));
  EXPECT_FALSE(active("TargetPopUpShade"));
  EXPECT_FALSE(gm().gamePaused);
  EXPECT_FALSE(ui().gamePaused);
  EXPECT_TRUE(boat().isActiveAndEnabled());
  EXPECT_TRUE(active("BoatHide/SniperButton"));
  EXPECT_FALSE(active("BoatHide/BoatIconButton"));
  EXPECT_GT(gm().initialTime, 0.f);  // the timer runs
}

// Under the target popup play has not begun: nothing pauses it, nothing runs the timer, and
// the pause panel never opens beneath the popup where it could not be reached.
TEST_F(PlayScene, PauseBackKeyAndBackgroundBeforeStartChangeNothing) {
  struct Case {
    const char* what;
    void (*act)();
  } cases[] = {
      {"back key", [] { backKey(); }},
      {"pause control", [] { tap("PauseButton"); }},
      {"pause operation", [] { gm().pauseButtonClicked(); }},
      {"background and back",
       [] {
         eng::Engine::applicationPause(true);
         eng::Engine::applicationPause(false);
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    start();
    EXPECT_TRUE(ui().gamePaused) << "play starts paused under the popup";
    c.act();
    frames(5);
    EXPECT_FALSE(active("PausePanel"));
    EXPECT_EQ(eng::Time::timeScale(), 1.f);
    EXPECT_TRUE(gm().gamePaused);
    EXPECT_TRUE(ui().gamePaused);
    EXPECT_EQ(gm().initialTime, 0.f) << "the timer waits for START";
    EXPECT_FALSE(ui().gameCantinuePanelShow);
    tap("TargetPopUp/StartButton");
    EXPECT_FALSE(active("TargetPopUp"));
    EXPECT_FALSE(gm().gamePaused);
    EXPECT_FALSE(ui().gamePaused);
    frames(1);
    EXPECT_GT(gm().initialTime, 0.f) << "START starts the timer";
    eng::Engine::reset();
  }
}

TEST_F(PlayScene, TutorialRunsOnFirstPlayOfLevelOneInSceneOneAndStepsThrough) {
  startPlaying({}, 1, 0);
  frames(1);
  EXPECT_TRUE(gm().showinghelp);
  EXPECT_TRUE(gm().stopTime);
  EXPECT_EQ(eng::Settings::getInt("Help"), 1);
  EXPECT_EQ(ui().totalLifes, 4);
  EXPECT_EQ(text(ui().lifeDisplayText), "3");  // not refreshed by the tutorial
  EXPECT_FALSE(buttonInteractable(find("PauseButton")));
  EXPECT_FALSE(buttonInteractable(find("BoatHide/SniperButton")));
  EXPECT_TRUE(active("HelpScreen1"));
  frames(61);  // the boat stops a second after the start
  EXPECT_FALSE(boat().enabled());
  const float usedBefore = gm().initialTime;

  tap("HelpScreen1/NextButton");
  EXPECT_FALSE(active("HelpScreen1"));
  EXPECT_TRUE(active("HelpScreen2"));
  EXPECT_TRUE(buttonInteractable(find("BoatHide/SniperButton")));
  // "Tap AIM" offers no way on but AIM itself, and its screen stays until the rifle is up.
  EXPECT_EQ(find("HelpScreen2/NextButton"), nullptr);
  tap("BoatHide/SniperButton");
  EXPECT_TRUE(active("HelpScreen2"));
  for (int i = 0; i < 300 && !PlayerController::instance->sniperView(); ++i) frames(1);
  ASSERT_TRUE(PlayerController::instance->sniperView());
  EXPECT_FALSE(active("HelpScreen2"));
  EXPECT_TRUE(active("HelpScreen3"));  // "Drag to aim" in the sniper view
  EXPECT_FALSE(buttonInteractable(find("BoatHide/BoatIconButton")));
  // Each screen frees the control it names, and only that one.
  const char* zoom = "ZoomControls/ZoomButton";
  const char* fire = "BoatHide/FireButton";
  EXPECT_FALSE(buttonInteractable(find(zoom)));
  tap("HelpScreen3/NextButton");
  EXPECT_TRUE(buttonInteractable(find(zoom))) << "\"Tap ZOOM\" with ZOOM locked";
  EXPECT_FALSE(buttonInteractable(find(fire)));
  tap("HelpScreen4/NextButton");
  EXPECT_TRUE(gm().gamePaused);
  EXPECT_FALSE(buttonInteractable(find(zoom)));
  EXPECT_TRUE(buttonInteractable(find(fire)));
  tap("HelpScreen5/NextButton");
  EXPECT_FALSE(gm().gamePaused);
  EXPECT_TRUE(active("HelpScreen6"));
  EXPECT_FLOAT_EQ(gm().initialTime, usedBefore);  // the timer stood still throughout
  tap("HelpScreen6/NextButton");
  EXPECT_FALSE(gm().showinghelp);
  EXPECT_FALSE(gm().stopTime);
  for (const char* c : {"PauseButton", zoom, fire}) EXPECT_TRUE(buttonInteractable(find(c))) << c;
  frames(1);
  EXPECT_GT(gm().initialTime, usedBefore);
}

TEST_F(PlayScene, TutorialStepsAfterTheFirstDoNothingOutsideTheTutorial) {
  startPlaying();
  gm().helpScreen2Clicked();
  gm().helpScreen4Clicked();
  EXPECT_FALSE(active("HelpScreen3"));
  EXPECT_FALSE(active("HelpScreen5"));
  EXPECT_FALSE(gm().gamePaused);
}

TEST_F(PlayScene, TutorialShowsOnlyOncePerInstallationAndOnlyOnItsLevel) {
  struct Case {
    const char* what;
    int help, pls, level;
    bool shown;
  } cases[] = {{"first play", 0, 1, 1, true},
               {"already seen", 1, 1, 1, false},
               {"spear scene", 0, 2, 1, false},
               {"level 2", 0, 1, 2, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    startPlaying("UPDATE CurrentTable SET Level=" + std::to_string(c.level) + ";", c.pls, c.help);
    frames(1);
    EXPECT_EQ(gm().showinghelp, c.shown);
    EXPECT_EQ(active("HelpScreen1"), c.shown);
    eng::Engine::reset();
  }
  // The flag is set at the start of the tutorial, whether or not its screens are finished.
  startPlaying({}, 1, 0);
  EXPECT_EQ(eng::Settings::getInt("Help"), 1);
  tap("PauseButton");  // refused during the tutorial
  gm().homeButtonClicked();
  frames(1);
  startPlaying();  // Help stays 1 from the first run
  EXPECT_FALSE(gm().showinghelp);
}

TEST_F(PlayScene, TimeOfferOpensAtTheFrameTheBudgetAndSpeedPredict) {
  // A budget of 9000 at 3 units a frame reaches 98 % after 2940 frames.
  start("UPDATE LevelTable SET Time=9000 WHERE Level=1;");
  gm().gameStart();
  ui().gamePaused = false;
  frames(2939);
  EXPECT_FALSE(ui().gameCantinuePanelShow);
  EXPECT_FALSE(gm().stopTime);
  frames(1);
  EXPECT_TRUE(ui().gameCantinuePanelShow);
  EXPECT_TRUE(active("TimeContinuePanel"));
  EXPECT_TRUE(gm().stopTime);
  EXPECT_FALSE(boat().enabled());
  EXPECT_TRUE(boat().boatStop);
  EXPECT_FLOAT_EQ(gm().initialTime, 8820.f);
  frames(30);
  EXPECT_FLOAT_EQ(gm().initialTime, 8820.f);  // the timer stands while the offer shows
}

TEST_F(PlayScene, ALevelWithoutATimeBudgetIsNotTimedAndSaysSo) {
  eng::LogCapture log;
  startPlaying("UPDATE LevelTable SET Time=0 WHERE Level=1;");
  frames(10);
  EXPECT_FALSE(ui().gameCantinuePanelShow);
  EXPECT_EQ(gm().initialTime, 0.f);
  EXPECT_EQ(log.count("no time budget"), 1u);
}

TEST_F(PlayScene, PauseStopsTimeAndSoundsAndResumeRestoresThem) {
  startPlaying();
  eng::AudioSource* engine = SoundManager::instance->boatAudioSource.get();
  ASSERT_TRUE(engine->isPlaying());
  tap("PauseButton");
  EXPECT_TRUE(gm().gamePaused);
  EXPECT_TRUE(ui().gamePaused);
  EXPECT_EQ(eng::Time::timeScale(), 0.f);
  EXPECT_TRUE(engine->isPaused());
  EXPECT_TRUE(active("PausePanel"));
  const float used = gm().initialTime;
  frames(10);
  EXPECT_FLOAT_EQ(gm().initialTime, used);
  tap("PausePanel/Box/ResumeButton");
  EXPECT_EQ(eng::Time::timeScale(), 1.f);
  EXPECT_FALSE(gm().gamePaused);
  EXPECT_FALSE(ui().gamePaused);
  EXPECT_TRUE(engine->isPlaying());
  EXPECT_FALSE(active("PausePanel"));
  frames(1);
  EXPECT_GT(gm().initialTime, used);
}

TEST_F(PlayScene, BackKeyPausesAndResumesButIsRefusedDuringAShotTheTutorialAndAnOffer) {
  startPlaying();
  backKey();
  EXPECT_TRUE(active("PausePanel"));
  EXPECT_EQ(eng::Time::timeScale(), 0.f);
  backKey();
  EXPECT_FALSE(active("PausePanel"));
  EXPECT_FALSE(gm().gamePaused);
  EXPECT_EQ(eng::Time::timeScale(), 1.f);

  // The pause control itself is refused during a shot and an offer; in the tutorial it is
  // locked instead (not interactable).
  struct Case {
    const char* what;
    void (*enter)();
    bool pauseRefused;
  } refusals[] = {
      {"shot in flight", [] { gm().freezeButtons(); }, true},
      {"tutorial", [] { gm().showinghelp = true; }, false},
      {"continue offer", [] { ui().showSharkContinueGame(); }, true},
  };
  for (const Case& c : refusals) {
    SCOPED_TRACE(c.what);
    eng::Engine::reset();
    startPlaying();
    c.enter();
    const bool pausedBefore = ui().gamePaused;
    backKey();
    EXPECT_FALSE(active("PausePanel"));
    EXPECT_EQ(ui().gamePaused, pausedBefore);
    EXPECT_EQ(eng::Time::timeScale(), 1.f);
    if (!c.pauseRefused) continue;
    gm().pauseButtonClicked();
    EXPECT_FALSE(active("PausePanel"));
  }
}

TEST_F(PlayScene, BackgroundPausesPlayAndComingBackLeavesItPaused) {
  startPlaying();
  eng::Engine::applicationPause(true);
  EXPECT_TRUE(gm().gamePaused);
  EXPECT_TRUE(ui().gamePaused);
  EXPECT_TRUE(active("PausePanel"));
  EXPECT_EQ(eng::Time::timeScale(), 0.f);
  EXPECT_EQ(eng::Settings::getInt("Story", -1), 0);
  eng::Engine::applicationPause(false);
  EXPECT_EQ(eng::Settings::getInt("Story", -1), 1);
  EXPECT_TRUE(active("PausePanel"));
  EXPECT_EQ(eng::Time::timeScale(), 0.f);
}

TEST_F(PlayScene, BackgroundDuringAShotOnlyClearsTheStoryFlag) {
  startPlaying();
  gm().freezeButtons();
  eng::Engine::applicationPause(true);
  EXPECT_FALSE(active("PausePanel"));
  EXPECT_EQ(eng::Time::timeScale(), 1.f);
  EXPECT_EQ(eng::Settings::getInt("Story", -1), 0);
}

TEST_F(PlayScene, ShotFreezeLocksTheControlsAndReleaseFreesThem) {
  startPlaying();
  ui().hitted = true;
  gm().freezeButtons();
  EXPECT_TRUE(gm().stopTime);
  EXPECT_TRUE(gm().bulletMoving);
  EXPECT_FALSE(ui().hitted);
  for (auto* b : {&gm().pauseButton, &gm().zoomButton, &gm().boatButton, &gm().fireButton})
    EXPECT_FALSE(buttonEnabled(*b)) << (*b)->name;
  EXPECT_TRUE(buttonEnabled(gm().sniperButton));  // the freeze leaves the sniper button alone
  gm().releaseButtons();
  EXPECT_FALSE(gm().stopTime);
  EXPECT_FALSE(gm().bulletMoving);
  for (auto* b :
       {&gm().pauseButton, &gm().zoomButton, &gm().sniperButton, &gm().boatButton, &gm().fireButton})
    EXPECT_TRUE(buttonEnabled(*b)) << (*b)->name;
}

TEST_F(PlayScene, RestartAndHomeLoadTheirScenesAtFullSpeed) {
  startPlaying();
  tap("PauseButton");
  tap("PausePanel/Box/RestartButton");
  EXPECT_EQ(eng::SceneManager::activeIndex(), 1);
  EXPECT_EQ(eng::Time::timeScale(), 1.f);
  EXPECT_TRUE(gm().gamePaused);  // a fresh level controller
  EXPECT_TRUE(active("TargetPopUp"));
  tap("TargetPopUp/StartButton");
  tap("PauseButton");
  tap("PausePanel/Box/HomeButton");
  // Leaving asks first: STAY keeps the level, LEAVE goes.
  ASSERT_TRUE(active("LeaveQuestion"));
  tap("LeaveQuestion/Box/NoButton");
  EXPECT_FALSE(active("LeaveQuestion"));
  EXPECT_EQ(eng::SceneManager::activeIndex(), 1);
  tap("PausePanel/Box/HomeButton");
  tap("LeaveQuestion/Box/YesButton");
  EXPECT_EQ(eng::SceneManager::activeIndex(), 0);
  EXPECT_EQ(eng::Time::timeScale(), 1.f);
}

}  // namespace
