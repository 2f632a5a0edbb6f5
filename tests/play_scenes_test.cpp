// All nine gameplay scenes build with the level's controllers and display wired, start with
// no error, and play starts from their popup.
#include "boats/BoatManager.h"
#include "engine/animator.h"
#include "engine/fpskit/ActionCamera.h"
#include "hero/PlayerController.h"
#include "play/SoundManager.h"
#include "play/Target.h"
#include "tests/play_support.h"

namespace {

using playtest::PlayScene;

TEST_F(PlayScene, EveryGameplaySceneBuildsItsLevelPlayAndStartsWithoutErrors) {
  for (int index = 1; index <= 9; ++index) {
    SCOPED_TRACE("build index " + std::to_string(index));
    const int scene = (index - 1) / 3 + 1;
    eng::LogCapture log;
    prepareWorking("UPDATE MainTable SET Level=1 WHERE Scene=" + std::to_string(scene) + ";");
    eng::Settings::setInt("PLS", scene);
    eng::Settings::setInt("Help", 1);
    loadScene(index);
    for (const std::string& line : log.lines()) EXPECT_EQ(line.find("error"), std::string::npos) << line;
    ASSERT_TRUE(GameUI::instance && GameManager::instance && Target::instance && SoundManager::instance &&
                PlayerController::instance);
    GameManager& g = gm();
    for (auto* r : {&g.pausePanel, &g.pauseButton, &g.zoomButton, &g.sniperButton, &g.boatButton,
                    &g.fireButton, &g.boat, &g.boatUpdate1, &g.boatUpdate2, &g.boatUpdate3, &g.helpScreen1,
                    &g.helpScreen6, &g.RateUsPanelPlay})
      EXPECT_TRUE(*r);
    EXPECT_TRUE(g.timer && g.boatScript && g.actionCamera);
    GameUI& u = ui();
    for (auto* r :
         {&u.scoreCoinsObject,  &u.gameOverPanel,       &u.levelCompletedPopUp, &u.sharkContinuePanel,
          &u.timeContinuePanel, &u.lifeContinuePanel,   &u.shootText,           &u.gun,
          &u.fireButton,        &u.zoomButton,          &u.zoomBackground,      &u.targetSlideButton,
          &u.totalCoinsObject,  &u.totalDiamondsObject, &u.diamondsError,       &u.congratsWindow,
          &u.PauseHide,         &u.lifesHide,           &u.TimerHide,           &u.BoatHide,
          &u.TargetHide,        &u.EnlargeButton1,      &u.EnlargeButton2})
      EXPECT_TRUE(*r);
    EXPECT_TRUE(u.levelCompletedText && u.lifeDisplayText && u.earndCoinsText && u.earnedLevelSuccessCoins &&
                u.earnedLevlFailedCoins && u.bonusCoinsText && u.bonusDiamondsText && u.blueShrakText &&
                u.blackSharkText && u.whiteSharkText && u.targetDisplayAnimator && u.SemiCircleAnimator);
    EXPECT_FALSE(u.shootFailText.empty());
    EXPECT_FALSE(u.shootSuccessText.empty());
    tap("TargetPopUp/StartButton");
    frames(1);
    EXPECT_FALSE(gm().gamePaused);
    EXPECT_GT(gm().initialTime, 0.f);
    frames(1);
    EXPECT_EQ(BoatManager::instance.get(), gm().boatScript.get());
    eng::Engine::reset();
  }
}

}  // namespace
