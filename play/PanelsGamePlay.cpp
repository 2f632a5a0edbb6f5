#include "play/PanelsGamePlay.h"

#include "engine/input.h"
#include "engine/scenes.h"
#include "play/GameUI.h"
#include "services/RewardVideoAds.h"

ENG_DEFINE_COMPONENT(PanelsGamePlay) {}

namespace {
bool isActive(const eng::Ref<eng::GameObject>& o) { return o && o->activeSelf(); }
}  // namespace

void PanelsGamePlay::update() {
  if (!eng::Input::backKeyDown()) return;
  if (isActive(LevelWindowGamePlay)) {
    LevelWindowGamePlay->setActive(false);
    if (StoreGamePlay) StoreGamePlay->setActive(true);
    return;
  }
  if (!isActive(StoreGamePlay)) return;
  GameUI* ui = GameUI::instance.get();
  const bool diamondsShort = ui && isActive(ui->diamondsError);
  if (isActive(CoinsErrorGamePlay) || diamondsShort) {
    if (CoinsErrorGamePlay) CoinsErrorGamePlay->setActive(false);
    if (ui && ui->diamondsError) ui->diamondsError->setActive(false);
    return;
  }
  eng::SceneManager::loadScene(0);
  // The reward panels' close step lives in the menu scene; what it does for a gameplay
  // scene is forget a pending coin or gem video.
  if (RewardVideoAds* ads = RewardVideoAds::instance.get()) ads->RewardPressed = false;
}
