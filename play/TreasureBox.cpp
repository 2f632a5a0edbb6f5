#include "play/TreasureBox.h"

#include "data/Names.h"
#include "engine/log.h"
#include "engine/physics.h"
#include "play/GameUI.h"

ENG_DEFINE_COMPONENT(TreasureBox) {}

void TreasureBox::onContactBegin(const eng::Contact& c) {
  eng::GameObject* other = c.other ? c.other->gameObject() : nullptr;
  if (!other || (!other->compareTag(tags::boat) && !other->root()->compareTag(tags::boat))) return;
  if (gameObject()->removalPending()) return;  // already collected in this frame
  GameUI* ui = GameUI::instance.get();
  if (!ui) {
    eng::Log::warn("TreasureBox: no display to pay the coins into");
    return;
  }
  // The hit flag makes the following judgement cost no life.
  ui->hitted = true;
  ui->increaseScore(10, tags::treasure);
  ui->checkGameOver();
  eng::World::get().destroy(gameObject());
}
