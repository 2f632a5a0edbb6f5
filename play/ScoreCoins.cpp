/*
 * Copies the play state's earned coins into the running coin text, then switches its own object
 * off, display or not.
 */
#include "play/ScoreCoins.h"

#include <string>

#include "engine/ui.h"
#include "play/GameUI.h"

ENG_DEFINE_COMPONENT(ScoreCoins) { b.op("hideCoins", &ScoreCoins::hideCoins); }

void ScoreCoins::hideCoins() {
  if (GameUI* ui = GameUI::instance.get())
    if (ui->earndCoinsText) ui->earndCoinsText->text = std::to_string(ui->earnedCoins);
  gameObject()->setActive(false);
}
