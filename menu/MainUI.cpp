/*
 * Runs the menu's home screen: it applies the stored sound and music switches, answers the back
 * key, sells worlds and levels, and swaps panels behind a fade. Purchases check the cached totals
 * in UIDatabase, change totals and unlocks inside one transaction, and touch covers or level
 * buttons only after the commit; a failed commit reloads the totals. Panel swaps are queued first
 * and carried out when the fade reports its end. Switch states, the chosen world and the story
 * flag live in the settings, while the audio sources and images merely follow them.
 */
#include "menu/MainUI.h"

#include "data/Names.h"
#include "data/UIDatabase.h"
#include "engine/animator.h"
#include "engine/audio.h"
#include "engine/input.h"
#include "engine/log.h"
#include "engine/platform.h"
#include "engine/settings.h"
#include "engine/ui.h"
#include "menu/MenuPanels.h"
#include "menu/RewardCoinsGems.h"
#include "menu/UILevel.h"

ENG_DEFINE_COMPONENT(MainUI) {
  // The order matters because start() already asks UIDatabase which worlds are open.
  b.order(MainUI::startOrder);
  b.field("bgSource", &MainUI::bgSource);
  b.field("background", &MainUI::background);
  b.field("exitPanel", &MainUI::exitPanel);
  b.field("InformationPanel", &MainUI::InformationPanel);
  b.field("backGroundPanel", &MainUI::backGroundPanel);
  b.field("fadeOutImage", &MainUI::fadeOutImage);
  b.field("sceneSelectPanel", &MainUI::sceneSelectPanel);
  b.field("sceneSelectCamera", &MainUI::sceneSelectCamera);
  b.field("SelectionPanel", &MainUI::SelectionPanel);
  b.field("LevelSelection", &MainUI::LevelSelection);
  b.field("StoreHandle", &MainUI::StoreHandle);
  b.field("coinsError", &MainUI::coinsError);
  b.field("diamondsError", &MainUI::diamondsError);
  b.field("PurchaseError", &MainUI::PurchaseError);
  b.field("PurchaseSceneError", &MainUI::PurchaseSceneError);
  b.field("BonusReturnPanel", &MainUI::BonusReturnPanel);
  b.field("unlockScene2Coins", &MainUI::unlockScene2Coins);
  b.field("unlockScene2Diamonds", &MainUI::unlockScene2Diamonds);
  b.field("unlockScene3Coins", &MainUI::unlockScene3Coins);
  b.field("unlockScene3Diamonds", &MainUI::unlockScene3Diamonds);
  b.field("unlockAllWeaponsDiamonds", &MainUI::unlockAllWeaponsDiamonds);
  b.field("unlockAllLevelsDiamonds", &MainUI::unlockAllLevelsDiamonds);
  b.field("gameStarted", &MainUI::gameStarted);
  b.field("loading", &MainUI::loading);
  b.op("sceneButtonClick", &MainUI::sceneButtonClick);
  b.op("unlockScene", &MainUI::unlockScene);
  b.op("unlockAllWeapons", &MainUI::unlockAllWeapons);
  b.op("unlockallLevels", &MainUI::unlockallLevels);
  b.op("SoundButtonClicked", &MainUI::SoundButtonClicked);
  b.op("MusicButtonClicked", &MainUI::MusicButtonClicked);
  b.op("manageSoundImage", &MainUI::manageSoundImage);
  b.op("manageMusicImage", &MainUI::manageMusicImage);
  b.op("settingButtonClicked", &MainUI::settingButtonClicked);
  b.op("enterToShop", &MainUI::enterToShop);
  b.op("closeCoinsAndDiamondsShop", &MainUI::closeCoinsAndDiamondsShop);
  b.op("enableFadeImage", &MainUI::enableFadeImage);
  b.op("fadeOutAnimationCompleted", &MainUI::fadeOutAnimationCompleted);
  b.op("makeButtonClickSound", &MainUI::makeButtonClickSound);
  b.op("makeWaterSplashSound", &MainUI::makeWaterSplashSound);
  b.op("makeSharkRoar", &MainUI::makeSharkRoar);
  b.op("playBGSound", &MainUI::playBGSound);
  b.op("quiteGame", &MainUI::quiteGame);
  b.instance(&MainUI::instance);
}

using menupanels::hide;
using menupanels::shown;

// --- lifecycle ---------------------------------------------------------------------------

void MainUI::awake() { instance = this; }

// Only missing keys get a default, so a player's saved switch positions survive; a first run
// starts with both switches on.
void MainUI::start() {
  // The desktop has no screen sleep to keep off; a phone port sets it here.
  for (const char* key : {keys::soundOn, keys::musicOn})
    if (!eng::Settings::hasKey(key)) eng::Settings::setInt(key, 1);
  // Zero means that no world has been chosen yet, as the worlds count from 1.
  if (!eng::Settings::hasKey(keys::scene)) eng::Settings::setInt(keys::scene, 0);
  manageSoundImage(eng::Settings::getInt(keys::soundOn));
  manageMusicImage(eng::Settings::getInt(keys::musicOn));
  // The world covers follow what the database says is open.
  if (UIDatabase::instance) {
    UIDatabase::instance->unlockScene(2);
    UIDatabase::instance->unlockScene(3);
  }
}

// One press closes at most one thing, which is why every step returns as soon as it has acted. On
// the home screen the order is overlays, settings, exit question, reward overlays; with none of
// them open, the press brings up the exit question.
void MainUI::update() {
  if (!eng::Input::backKeyDown()) return;
  // The last shown of the home overlays closes first, wherever it stands.
  const auto closeTopOverlay = [this] {
    for (auto it = homeOverlays.rbegin(); it != homeOverlays.rend(); ++it)
      if (shown(*it)) {
        hide(*it);
        return true;
      }
    return false;
  };
  if (!loading && shown(background)) {
    if (closeTopOverlay()) return;
    // The animator's "Open" flag is the only record of whether the settings panel is open;
    // settingButtonClicked() toggles the same flag.
    if (settingAnimator && settingAnimator->getBool("Open")) {
      settingAnimator->setBool("Open", false);
      return;
    }
    if (shown(exitPanel)) {
      hide(exitPanel);
      return;
    }
    RewardCoinsGems* rewards = RewardCoinsGems::instance.get();
    if (!rewards || !rewards->anyOverlayShown()) {
      if (exitPanel) exitPanel->setActive(true);
      return;
    }
    // Reached only when a reward overlay is showing. Hiding comes first, then the reward code is
    // told that its overlay was closed.
    rewards->hideOverlays();
    rewards->RewardClosed();
    return;
  }
  // Reached when the home screen is hidden or loading is set; closing the information panel brings
  // backGroundPanel back.
  if (shown(InformationPanel)) {
    if (closeTopOverlay()) return;  // a page of the panel that could not be opened
    hide(InformationPanel);
    if (backGroundPanel) backGroundPanel->setActive(true);
  }
}

// The flag is cleared on pause, so if the process ends while suspended, the next run finds it at
// 0. On resume it returns to 1 only if gameStarted was set; otherwise it stays 0.
void MainUI::onApplicationPause(bool paused) {
  if (paused)
    eng::Settings::setInt(keys::story, 0);
  else if (gameStarted)
    eng::Settings::setInt(keys::story, 1);
}

void MainUI::onApplicationQuit() { eng::Settings::setInt(keys::story, 0); }

// --- world choice and unlocks --------------------------------------------------------------

void MainUI::sceneButtonClick(int scene) {
  // The choice outlives this call: unlockallLevels() later reads the same key to know which
  // world's levels to open.
  eng::Settings::setInt(keys::scene, scene);
  UIDatabase::instance->setUnlockLevelsValues(scene);
}

// Expects the cover to be a direct child of the world's button. The cover is hidden in any case;
// without a button on the parent, only an error is logged. The cover itself must not be null.
void MainUI::openSceneButton(eng::GameObject* cover) {
  cover->setActive(false);
  auto* button = cover->parent() ? cover->parent()->getComponent<eng::Button>() : nullptr;
  if (button)
    button->interactable = true;
  else
    eng::Log::error("MainUI: the lock cover " + cover->name + " sits on no button");
}

// The world selection's camera is switched off along with showing the notice;
// closeCoinsAndDiamondsShop() switches it on again while the selection panel is shown.
void MainUI::showNotice(const eng::Ref<eng::GameObject>& notice) {
  notice->setActive(true);
  if (sceneSelectCamera) sceneSelectCamera->setActive(false);
}

// Sells world 2 or 3 and ignores any other number. Both prices must be met, and coins are checked
// first: with 1200 coins and 4 diamonds, world 2 at the default 1000 and 5 passes the coin check,
// shows diamondsError and charges nothing.
void MainUI::unlockScene(int sceneValue) {
  if (sceneValue != 2 && sceneValue != 3) return;
  UIDatabase& db = *UIDatabase::instance;
  // The control sits on the lock cover; a world that is open already is not sold twice.
  if (db.getUnlockLevelValue(sceneValue) >= 1) {
    eng::Log::info("menu: world " + std::to_string(sceneValue) + " is already unlocked; nothing charged");
    // The same call as in start(), which brings the cover into line with the database.
    db.unlockScene(sceneValue);
    return;
  }
  const int coins = sceneValue == 2 ? unlockScene2Coins : unlockScene3Coins;
  const int diamonds = sceneValue == 2 ? unlockScene2Diamonds : unlockScene3Diamonds;
  if (db.totalCoins < coins) return showNotice(coinsError);
  if (db.totalDiamonds < diamonds) return showNotice(diamondsError);
  // The price and the unlock are stored together or not at all.
  ConnectDBTest::Transaction purchase("the purchase of world " + std::to_string(sceneValue));
  // The cached totals change before anything is stored, so every failed commit has to be followed
  // by a reload, or the menu would go on showing and spending the reduced amounts.
  db.totalCoins -= coins;
  db.totalDiamonds -= diamonds;
  db.setCoinsAndDiamonds(db.totalCoins, db.totalDiamonds);
  db.scenUnlock(sceneValue);
  // A purchase that could not be stored leaves the world locked and shows the stored totals.
  if (!purchase.commit()) return db.setTotalCoinsAndDiamondsDisplay();
  openSceneButton((sceneValue == 2 ? scene2BlankScreen : scene3BlankScreen).operator->());
}

// Opens worlds 2 and 3 for one flat price in diamonds; coins are passed on unchanged.
void MainUI::unlockAllWeapons() {
  UIDatabase& db = *UIDatabase::instance;
  if (db.totalDiamonds < unlockAllWeaponsDiamonds) return showNotice(diamondsError);
  ConnectDBTest::Transaction purchase("the purchase of every world");
  db.totalDiamonds -= unlockAllWeaponsDiamonds;
  db.setCoinsAndDiamonds(db.totalCoins, db.totalDiamonds);
  // Remembers which worlds were still locked, because their covers may be lifted only once the
  // commit has succeeded.
  std::vector<int> opened;
  for (int scene = 2; scene <= 3; ++scene) {
    if (db.getUnlockLevelValue(scene) > 0) continue;
    db.scenUnlock(scene);
    opened.push_back(scene);
  }
  if (purchase.commit())
    for (int scene : opened)
      openSceneButton((scene == 2 ? scene2BlankScreen : scene3BlankScreen).operator->());
  else
    db.setTotalCoinsAndDiamondsDisplay();
  // Runs whether or not the commit succeeded, so the world selection gets its camera back either
  // way.
  closeCoinsAndDiamondsShop();
}

void MainUI::unlockallLevels() {
  UIDatabase& db = *UIDatabase::instance;
  if (db.totalDiamonds < unlockAllLevelsDiamonds) {
    // Shown directly and not through showNotice(), so the world selection's camera keeps its
    // state.
    diamondsError->setActive(true);
    return;
  }
  // One diamond back for every level still locked, and one more.
  const int returned = 21 - db.levelsCleared;
  // Only fills in the text; the panel that reports the bonus appears after the commit.
  BonusCoinsText->text = std::to_string(returned);
  ConnectDBTest::Transaction purchase("the purchase of every level");
  // The full price must be in hand before the bonus counts. With 30 diamonds, 5 levels cleared and
  // the default price of 15, returned is 16 and the new total is 30 + 16 - 15 = 31.
  db.totalDiamonds = db.totalDiamonds + returned - unlockAllLevelsDiamonds;
  db.setCoinsAndDiamonds(db.totalCoins, db.totalDiamonds);
  db.levelsUnlock(eng::Settings::getInt(keys::scene));
  if (!purchase.commit()) return db.setTotalCoinsAndDiamondsDisplay();
  uiLevelScript->unlockLevels(20);
  BonusReturnPanel->setActive(true);
}

// --- switches and settings -------------------------------------------------------------------

namespace {
void showSwitchState(const eng::Ref<eng::Text>& word, bool on) {
  if (!word) return;
  word->text = on ? "ON" : "OFF";
  word->color = on ? eng::Color(1.f, 0.8f, 0.2f, 1.f) : eng::Color(1, 1, 1, 0.55f);
}
}  // namespace

// Any status other than 1 counts as off. Sources are silenced by volume and not stopped, so a
// sound that is playing can be heard again when the switch goes back on.
void MainUI::manageSoundImage(int status) {
  const bool on = status == 1;
  if (soundButtonImage) soundButtonImage->color = on ? eng::Color(1, 1, 1, 1) : eng::Color(1, 1, 1, 0.35f);
  showSwitchState(soundStateText, on);
  for (auto& source : gameAudioSources)
    if (source) source->setVolume(on ? 1.f : 0.f);
}

// Music has its own switch and touches only bgSource; the effects in gameAudioSources are left
// alone.
void MainUI::manageMusicImage(int status) {
  const bool on = status == 1;
  if (musicButtonImage) musicButtonImage->color = on ? eng::Color(1, 1, 1, 1) : eng::Color(1, 1, 1, 0.35f);
  showSwitchState(musicStateText, on);
  if (bgSource) bgSource->setVolume(on ? 1.f : 0.f);
}

// Stores the flipped value, applies it and saves at once, so the choice doesn't depend on a later
// save.
void MainUI::SoundButtonClicked() {
  const int next = eng::Settings::getInt(keys::soundOn) == 1 ? 0 : 1;
  eng::Settings::setInt(keys::soundOn, next);
  manageSoundImage(next);
  eng::Settings::save();
}

void MainUI::MusicButtonClicked() {
  const int next = eng::Settings::getInt(keys::musicOn) == 1 ? 0 : 1;
  eng::Settings::setInt(keys::musicOn, next);
  manageMusicImage(next);
  eng::Settings::save();
}

void MainUI::settingButtonClicked() { settingAnimator->setBool("Open", !settingAnimator->getBool("Open")); }

// --- coin and diamond panels ---------------------------------------------------------------

void MainUI::enterToShop() {
  // The camera is switched off only while the world selection is open; closeCoinsAndDiamondsShop()
  // tests the same panel to undo this.
  if (shown(sceneSelectPanel) && sceneSelectCamera) sceneSelectCamera->setActive(false);
  // Totals are fetched anew on each opening, and both the coin and the diamond panel are filled,
  // whichever one is shown.
  const auto [coins, diamonds] = UIDatabase::instance->getTotalCoinsAndDiamonds();
  for (auto* t : {&coinShopCoinText, &diamondShopCoinText})
    if (*t) (*t)->text = std::to_string(coins);
  for (auto* t : {&coinShopDiamondText, &diamondShopDiamondText})
    if (*t) (*t)->text = std::to_string(diamonds);
}

// Also called at the end of unlockAllWeapons(); away from the world selection it does nothing.
void MainUI::closeCoinsAndDiamondsShop() {
  if (shown(sceneSelectPanel) && sceneSelectCamera) sceneSelectCamera->setActive(true);
}

// --- panel swap ------------------------------------------------------------------------------

void MainUI::disablePanels(eng::GameObject* panel) { buttonClickDisablePanels.emplace_back(panel); }

// Like disablePanels(), this only queues the panel. Nothing changes on screen until
// fadeOutAnimationCompleted() runs, so queue the panels before the fade ends.
void MainUI::enablePanels(eng::GameObject* panel) { buttonClickEnablePanels.emplace_back(panel); }

void MainUI::enableFadeImage() { fadeOutImage->setActive(true); }

// Hiding comes before showing, so a panel that stands in both lists ends up shown. Empty
// references are skipped, and both lists are cleared so that the next fade doesn't repeat this
// swap.
void MainUI::fadeOutAnimationCompleted() {
  for (auto& p : buttonClickDisablePanels)
    if (p) p->setActive(false);
  for (auto& p : buttonClickEnablePanels)
    if (p) p->setActive(true);
  buttonClickDisablePanels.clear();
  buttonClickEnablePanels.clear();
}

// --- sounds -------------------------------------------------------------------------------

namespace {
// Each call replaces the source's clip. The button click and the water splash share
// canvasAudioSource, so the later of the two takes over the source.
void playOn(const eng::Ref<eng::AudioSource>& source, const std::shared_ptr<eng::AudioClip>& clip) {
  if (!source) return;
  source->clip = clip;
  source->play();
}
}  // namespace

void MainUI::makeButtonClickSound() { playOn(canvasAudioSource, buttonClickSound); }
void MainUI::makeWaterSplashSound() { playOn(canvasAudioSource, waterSplash); }
void MainUI::makeSharkRoar() { playOn(sharkSource, sharkRoar); }
// Leaves the volume alone: with the music switch off, the clip still starts, at the volume 0 set
// by manageMusicImage().
void MainUI::playBGSound() { playOn(bgSource, bgclip); }

void MainUI::quiteGame() { eng::Platform::quit(); }
