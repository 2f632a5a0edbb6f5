#pragma once
// The gameplay scene's heads-up display and the keeper of its play state: lives, outcome
// and pause flags, the hit flag of the shot in flight, coin figures and kill counters.
// Every component of the scene reaches the play state through `instance`. A fresh scene
// makes a fresh GameUI, so nothing of a previous level carries over.
//
// Besides the state it shows lives, coins, shot messages and the slide-out target display,
// offers the three continues (lives, time, shark), ends the game and completes the level.
#include <string>
#include <vector>

#include "engine/scene.h"
#include "engine/sequence.h"

namespace eng {
class Animator;
class Text;
}  // namespace eng

class GameUI : public eng::Component {
  ENG_COMPONENT(GameUI)

 public:
  static inline eng::Ref<GameUI> instance;
  // Starts after the data facade (which fills the reward) and before the level targets.
  static constexpr int startOrder = -95;

  // --- play state ----------------------------------------------------------------------
  int totalLifes = 3;                  // lives left; a missed shot costs one
  bool gameOver = false;               // the level has ended (game over or completed)
  bool gamePaused = false;             // pause panel, continue offer, attack, bullet follow, level end
  bool hitted = false;                 // the shot in flight has hit something
  bool playerDead = false;             // a shark has eaten the hero
  bool gameCantinuePanelShow = false;  // a continue offer is showing
  bool HideOverlap = false;            // the video service asks to close the offers and end the game
  int earnedCoins = 0;                 // coins earned in this level
  int totalCoins = 0;                  // the player's totals, from the game database
  int totalDiamonds = 0;
  int bonusCoins = 0;  // the level's reward (GainCoins, GainDiamonds)
  int bonusDiamonds = 0;
  int totalTarget = 0;       // counted kills that complete the level
  int totalGain = 0;         // kills counted so far
  int targetBlueSharks = 0;  // remaining kill target of each kind
  int targetBlackSharks = 0;
  int targetWhiteSharks = 0;

  // --- display (per-scene references) ---------------------------------------------------
  bool sliderOn = false;  // the target display is out after a tap and will slide back
  eng::Ref<eng::GameObject> scoreCoinsObject;
  eng::Ref<eng::GameObject> gameOverPanel, levelCompletedPopUp;
  eng::Ref<eng::GameObject> sharkContinuePanel, timeContinuePanel, lifeContinuePanel;
  eng::Ref<eng::Text> levelCompletedText;
  eng::Ref<eng::Text> lifeDisplayText;
  eng::Ref<eng::GameObject> shootText;  // carries a Text
  std::vector<std::string> shootSuccessText, shootFailText;
  eng::Ref<eng::Text> earndCoinsText;
  eng::Ref<eng::Text> earnedLevelSuccessCoins, earnedLevlFailedCoins, bonusCoinsText, bonusDiamondsText;
  eng::Ref<eng::GameObject> gun, fireButton, zoomButton, zoomBackground;
  eng::Ref<eng::Animator> targetDisplayAnimator;  // bool "Show"
  eng::Ref<eng::GameObject> targetSlideButton;
  eng::Ref<eng::Text> blueShrakText, blackSharkText, whiteSharkText;
  eng::Ref<eng::GameObject> totalCoinsObject, totalDiamondsObject;
  eng::Ref<eng::GameObject> diamondsError;
  eng::Ref<eng::GameObject> congratsWindow;
  eng::Ref<eng::GameObject> nextLevelButton;  // NEXT on the completed panel, up below level 20
  eng::Ref<eng::GameObject> PauseHide, lifesHide, TimerHide, BoatHide, TargetHide;
  eng::Ref<eng::Animator> SemiCircleAnimator;  // bool "SemiClick"
  bool SemiEnlarge = false, SemiNormal = false;
  eng::Ref<eng::GameObject> EnlargeButton1, EnlargeButton2;

  // --- lifecycle ------------------------------------------------------------------------
  void awake() override;
  void start() override;
  void update() override;

  // --- scoring --------------------------------------------------------------------------
  void increaseScore(int sc, std::string tag);
  void decreaseDisplayTarget(std::string tag);
  void checkGameOver();
  void loseLife();
  void selectShootFailText();
  void selectShootSuccessText();
  void increseLife(int li);
  void targetSlideButtonClick();
  void RadarViewChange();
  void RadarViewNormal();
  void SemiCircleEnlarge();
  void resetPlayerPosition();

  // --- continue offers, game over, completion -------------------------------------------
  void showLifeContinueGame();
  void showTimeContinueGame();
  void showSharkContinueGame();
  void lifeContinueGame();
  void timeContinueGame();
  void sharkContinueGame();
  void ResumeGamePlayForLifes();
  void ResumeGamePlayForTime();
  void ResumeGamePlayForSharkHunt();
  void sharkContinueGame2();
  void EndtheGame();
  void showGameOver();
  void updateCoinsAndDiamonds(int coins, int diamonds);
  void AsActionCameraCompleted();
  void showLevelCompleted();
  void homeButtonClick();
  void replayButtonClick();

 private:
  void showContinueOffer(const eng::Ref<eng::GameObject>& panel, bool stopTimer);
  void resumeCommon(const eng::Ref<eng::GameObject>& panel);
  void requestRevive(const char* key);
  bool unlockNextLevel();  // false when nothing was unlocked, or the database failed
  void closeOffers();
  void showShootMessage(const std::vector<std::string>& list);
  void setText(const eng::Ref<eng::Text>& t, const std::string& s);

  // --- sequences ------------------------------------------------------------------------
  eng::Sequence hideShootTextAfter(float seconds);
  eng::Sequence slideBackAfter(float seconds);
  eng::Sequence radarAfter(bool show);
  eng::Sequence semiButtonsAfter(float seconds);
};
