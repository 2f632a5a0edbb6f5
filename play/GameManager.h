#pragma once
// Runs one level of a gameplay scene: the item bonuses at the start, the start of play from
// the target popup, the first-play tutorial, the level timer (counted in rendered frames),
// pause, resume, restart and the way home (buttons, the back key, the application going to
// the background), and the control freeze while a shot is in flight. The lives, kills and
// outcome live in GameUI; each of the two keeps its own paused flag.
#include "engine/scene.h"
#include "engine/sequence.h"

namespace eng {
class ActionCamera;
class Image;
}  // namespace eng
class BoatManager;

class GameManager : public eng::Component {
  ENG_COMPONENT(GameManager)

 public:
  static inline eng::Ref<GameManager> instance;
  // Starts after the data facade and the level targets, which set what the bonuses add to.
  static constexpr int startOrder = -80;

  eng::Ref<eng::ActionCamera> actionCamera;
  bool gamePaused = true;     // timer stands, aiming refused, slow motion suspended
  bool stopTime = false;      // timer stands (shot, tutorial, continue offer)
  bool bulletMoving = false;  // a shot is in flight; pause is refused
  bool showinghelp = false;   // the tutorial runs; the back key is ignored
  eng::Ref<eng::GameObject> pausePanel;
  eng::Ref<eng::GameObject> pauseButton, zoomButton, sniperButton, boatButton, fireButton;
  eng::Ref<eng::GameObject> boat;
  eng::Ref<eng::Image> timer;  // fill = used share of the budget
  float initialTime = 0.f;     // timer units used so far
  float timerSpeed = 3.f;      // units per rendered frame
  float levelTime = 1.f;       // the budget, set by the level targets
  eng::Ref<eng::GameObject> boatUpdate1, boatUpdate2, boatUpdate3;
  eng::Ref<BoatManager> boatScript;
  eng::Ref<eng::GameObject> helpScreen1, helpScreen2, helpScreen3, helpScreen4, helpScreen5, helpScreen6;
  eng::Ref<eng::GameObject> RateUsPanelPlay;

  // lifecycle
  void awake() override;
  void start() override;  // updateItems
  void update() override;
  void onApplicationPause(bool paused) override;

  // level flow
  void updateItems();
  void gameStart();
  void freezeButtons();
  void releaseButtons();
  void gameRevive();

  // controls
  void pauseButtonClicked();
  void helpButtonclicked();
  void resumeButtonĆlicked();  // the name carries the letter Ć
  void restartButtonClicked();
  void homeButtonClicked();
  void helpScreen1Clicked();
  void helpScreen2Clicked();
  void helpScreen3Clicked();
  void helpScreen4Clicked();
  void helpScreen5Clicked();
  void helpScreen6Clicked();

 private:
  void pauseGame();
  void resumeGame();
  void backKey();
  void levelTimer();

  // sequences
  void placeSharksAhead();
  eng::Sequence showFirstHelpScreen();
  eng::Sequence stopBoatForHelp();

  bool warnedNoTimer_ = false;
  bool warnedNoBudget_ = false;
};
