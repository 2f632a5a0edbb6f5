/*
 * Compares the database's totals with the last ones shown on every update, so a text is rebuilt
 * only on a difference.
 */
#include "scenes/parts/TotalsMirror.h"

#include <string>

#include "data/UIDatabase.h"
#include "engine/ui.h"

ENG_DEFINE_COMPONENT(TotalsMirror) {}

void TotalsMirror::onEnable() { refresh(); }

void TotalsMirror::update() { refresh(); }

void TotalsMirror::refresh() {
  const UIDatabase* db = UIDatabase::instance.get();
  if (!db) return;
  // The text is tested first, so a total is not recorded as shown while there is no text to hold
  // it.
  if (coinsText && db->totalCoins != shownCoins_) {
    shownCoins_ = db->totalCoins;
    coinsText->text = std::to_string(db->totalCoins);
  }
  if (diamondsText && db->totalDiamonds != shownDiamonds_) {
    shownDiamonds_ = db->totalDiamonds;
    diamondsText->text = std::to_string(db->totalDiamonds);
  }
}
