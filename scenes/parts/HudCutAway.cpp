/*
 * Compares the wanted state with down_ each update and acts only on a change. Going down records
 * in hidden_ the parts it switched off. Coming back considers just those, so parts that were
 * already inactive stay so.
 */
#include "scenes/parts/HudCutAway.h"

#include "engine/fpskit/ActionCamera.h"
#include "engine/render.h"
#include "play/GameUI.h"

ENG_DEFINE_COMPONENT(HudCutAway) {}

void HudCutAway::start() { hidden_.reserve(parts.size()); }

bool HudCutAway::cutSceneShowing() const {
  const eng::ActionCamera* follow = actionCamera.get();
  const eng::Camera* attack = attackCamera.get();
  return (follow && follow->inAction()) || (attack && attack->enabled());
}

void HudCutAway::update() {
  const GameUI* ui = GameUI::instance.get();
  if (!ui) return;
  // Game over outranks a continue offer, and the offer outranks a cut-scene.
  const bool down = ui->gameOver || (!ui->gameCantinuePanelShow && cutSceneShowing());
  if (down == down_) return;
  down_ = down;
  if (down) {
    hidden_.clear();
    for (const Part& p : parts)
      if (p.object && p.object->activeSelf()) {
        p.object->setActive(false);
        hidden_.push_back(p.object);
      }
    return;
  }
  for (const Part& p : parts) {
    if (!p.object) continue;
    bool wasUp = false;
    for (const auto& h : hidden_) wasUp = wasUp || h.get() == p.object.get();
    // If shownWith is itself a hidden part, it must come earlier in parts to be up again by now.
    if (wasUp) p.object->setActive(!p.shownWith || p.shownWith->activeSelf());
  }
  hidden_.clear();
}
