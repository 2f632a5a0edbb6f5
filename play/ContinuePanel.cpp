/*
 * Copies totalDiamonds from the data facade into the text on enable; without either, the text
 * stays.
 */
#include "play/ContinuePanel.h"

#include <string>

#include "data/DataBaseManagement.h"
#include "engine/ui.h"

ENG_DEFINE_COMPONENT(ContinuePanel) {}

void ContinuePanel::onEnable() {
  const DataBaseManagement* db = DataBaseManagement::instance.get();
  if (db && totalDiamondsText) totalDiamondsText->text = std::to_string(db->totalDiamonds);
}
