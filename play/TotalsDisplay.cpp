/*
 * Compares the chosen total with the last one written and redraws the text on a difference.
 */
#include "play/TotalsDisplay.h"

#include <string>

#include "engine/ui.h"
#include "play/GameUI.h"

ENG_DEFINE_COMPONENT(TotalsDisplay) { b.field("diamonds", &TotalsDisplay::diamonds); }

void TotalsDisplay::onEnable() {
  // No total of zero or more equals -1, so opening refreshes the text.
  shown_ = -1;
  update();
}

void TotalsDisplay::update() {
  const GameUI* ui = GameUI::instance.get();
  eng::Text* t = amount.get();
  if (!ui || !t) return;
  const int figure = diamonds ? ui->totalDiamonds : ui->totalCoins;
  if (figure == shown_) return;
  shown_ = figure;
  t->text = std::to_string(figure);
}
