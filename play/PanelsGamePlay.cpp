/*
 * Routes the back key and the NEXT and HOME buttons over the in-play store, level window and leave
 * question. Each press closes one layer, and the frame that took it is remembered so that other
 * panels can ask tookBackKey and leave the same press alone. NEXT checks the database before
 * handing the level number to the grid on the level window. Leaving goes through GameManager when
 * there is one.
 */
#include "play/PanelsGamePlay.h"

#include "data/DataBaseManagement.h"
#include "engine/input.h"
#include "engine/log.h"
#include "engine/scenes.h"
#include "engine/time.h"
#include "menu/GameLevel.h"
#include "play/GameManager.h"
#include "play/GameUI.h"
#include "services/RewardVideoAds.h"

ENG_DEFINE_COMPONENT(PanelsGamePlay) {
  b.op("nextLevelClicked", &PanelsGamePlay::nextLevelClicked);
  b.op("askLeaveLevel", &PanelsGamePlay::askLeaveLevel);
  b.op("leaveLevel", &PanelsGamePlay::leaveLevel);
  b.instance(&PanelsGamePlay::instance);
}

namespace {
bool isActive(const eng::Ref<eng::GameObject>& o) { return o && o->activeSelf(); }
}  // namespace

void PanelsGamePlay::awake() { instance = this; }

void PanelsGamePlay::onDestroy() {
  // Clears the reference only while it still points here, so a newer component that has taken it
  // over is kept.
  if (instance.get() == this) instance.reset();
}

// Answers correctly whichever component updates first: before this update the open panel itself
// gives the answer, and after it the stamped frame does, since the panel may already be closed.
bool PanelsGamePlay::tookBackKey() {
  if (tookFrame_ == eng::Time::frameCount()) return true;
  const PanelsGamePlay* p = instance.get();
  return p && (isActive(p->StoreGamePlay) || isActive(p->LevelWindowGamePlay) || isActive(p->leaveQuestion));
}

void PanelsGamePlay::update() {
  if (!eng::Input::backKeyDown()) return;
  if (handleBackKey()) tookFrame_ = eng::Time::frameCount();
}

// Tests the question first, then the level window, then the store, so one press undoes one step.
// False means nothing here was open and the key is left for others.
bool PanelsGamePlay::handleBackKey() {
  if (isActive(leaveQuestion)) {  // the question's back is its NO
    leaveQuestion->setActive(false);
    return true;
  }
  if (isActive(LevelWindowGamePlay)) {
    LevelWindowGamePlay->setActive(false);
    if (StoreGamePlay) StoreGamePlay->setActive(true);
    return true;
  }
  if (!isActive(StoreGamePlay)) return false;
  GameUI* ui = GameUI::instance.get();
  const bool diamondsShort = ui && isActive(ui->diamondsError);
  // Either notice being up uses the press for closing both, and the store stays open.
  if (isActive(CoinsErrorGamePlay) || diamondsShort) {
    if (CoinsErrorGamePlay) CoinsErrorGamePlay->setActive(false);
    if (ui && ui->diamondsError) ui->diamondsError->setActive(false);
    return true;
  }
  // As CLOSE: back to the pause or completed panel under the store. The reward panels' close
  // step lives in the menu scene; what it does here is forget a pending coin or gem video.
  StoreGamePlay->setActive(false);
  if (RewardVideoAds* ads = RewardVideoAds::instance.get()) ads->RewardPressed = false;
  return true;
}

void PanelsGamePlay::nextLevelClicked() {
  DataBaseManagement* db = DataBaseManagement::instance.get();
  if (!db) {
    eng::Log::warn("NEXT: no game data in this scene");
    return;
  }
  db->nextButtonClicked();  // the count as the completion has just left it
  const int next = db->currentLevel + 1;
  // From level 7, next is 8 and needs levelsCleared of at least 8; from level 20, next is 21 and
  // is refused whatever the count.
  if (next > 20 || next > db->levelsCleared) {
    eng::Log::info("NEXT: level " + std::to_string(next) + " is not open");
    return;
  }
  eng::GameObject* window = LevelWindowGamePlay.get();
  GameLevel* grid = window ? window->getComponent<GameLevel>() : nullptr;
  if (!grid) {
    eng::Log::warn("NEXT: no level window to load the level with");
    return;
  }
  window->setActive(true);
  grid->levelButtonClick(next);
}

void PanelsGamePlay::askLeaveLevel() {
  if (leaveQuestion)
    leaveQuestion->setActive(true);
  else
    leaveLevel();
}

// Also the direct way out when no question panel is set. Without a GameManager it loads scene 0
// itself.
void PanelsGamePlay::leaveLevel() {
  if (leaveQuestion) leaveQuestion->setActive(false);
  if (GameManager* gm = GameManager::instance.get())
    gm->homeButtonClicked();
  else
    eng::SceneManager::loadScene(0);
}
