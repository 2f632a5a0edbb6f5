// Continue offers, game over and level completion on the real gameplay scene.
#include "data/Names.h"
#include "data/ProgressNotice.h"
#include "hero/PlayerController.h"
#include "services/RewardVideoAds.h"
#include "tests/play_support.h"

namespace {

using playtest::PlayScene;

// One row per continue offer. The member pointers let one loop drive all three, called as
// (ui().*k.offer)(). The panel name also serves as the start of the path to the offer's buttons,
// and key is the integer setting that marks which revive was asked for.
struct Kind {
  const char* name;
  const char* panel;
  const char* key;
  void (GameUI::*offer)();
  void (GameUI::*resume)();
};
const Kind kKinds[] = {
    {"life", "LifeContinuePanel", "LifeRevive", &GameUI::showLifeContinueGame,
     &GameUI::ResumeGamePlayForLifes},
    {"time", "TimeContinuePanel", "TimeRevive", &GameUI::showTimeContinueGame,
     &GameUI::ResumeGamePlayForTime},
    {"shark", "SharkContinuePanel", "SharkRevive", &GameUI::showSharkContinueGame,
     &GameUI::ResumeGamePlayForSharkHunt},
};

// Each offer goes through three stages: opening it halts play, tapping Continue only records the
// request, and the resume method gives play back. The test calls resume directly where a paid
// video would, so no video has to run.
TEST_F(PlayScene, EachContinueAsksForAVideoAndResumesPlayItsOwnWay) {
  for (const Kind& k : kKinds) {
    SCOPED_TRACE(k.name);
    startPlaying();
    frames(100);                            // some of the budget used
    // Set beforehand so that the later check for 0 proves Continue clears a leftover request.
    // Otherwise the setting could be 0 simply because nothing had written it.
    eng::Settings::setInt("GemsVideo", 1);  // an unwatched diamond video from the menu
    // With no life left, the count after resuming tells the kinds apart: the life offer raises it
    // from 0 to 1, the other two leave it at 0.
    ui().totalLifes = 0;
    ui().playerDead = false;
    (ui().*k.offer)();
    // The offer is opened by hand here, not by the timer running out, so the test itself stops the
    // boat and the clock. Without this the later check that the boat is enabled again would prove
    // nothing for the time offer.
    if (std::string(k.name) == "time") {  // the level timer's own part of the time offer
      boat().setEnabled(false);
      gm().stopTime = true;
    }
    EXPECT_TRUE(ui().gamePaused);
    EXPECT_TRUE(boat().boatStop);
    EXPECT_TRUE(gm().stopTime);
    tap(std::string(k.panel) + "/Box/ContinueButton");
    // Both loop variables are references into kKinds, so equal addresses mean the same row. For
    // the life offer this expects LifeRevive 1, TimeRevive 0 and SharkRevive 0.
    for (const Kind& other : kKinds) EXPECT_EQ(eng::Settings::getInt(other.key), &other == &k ? 1 : 0);
    EXPECT_EQ(eng::Settings::getInt("ReviveGame"), 1);
    EXPECT_EQ(eng::Settings::getInt("CoinsVideo"), 0);
    EXPECT_EQ(eng::Settings::getInt("GemsVideo"), 0);
    EXPECT_TRUE(RewardVideoAds::instance->SurePressed);
    EXPECT_TRUE(active(k.panel));  // the offer stays open while the video is pending

    (ui().*k.resume)();
    EXPECT_FALSE(active(k.panel));
    EXPECT_FALSE(ui().gamePaused);
    EXPECT_FALSE(ui().gameCantinuePanelShow);
    EXPECT_FALSE(boat().boatStop);
    EXPECT_FALSE(gm().stopTime);
    EXPECT_TRUE(boat().enabled());
    EXPECT_EQ(ui().totalLifes, std::string(k.name) == "life" ? 1 : 0);
    if (std::string(k.name) == "time") {
      EXPECT_FLOAT_EQ(gm().initialTime, gm().levelTime * 0.5f);
    }
    eng::Engine::reset();
  }
}

// The first offer wins: requests made while its panel is up open nothing, so two panels can never
// compete for the same pause state.
TEST_F(PlayScene, OnlyOneOfferShowsAtATime) {
  startPlaying();
  ui().showSharkContinueGame();
  ui().showLifeContinueGame();
  ui().showTimeContinueGame();
  EXPECT_TRUE(active("SharkContinuePanel"));
  EXPECT_FALSE(active("LifeContinuePanel"));
  EXPECT_FALSE(active("TimeContinuePanel"));
}

TEST_F(PlayScene, TimeContinueGivesBackHalfTheWholeBudgetHoweverLittleWasLeft) {
  // Time item level 1: 16200 + 2700 units.
  startPlaying("UPDATE ShopItems SET UpdateLevel=1, ItemId='T1' WHERE Item='Time';");
  // The budget is 18900, and 98 % of it is 18522. One frame adds 3 units, so 18520 becomes 18523
  // and crosses the limit on the very next frame.
  gm().initialTime = 18520.f;  // one step short of 98 %
  frames(1);
  ASSERT_TRUE(ui().gameCantinuePanelShow);
  ui().ResumeGamePlayForTime();
  // The used time is set to half the budget, 18900 * 0.5 = 9450, not lowered by some amount. The
  // 377 units that were left do not enter into it.
  EXPECT_FLOAT_EQ(gm().initialTime, 9450.f);
  frames(1);
  // The timer's fill is the used share of the budget. One more frame makes it 9453 / 18900, which
  // also shows that the clock is running again.
  EXPECT_NEAR(gm().timer->fillAmount(), (9450.f + 3.f) / 18900.f, 1e-6f);
  EXPECT_TRUE(boat().enabled());  // the hero is on the boat: it drives on
}

// The dead field is the playerDead flag before resuming, and reset says whether the hero must get
// its normal scale back. No offer is opened first, so only the resume methods are tested.
TEST_F(PlayScene, LifeContinueResetsTheHeroOnlyWhenASharkAteItAndSharkContinueAlways) {
  struct Case {
    void (GameUI::*resume)();
    bool dead;
    bool reset;
  } cases[] = {{&GameUI::ResumeGamePlayForLifes, false, false},
               {&GameUI::ResumeGamePlayForLifes, true, true},
               {&GameUI::ResumeGamePlayForSharkHunt, false, true},
               {&GameUI::sharkContinueGame2, false, true}};
  for (const Case& c : cases) {
    startPlaying();
    PlayerController& hero = *PlayerController::instance;
    // Scale 0 works as a marker: it stays 0 unless the resume method resets the hero, which puts
    // heroScale back.
    hero.actionHero->transform().localScale = glm::vec3(0.f);  // hidden by an attack
    ui().playerDead = c.dead;
    (ui().*c.resume)();
    EXPECT_FALSE(ui().playerDead);
    EXPECT_EQ(hero.actionHero->transform().localScale.x, c.reset ? PlayerController::heroScale : 0.f);
    eng::Engine::reset();
  }
}

// The store starts with 100 coins, so banking the 35 earned gives 135, both in the play state and
// in the database.
TEST_F(PlayScene, GameOverBanksTheEarnedCoinsOnceAndShowsThePanel) {
  startPlaying();
  ui().earnedCoins = 35;
  ui().showLifeContinueGame();
  tap("LifeContinuePanel/Box/NoThanksButton");
  EXPECT_TRUE(ui().gameOver);
  EXPECT_TRUE(ui().gamePaused);
  EXPECT_TRUE(active("GameOverPanel"));
  EXPECT_FALSE(active("LifeContinuePanel"));
  EXPECT_EQ(text(ui().earnedLevlFailedCoins), "35");
  EXPECT_EQ(ui().totalCoins, 135);
  EXPECT_EQ(stored("SELECT TotalCoins FROM Store"), 135);
  EXPECT_EQ(stored("SELECT TotalDiamonds FROM Store"), 0);
  EXPECT_TRUE(boat().boatStop);
  // The end of the game halts play through its flags, not through the time scale, unlike the pause
  // panel, which sets the scale to 0.
  EXPECT_EQ(eng::Time::timeScale(), 1.f);
  for (auto* o : {&ui().PauseHide, &ui().lifesHide, &ui().TimerHide, &ui().BoatHide, &ui().TargetHide})
    EXPECT_FALSE((*o)->activeSelf()) << (*o)->name;
  EXPECT_TRUE(ui().totalCoinsObject->activeSelf());
  // The default of -1 tells a setting that was written as 0 from one that was never written.
  EXPECT_EQ(eng::Settings::getInt("LifeRevive", -1), 0);
  // A second end request (a closed video after the back key) does not bank again.
  ui().EndtheGame();
  EXPECT_EQ(stored("SELECT TotalCoins FROM Store"), 135);
}

TEST_F(PlayScene, CompletionBanksCoinsAndPaysTheRewardOnlyWhenItUnlocks) {
  // The coins and diamonds are the stored totals expected afterwards. A null bonusCoins means the
  // row does not fix the reward, so its zero totals are placeholders and are not compared. Level 1
  // gives 100 stored + 15 earned + 100 bonus = 215, while the replayed level 3 gives 100 + 15 =
  // 115 and leaves the main level at 7.
  struct Case {
    const char* what;
    std::string sql;
    int coins, diamonds, mainLevel;
    const char *bonusCoins, *bonusDiamonds, *heading;
    bool congrats;
  } cases[] = {
      {"level 1, first time", "", 100 + 15 + 100, 1, 2, "100", "1", "Level 1 Completed", false},
      {"level 3 replayed below level 7",
       "UPDATE MainTable SET Level=7 WHERE Scene=1; UPDATE CurrentTable SET Level=3;", 115, 0, 7, "0", " 0",
       "Level 3 Completed", false},
      {"level 20, first time",
       "UPDATE MainTable SET Level=20 WHERE Scene=1; UPDATE CurrentTable SET Level=20;", 0, 0, 21, nullptr,
       nullptr, "Level 20 Completed", true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    startPlaying(c.sql);
    ui().earnedCoins = 15;
    // Meeting the target is what makes the call below complete the level. With the target missed,
    // the same call can lead to a continue offer instead.
    ui().totalGain = ui().totalTarget;
    ui().AsActionCameraCompleted();
    EXPECT_TRUE(ui().gameOver);
    EXPECT_TRUE(active("LevelCompletedPopUp"));
    EXPECT_EQ(text(ui().levelCompletedText), c.heading);
    EXPECT_EQ(text(ui().earnedLevelSuccessCoins), "15");
    EXPECT_EQ(active("CongratsWindow"), c.congrats);
    EXPECT_FALSE(boat().enabled());
    EXPECT_EQ(stored("SELECT Level FROM MainTable WHERE Scene=1"), c.mainLevel);
    if (c.bonusCoins) {
      EXPECT_EQ(stored("SELECT TotalCoins FROM Store"), c.coins);
      EXPECT_EQ(stored("SELECT TotalDiamonds FROM Store"), c.diamonds);
      EXPECT_EQ(text(ui().bonusCoinsText), c.bonusCoins);
      EXPECT_EQ(text(ui().bonusDiamondsText), c.bonusDiamonds);
    } else {  // the level's own reward
      // This compares the store and the label with the play state's own bonus, so it checks that
      // they agree, not how large the reward is.
      EXPECT_EQ(stored("SELECT TotalCoins FROM Store"), 100 + 15 + ui().bonusCoins);
      EXPECT_EQ(stored("SELECT TotalDiamonds FROM Store"), ui().bonusDiamonds);
      EXPECT_EQ(text(ui().bonusCoinsText), std::to_string(ui().bonusCoins));
    }
    eng::Engine::reset();
  }
}

// The action camera's end also decides what follows a miss. With the target unmet and no life left
// it must offer a life before the game may end.
TEST_F(PlayScene, CompletionWithNoLifeLeftStillOffersTheLifeContinue) {
  startPlaying();
  ui().totalLifes = 0;
  ui().AsActionCameraCompleted();  // target not reached
  EXPECT_FALSE(ui().gameOver);
  EXPECT_TRUE(active("LifeContinuePanel"));
}

// The back key acts on whatever is on top. On an offer it counts as declining, so the 20 coins are
// banked (100 + 20 = 120) and the game over panel opens; a second press then loads scene 0.
TEST_F(PlayScene, BackKeyOnTheEndPanelsGoesHomeAndOnAnOfferEndsTheGame) {
  startPlaying();
  ui().earnedCoins = 20;
  ui().showTimeContinueGame();
  backKey();
  EXPECT_FALSE(active("TimeContinuePanel"));
  EXPECT_TRUE(ui().gameOver);
  EXPECT_EQ(stored("SELECT TotalCoins FROM Store"), 120);
  EXPECT_TRUE(active("GameOverPanel"));
  backKey();
  EXPECT_EQ(eng::SceneManager::activeIndex(), 0);

  eng::Engine::reset();
  startPlaying();
  ui().totalGain = ui().totalTarget;
  ui().AsActionCameraCompleted();
  gm().RateUsPanelPlay->setActive(true);
  backKey();  // the rating panel closes first
  EXPECT_FALSE(gm().RateUsPanelPlay->activeSelf());
  EXPECT_EQ(eng::SceneManager::activeIndex(), 1);
  backKey();
  EXPECT_EQ(eng::SceneManager::activeIndex(), 0);
}

TEST_F(PlayScene, AVideoClosedUnpaidEndsTheGameAtTheNextFrame) {
  startPlaying();
  ui().showSharkContinueGame();
  tap("SharkContinuePanel/Box/ContinueButton");
  // HideOverlap stands for the closed video. It is a request that the next frame consumes: it
  // clears the flag, closes the offer and ends the game.
  ui().HideOverlap = true;
  frames(1);
  EXPECT_FALSE(ui().HideOverlap);
  EXPECT_FALSE(active("SharkContinuePanel"));
  EXPECT_TRUE(ui().gameOver);
  EXPECT_FALSE(RewardVideoAds::instance->SurePressed);
  EXPECT_EQ(eng::Settings::getInt("SharkRevive", -1), 0);
}

TEST_F(PlayScene, EndPanelControlsGoHomeOrReplayTheLevel) {
  startPlaying();
  ui().showGameOver();
  tap("GameOverPanel/Box/ReplayButton");
  EXPECT_EQ(eng::SceneManager::activeIndex(), 1);
  frames(1);
  EXPECT_FALSE(ui().gameOver);
  // The replayed scene opens under its target popup again, so play has to be started before the
  // level can be completed.
  tap("TargetPopUp/StartButton");
  ui().totalGain = ui().totalTarget;
  ui().showLevelCompleted();
  tap("LevelCompletedPopUp/Box/MenuButton");
  EXPECT_EQ(eng::SceneManager::activeIndex(), 0);
}

// Banners of the progress notice up in the world (survivors included).
int noticeBanners() {
  int n = 0;
  // Counts by walking every object, because a lookup by name could not reveal a second banner.
  // Objects already marked for removal may still be in the list, so they are left out.
  for (const auto& o : eng::World::get().objects())
    if (o->name == "ProgressNotice" && o->activeInHierarchy() && !o->removalPending()) ++n;
  return n;
}

// A database that stops answering during play (its tables gone, or its file read-only)
// still lets the level end: the panel opens with the play state's figures, and the player
// is told once that progress cannot be saved.
TEST_F(PlayScene, EndPanelsOpenWhateverTheDatabaseDoesAndSayOnceThatProgressIsNotSaved) {
  struct Case {
    const char* what;
    const char* spoil;  // SQL on the player's file after the start
    bool completed;
    const char* panel;
    int shownTotal;  // the coin total the play state shows at the end
  } cases[] = {
      {"game over, tables gone", "DROP TABLE Store; DROP TABLE MainTable;", false, "GameOverPanel", 125},
      {"completed, tables gone", "DROP TABLE Store; DROP TABLE MainTable;", true, "LevelCompletedPopUp", 125},
      // A write refused by a read-only file: the totals are read back as stored.
      {"completed, read-only file", nullptr, true, "LevelCompletedPopUp", 100},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // The two kinds of damage need different moments. Tables are dropped after a healthy start, so
    // the notice can only come from the end of the level. The file must be read-only before the
    // scene loads, so that branch does the start's steps itself, and prepares the file while it
    // can still be written.
    if (c.spoil) {
      startPlaying();
      ASSERT_EQ(noticeBanners(), 0) << "a healthy database puts up no notice";
      datatest::SqlFile(working()).exec(c.spoil);
    } else {
      prepareWorking();
      std::filesystem::permissions(working(), std::filesystem::perms::owner_read);
      eng::Settings::setInt(keys::scene, 1);
      loadScene(1);
      EXPECT_EQ(noticeBanners(), 1) << "a read-only file is said at once";
      tap("TargetPopUp/StartButton");
    }
    ui().increaseScore(25, "Shark");
    // Capturing starts only here, so the count below covers messages from the end of the level,
    // not those logged while the scene loaded.
    eng::LogCapture log;
    if (c.completed) {
      ui().totalGain = ui().totalTarget;
      ui().AsActionCameraCompleted();
    } else {
      ui().EndtheGame();
    }
    frames(1);
    EXPECT_TRUE(ui().gameOver);
    EXPECT_TRUE(active(c.panel));
    EXPECT_TRUE(active("Totals/TotalCoinsObject"));
    // With the tables gone the play state keeps its own sum, 100 + 25 = 125. With the read-only
    // file it reads the stored total back, which is still 100.
    EXPECT_EQ(ui().totalCoins, c.shownTotal);
    EXPECT_EQ(text(c.completed ? ui().earnedLevelSuccessCoins : ui().earnedLevlFailedCoins), "25");
    if (c.completed) {
      EXPECT_EQ(text(ui().bonusCoinsText), "0") << "nothing was unlocked, so no bonus";
      EXPECT_EQ(text(ui().bonusDiamondsText), " 0");
    }
    EXPECT_GE(log.count("Progress cannot be saved"), 1u);
    ASSERT_EQ(noticeBanners(), 1);
    EXPECT_EQ(eng::World::get().find("ProgressNotice/Banner/Message")->getComponent<eng::Text>()->text,
              ProgressNotice::message);
    // Replaying on the same database does not say it again; the banner goes after a while.
    tap(std::string(c.panel) + "/Box/ReplayButton");
    frames(2);
    tap("TargetPopUp/StartButton");
    ui().EndtheGame();
    frames(1);
    EXPECT_LE(noticeBanners(), 1);
    // Converts the banner's time on screen to frames at 60 a second, with two more as a margin.
    frames(static_cast<int>(ProgressNotice::showSeconds * 60.f) + 2);
    EXPECT_EQ(noticeBanners(), 0);
    // The raised mark outlives the banner, and that is what keeps a later failure in the same run
    // from showing the notice again.
    EXPECT_TRUE(ProgressNotice::raised()) << "once a run";
    eng::Engine::reset();
    // The connection is dropped and write permission given back before the next row, which has to
    // prepare the same file afresh.
    ConnectDBTest::disconnect();
    std::filesystem::permissions(working(),
                                 std::filesystem::perms::owner_read | std::filesystem::perms::owner_write);
  }
}

}  // namespace
