// The heads-up display's scoring on the real gameplay scene: kills against the targets,
// lives lost on a miss, shot messages, the coin effect, the slide-out target display and the
// radar frame controls.
#include <algorithm>

#include "engine/animator.h"
#include "hero/PlayerController.h"
#include "tests/play_support.h"

namespace {

using playtest::PlayScene;

// Level 1 of the shipped game: 3 blue sharks, no black or white ones.
TEST_F(PlayScene, KillsCountOnlyAgainstARemainingTargetButAlwaysPay) {
  startPlaying();
  struct Step {
    const char* tag;
    int coins, gain, blueLeft;
    const char* blueText;
  } steps[] = {
      {"Shark", 5, 1, 2, "2"},        {"Shark", 10, 2, 1, "1"},
      {"Shark", 15, 3, 0, "0"},       {"Shark", 20, 3, 0, "0"},  // a fourth blue shark: beyond the target
      {"AttackShark", 25, 3, 0, "0"},                            // a kind without a target
      {"Treasure", 35, 3, 0, "0"},                               // not a shark at all (10 coins)
  };
  for (const Step& s : steps) {
    SCOPED_TRACE(s.tag);
    const int paid = std::string(s.tag) == "Treasure" ? 10 : 5;
    ui().increaseScore(paid, s.tag);
    EXPECT_EQ(ui().earnedCoins, s.coins);
    EXPECT_EQ(ui().scoreCoinsObject->getComponent<eng::Text>()->text, paid == 10 ? "+10 coins" : "+5 coins");
    EXPECT_EQ(ui().totalGain, s.gain);
    EXPECT_EQ(ui().targetBlueSharks, s.blueLeft);
    EXPECT_EQ(text(ui().blueShrakText), s.blueText);
    EXPECT_EQ(ui().targetBlackSharks, 0);
  }
}

TEST_F(PlayScene, CoinFigureCatchesUpWhenTheCoinEffectEnds) {
  startPlaying();
  for (const char* figure : {"5", "10"}) {  // a second score plays the effect again
    SCOPED_TRACE(figure);
    ui().increaseScore(5, "Shark");
    EXPECT_TRUE(ui().scoreCoinsObject->activeSelf());
    frames(30);  // the effect plays for about 0.8 s
    EXPECT_TRUE(ui().scoreCoinsObject->activeSelf());
    EXPECT_NE(text(ui().earndCoinsText), figure);
    frames(30);
    EXPECT_FALSE(ui().scoreCoinsObject->activeSelf());
    EXPECT_EQ(text(ui().earndCoinsText), figure);
  }
}

TEST_F(PlayScene, MissedShotWithTheLastLifeShowsAFailMessageAndOpensTheLifeOffer) {
  startPlaying();
  ui().totalLifes = 1;
  ui().checkGameOver();
  EXPECT_EQ(ui().totalLifes, 0);
  EXPECT_EQ(text(ui().lifeDisplayText), "0");
  ASSERT_TRUE(ui().shootText->activeSelf());
  const std::string shown = ui().shootText->getComponent<eng::Text>()->text;
  EXPECT_NE(std::find(ui().shootFailText.begin(), ui().shootFailText.end(), shown), ui().shootFailText.end());
  EXPECT_TRUE(ui().gameCantinuePanelShow);
  EXPECT_TRUE(active("LifeContinuePanel"));
  EXPECT_TRUE(gm().stopTime);
  EXPECT_TRUE(boat().boatStop);
  frames(11);  // 0.183 s of game time
  EXPECT_TRUE(ui().shootText->activeSelf());
  frames(2);  // past 0.2 s
  EXPECT_FALSE(ui().shootText->activeSelf());
}

TEST_F(PlayScene, AHitShotCostsNoLifeAndClearsTheHitFlag) {
  startPlaying();
  ui().hitted = true;
  ui().checkGameOver();
  EXPECT_EQ(ui().totalLifes, 3);
  EXPECT_FALSE(ui().hitted);
  EXPECT_FALSE(ui().shootText->activeSelf());
  ui().checkGameOver();  // the next judgement without a hit costs one
  EXPECT_EQ(ui().totalLifes, 2);
  EXPECT_FALSE(ui().gameCantinuePanelShow);
}

TEST_F(PlayScene, TargetDisplaySlidesOutForTwoSecondsOrBackAtASecondTap) {
  startPlaying();
  eng::Animator* anim = ui().targetDisplayAnimator.get();
  eng::Transform& control = ui().targetSlideButton->transform();
  const float zBefore = control.localEulerAngles().z;
  tap("TargetHide/TargetSlideButton");
  EXPECT_TRUE(anim->getBool("Show"));
  EXPECT_TRUE(ui().sliderOn);
  EXPECT_NEAR(control.localEulerAngles().z, std::fmod(zBefore + 180.f, 360.f), 0.01f);
  frames(125);  // past 2 s
  EXPECT_FALSE(anim->getBool("Show"));
  EXPECT_FALSE(ui().sliderOn);
  EXPECT_NEAR(control.localEulerAngles().z, zBefore, 0.01f);

  // Out and at once back: the sequence of the first tap then finds nothing to do.
  tap("TargetHide/TargetSlideButton");
  tap("TargetHide/TargetSlideButton");
  EXPECT_FALSE(anim->getBool("Show"));
  EXPECT_FALSE(ui().sliderOn);
  frames(125);
  EXPECT_FALSE(anim->getBool("Show"));
  EXPECT_NEAR(control.localEulerAngles().z, zBefore, 0.01f);

  ui().gameOver = true;  // the display stays put once the level has ended
  ui().targetSlideButtonClick();
  EXPECT_FALSE(anim->getBool("Show"));
}

TEST_F(PlayScene, RadarFrameSwitchesSizesAndTheSizeControlsHideAndShowTheRadar) {
  startPlaying();
  eng::Animator* frame = ui().SemiCircleAnimator.get();
  tap("RadarFrame/RadarFrameButton");
  EXPECT_TRUE(ui().SemiEnlarge);
  EXPECT_FALSE(ui().SemiNormal);
  EXPECT_TRUE(frame->getBool("SemiClick"));
  auto interactable = [](const eng::Ref<eng::GameObject>& o) {
    return o->getComponent<eng::Button>()->interactable;
  };
  EXPECT_FALSE(interactable(ui().EnlargeButton1));
  EXPECT_TRUE(interactable(ui().EnlargeButton2));
  frames(50);  // 0.8 s
  EXPECT_TRUE(interactable(ui().EnlargeButton1));
  tap("RadarFrame/RadarFrameButton");
  EXPECT_TRUE(ui().SemiNormal);
  EXPECT_FALSE(ui().SemiEnlarge);
  EXPECT_FALSE(frame->getBool("SemiClick"));

  eng::GameObject* radar = PlayerController::instance->radar.get();
  ASSERT_TRUE(radar->activeSelf());
  ui().RadarViewChange();
  frames(80);
  EXPECT_TRUE(radar->activeSelf());
  frames(15);  // past 1.5 s
  EXPECT_FALSE(radar->activeSelf());
  // Folded away: no empty box and no "-" left behind, only the RADAR tab and "+".
  EXPECT_FALSE(active("RadarFrame/RadarBack"));
  EXPECT_FALSE(active("RadarFrame/EnlargeButton1"));
  EXPECT_TRUE(active("RadarFrame/EnlargeButton2"));
  EXPECT_TRUE(active("RadarFrame/RadarFrameButton"));
  tap("RadarFrame/EnlargeButton2");
  frames(95);
  EXPECT_TRUE(radar->activeSelf());
  EXPECT_TRUE(active("RadarFrame/RadarBack"));
  EXPECT_TRUE(active("RadarFrame/EnlargeButton1"));
}

TEST_F(PlayScene, ANewSceneStartsWithAFreshPlayState) {
  startPlaying();
  ui().increaseScore(5, "Shark");
  ui().totalLifes = 0;
  ui().showGameOver();
  tap("GameOverPanel/Box/ReplayButton");
  frames(1);  // the new scene's start steps
  EXPECT_FALSE(ui().gameOver);
  EXPECT_EQ(ui().totalGain, 0);
  EXPECT_EQ(ui().earnedCoins, 0);
  EXPECT_EQ(ui().totalLifes, 3);
  EXPECT_EQ(ui().targetBlueSharks, 3);
}

}  // namespace

TEST_F(PlayScene, TargetDisplayPanelMovesOutWhenShownAndBackWhenHidden) {
  startPlaying();
  auto* panel = find("TargetHide")->getComponent<eng::RectTransform>();
  ASSERT_NE(panel, nullptr);
  frames(30);
  const float hiddenX = panel->anchoredPosition.x;
  EXPECT_LT(panel->rect().x + panel->rect().width, 80.f);  // only the slide control shows
  tap("TargetHide/TargetSlideButton");
  frames(30);
  const float shownX = panel->anchoredPosition.x;
  EXPECT_GT(shownX, hiddenX + 200.f);
  EXPECT_GE(panel->rect().x, 0.f);  // wholly on screen
  frames(125);                      // the display slides back after 2 s
  EXPECT_FLOAT_EQ(panel->anchoredPosition.x, hiddenX);
}
