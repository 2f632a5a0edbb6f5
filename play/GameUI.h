#pragma once
// The gameplay scene's heads-up display and the keeper of its play state: lives, outcome
// and pause flags, the hit flag of the shot in flight, coin figures and kill counters.
// Every component of the scene reaches the play state through `instance`. A fresh scene
// makes a fresh GameUI, so nothing of a previous level carries over.
#include "engine/scene.h"

class GameUI : public eng::Component {
  ENG_COMPONENT(GameUI)

 public:
  static inline eng::Ref<GameUI> instance;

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

  void awake() override;
};
