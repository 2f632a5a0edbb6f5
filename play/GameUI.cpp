#include "play/GameUI.h"

ENG_DEFINE_COMPONENT(GameUI) {
  b.field("totalLifes", &GameUI::totalLifes);
  b.field("gameOver", &GameUI::gameOver);
  b.field("gamePaused", &GameUI::gamePaused);
  b.field("hitted", &GameUI::hitted);
  b.field("playerDead", &GameUI::playerDead);
  b.field("gameCantinuePanelShow", &GameUI::gameCantinuePanelShow);
  b.field("HideOverlap", &GameUI::HideOverlap);
  b.field("earnedCoins", &GameUI::earnedCoins);
  b.field("totalCoins", &GameUI::totalCoins);
  b.field("totalDiamonds", &GameUI::totalDiamonds);
  b.field("bonusCoins", &GameUI::bonusCoins);
  b.field("bonusDiamonds", &GameUI::bonusDiamonds);
  b.field("totalTarget", &GameUI::totalTarget);
  b.field("totalGain", &GameUI::totalGain);
  b.field("targetBlueSharks", &GameUI::targetBlueSharks);
  b.field("targetBlackSharks", &GameUI::targetBlackSharks);
  b.field("targetWhiteSharks", &GameUI::targetWhiteSharks);
  b.instance(&GameUI::instance);
}

void GameUI::awake() {
  instance = this;
  gameOver = false;
}
