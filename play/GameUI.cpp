/*
 * Keeps the score of a level and decides how it ends. Kills lower the remaining targets and raise
 * earnedCoins, misses take lives, and running out of lives or time, among others, opens a continue
 * offer. An accepted offer goes through the settings and GameManager::gameRevive to the video
 * service, and the ResumeGamePlay methods put the level back in play; a declined one leads through
 * EndtheGame to showGameOver. Reaching the target leads to showLevelCompleted instead. Both
 * endings check and set gameOver, so the first one to arrive decides the level, and the coins
 * earned join the stored totals there and not before.
 */
#include "play/GameUI.h"

#include <string_view>

#include "boats/BoatManager.h"
#include "data/Amounts.h"
#include "data/DataBaseManagement.h"
#include "data/DatabaseError.h"
#include "data/Names.h"
#include "data/ProgressNotice.h"
#include "engine/animator.h"
#include "engine/input.h"
#include "engine/log.h"
#include "engine/random.h"
#include "engine/scenes.h"
#include "engine/settings.h"
#include "engine/time.h"
#include "engine/ui.h"
#include "hero/PlayerController.h"
#include "play/GameManager.h"
#include "play/PanelsGamePlay.h"
#include "play/ShotReport.h"
#include "play/SoundManager.h"
#include "services/RewardVideoAds.h"
#include "sharks/SharkKinds.h"

ENG_DEFINE_COMPONENT(GameUI) {
  b.order(GameUI::startOrder);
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
  b.field("sliderOn", &GameUI::sliderOn);
  b.field("SemiEnlarge", &GameUI::SemiEnlarge);
  b.field("SemiNormal", &GameUI::SemiNormal);
  b.op("increaseScore", &GameUI::increaseScore);
  b.op("decreaseDisplayTarget", &GameUI::decreaseDisplayTarget);
  b.op("checkGameOver", &GameUI::checkGameOver);
  b.op("loseLife", &GameUI::loseLife);
  b.op("selectShootFailText", &GameUI::selectShootFailText);
  b.op("selectShootSuccessText", &GameUI::selectShootSuccessText);
  b.op("increseLife", &GameUI::increseLife);
  b.op("targetSlideButtonClick", &GameUI::targetSlideButtonClick);
  b.op("RadarViewChange", &GameUI::RadarViewChange);
  b.op("RadarViewNormal", &GameUI::RadarViewNormal);
  b.op("SemiCircleEnlarge", &GameUI::SemiCircleEnlarge);
  b.op("resetPlayerPosition", &GameUI::resetPlayerPosition);
  b.op("showLifeContinueGame", &GameUI::showLifeContinueGame);
  b.op("showTimeContinueGame", &GameUI::showTimeContinueGame);
  b.op("showSharkContinueGame", &GameUI::showSharkContinueGame);
  b.op("lifeContinueGame", &GameUI::lifeContinueGame);
  b.op("timeContinueGame", &GameUI::timeContinueGame);
  b.op("sharkContinueGame", &GameUI::sharkContinueGame);
  b.op("ResumeGamePlayForLifes", &GameUI::ResumeGamePlayForLifes);
  b.op("ResumeGamePlayForTime", &GameUI::ResumeGamePlayForTime);
  b.op("ResumeGamePlayForSharkHunt", &GameUI::ResumeGamePlayForSharkHunt);
  b.op("sharkContinueGame2", &GameUI::sharkContinueGame2);
  b.op("EndtheGame", &GameUI::EndtheGame);
  b.op("showGameOver", &GameUI::showGameOver);
  b.op("updateCoinsAndDiamonds", &GameUI::updateCoinsAndDiamonds);
  b.op("AsActionCameraCompleted", &GameUI::AsActionCameraCompleted);
  b.op("showLevelCompleted", &GameUI::showLevelCompleted);
  b.op("homeButtonClick", &GameUI::homeButtonClick);
  b.op("replayButtonClick", &GameUI::replayButtonClick);
  b.instance(&GameUI::instance);
}

namespace {

// Display references are scene content: a missing one is logged and skipped, so the play
// state behind it still changes.
void setActive(const eng::Ref<eng::GameObject>& o, bool on, const char* what) {
  if (eng::GameObject* g = o.get())
    g->setActive(on);
  else
    eng::Log::warn(std::string("GameUI: no ") + what + " in this scene");
}

// A missing panel counts as closed.
bool isActive(const eng::Ref<eng::GameObject>& o) { return o && o->activeSelf(); }

// Switches only a button on the object itself; an object without one is left alone.
void setInteractable(const eng::Ref<eng::GameObject>& o, bool on) {
  if (!o) return;
  if (auto* b = o->getComponent<eng::Button>()) b->interactable = on;
}

BoatManager* boatManager() { return BoatManager::instance.get(); }

// This flag is separate from enabling the boat component, which the level timer and the tutorial
// switch off. A boat stopped both ways needs both undone, as in ResumeGamePlayForTime.
void setBoatStop(bool on) {
  if (BoatManager* m = boatManager())
    m->boatStop = on;
  else
    eng::Log::warn("GameUI: no boat to stop or start");
}

}  // namespace

void GameUI::setText(const eng::Ref<eng::Text>& t, const std::string& s) {
  if (eng::Text* x = t.get())
    x->text = s;
  else
    eng::Log::warn("GameUI: a text of the display is missing (\"" + s + "\" not shown)");
}

// ---------------------------------------------------------------------------------------
// Lifecycle

void GameUI::awake() {
  instance = this;
  gameOver = false;
}

void GameUI::start() {
  // GameManager::updateItems rewrites this text when it adds a weapon bonus, so the figure is
  // right whichever of the two runs first.
  setText(lifeDisplayText, std::to_string(totalLifes));
  if (DataBaseManagement* db = DataBaseManagement::instance.get()) {
    // The totals are read once and carried in memory from here; the endings add to them and store
    // the sums, not the differences.
    auto [coins, diamonds] = db->getTotalCoinsAndDiamonds();
    totalCoins = coins;
    totalDiamonds = diamonds;
  } else {
    eng::Log::error("GameUI: no game data in this scene; totals stay 0");
  }
}

// Back key over the end panels and offers, and the video service's close request.
void GameUI::update() {
  if (eng::Input::backKeyDown() && !PanelsGamePlay::tookBackKey()) {
    GameManager* gm = GameManager::instance.get();
    // The rating panel has priority: with it open over an end panel, the first press closes it and
    // the next one leaves for scene 0.
    const bool rateUs = gm && isActive(gm->RateUsPanelPlay);
    if (isActive(gameOverPanel) || isActive(levelCompletedPopUp) || rateUs) {
      if (rateUs)
        gm->RateUsPanelPlay->setActive(false);
      else
        eng::SceneManager::loadScene(0);
    } else if (isActive(lifeContinuePanel) || isActive(timeContinuePanel) || isActive(sharkContinuePanel)) {
      // Declining an offer ends the level. The panels are closed here because showGameOver does
      // not hide them.
      closeOffers();
      EndtheGame();
    }
  }
  if (HideOverlap) {
    // Cleared before acting, so that one request ends the level once and is not repeated in the
    // next frame.
    HideOverlap = false;
    closeOffers();
    EndtheGame();
  }
}

// ---------------------------------------------------------------------------------------
// Scoring

void GameUI::increaseScore(int sc, std::string tag) {
  // These coins belong to the level only; showGameOver or showLevelCompleted adds them to
  // totalCoins.
  earnedCoins = Amounts::add(earnedCoins, sc);
  // The effect tells what this score paid.
  if (eng::GameObject* effect = scoreCoinsObject.get())
    if (auto* label = effect->getComponent<eng::Text>())
      label->text = std::string("+").append(std::to_string(sc)).append(" coins");
  setActive(scoreCoinsObject, true, "coin effect");
  // Comes last because the tag is moved away and may not be read afterwards.
  decreaseDisplayTarget(std::move(tag));
}

void GameUI::decreaseDisplayTarget(std::string tag) {
  // The kind holds pointers to members of this class, so one body serves the different sharks:
  // kind->target selects the count to lower and kind->counter the text that shows it.
  const SharkKind* kind = sharkKind(tag);
  // An unknown tag, or a kind with none left to hunt, changes nothing. Extra kills therefore do
  // not raise totalGain, which is later compared with totalTarget for equality.
  if (!kind || this->*kind->target == 0) return;
  // A reference, so the decrement reaches the member itself. A kind standing at 3 drops to 2,
  // totalGain rises by 1 and the counter reads "2".
  int& remaining = this->*kind->target;
  --remaining;
  ++totalGain;
  setText(this->*kind->counter, std::to_string(remaining));
}

void GameUI::checkGameOver() {
  const GameManager* gm = GameManager::instance.get();
  // The hit is used up here, so one hit covers one shot only.
  if (hitted) {
    hitted = false;
  } else if (gm && gm->showinghelp) {
    // The tutorial's practice shot costs nothing.
    if (ShotReport* r = ShotReport::instance.get()) r->freeMiss();
  } else {
    loseLife();
  }
  // Tested after a hit as well as after a miss. AsActionCameraCompleted makes the same test, and
  // showContinueOffer ignores the second request while an offer is open.
  if (totalLifes == 0 && eng::SceneManager::activeIndex() != 0) showLifeContinueGame();
}

void GameUI::loseLife() {
  totalLifes = Amounts::add(totalLifes, -1, Amounts::maxLives);
  selectShootFailText();
  setText(lifeDisplayText, std::to_string(totalLifes));
  if (ShotReport* r = ShotReport::instance.get()) r->lifeLost();
  // The message stays up for 0.2 seconds; hideShootTextAfter then hides the object that
  // showShootMessage turned on.
  startSequence(hideShootTextAfter(0.2f));
}

void GameUI::showShootMessage(const std::vector<std::string>& list) {
  setActive(shootText, true, "shot message");
  // With no messages to choose from, the object still appears with the text it already had.
  if (!shootText || list.empty()) return;
  // The upper bound has to be exclusive: a list of 4 messages needs an index from 0 to 3.
  if (auto* t = shootText->getComponent<eng::Text>())
    t->text = list[static_cast<std::size_t>(eng::Random::range(0, static_cast<int>(list.size())))];
}

// Picks and shows a message but does not time its end; loseLife starts the hiding itself.
void GameUI::selectShootFailText() { showShootMessage(shootFailText); }
void GameUI::selectShootSuccessText() { showShootMessage(shootSuccessText); }

void GameUI::increseLife(int li) { totalLifes = Amounts::add(totalLifes, li, Amounts::maxLives); }

eng::Sequence GameUI::hideShootTextAfter(float seconds) {
  co_await eng::waitSeconds(seconds);
  setActive(shootText, false, "shot message");
}

void GameUI::targetSlideButtonClick() {
  if (gameOver) return;
  eng::Animator* anim = targetDisplayAnimator.get();
  if (!anim) {
    eng::Log::warn("GameUI: no target display to slide");
    return;
  }
  // The animator's own flag decides the direction of the click, while sliderOn records for the
  // pending slideBackAfter whether the display is still open.
  if (!anim->getBool("Show")) {
    anim->setBool("Show", true);
    if (targetSlideButton) targetSlideButton->transform().rotate({0.f, 0.f, -180.f});
    sliderOn = true;
    startSequence(slideBackAfter(2.f));
  } else {
    anim->setBool("Show", false);
    if (targetSlideButton) targetSlideButton->transform().rotate({0.f, 0.f, 180.f});
    // Without this, the sequence started on opening would turn the button another half turn after
    // the player had already closed the display.
    sliderOn = false;
  }
}

eng::Sequence GameUI::slideBackAfter(float seconds) {
  co_await eng::waitSeconds(seconds);
  // Closed by hand in the meantime: the button is already turned back, so there is nothing left to
  // do.
  if (!sliderOn) co_return;
  sliderOn = false;
  if (targetDisplayAnimator) targetDisplayAnimator->setBool("Show", false);
  if (targetSlideButton) targetSlideButton->transform().rotate({0.f, 0.f, 180.f});
}

// Hides the radar after a delay, while RadarViewNormal shows it again; the two differ only in the
// flag they hand to radarAfter.
void GameUI::RadarViewChange() {
  setInteractable(EnlargeButton1, true);
  setInteractable(EnlargeButton2, true);
  startSequence(radarAfter(false));
}

void GameUI::RadarViewNormal() {
  setInteractable(EnlargeButton1, true);
  setInteractable(EnlargeButton2, true);
  startSequence(radarAfter(true));
}

eng::Sequence GameUI::radarAfter(bool show) {
  co_await eng::waitSeconds(1.5f);
  if (PlayerController* pc = PlayerController::instance.get()) setActive(pc->radar, show, "radar");
  co_await eng::waitSeconds(1.5f);
}

void GameUI::SemiCircleEnlarge() {
  // The two flags alternate. From both false, the first call sets SemiEnlarge, the second sets
  // SemiNormal and clears SemiEnlarge, and the third enlarges again. Only with both set does a
  // call change nothing.
  if (!SemiEnlarge) {
    SemiEnlarge = true;
    if (SemiCircleAnimator) SemiCircleAnimator->setBool("SemiClick", true);
    SemiNormal = false;
  } else if (!SemiNormal) {
    SemiNormal = true;
    if (SemiCircleAnimator) SemiCircleAnimator->setBool("SemiClick", false);
    SemiEnlarge = false;
  } else {
    return;
  }
  // The first button is locked while the animation runs and semiButtonsAfter frees it 0.8 seconds
  // later, so it cannot reverse the movement halfway.
  setInteractable(EnlargeButton1, false);
  setInteractable(EnlargeButton2, true);
  startSequence(semiButtonsAfter(0.8f));
}

eng::Sequence GameUI::semiButtonsAfter(float seconds) {
  co_await eng::waitSeconds(seconds);
  setInteractable(EnlargeButton1, true);
  setInteractable(EnlargeButton2, true);
}

// Resets only the hero's scale, to heroScale on the three axes; the position is not changed.
void GameUI::resetPlayerPosition() {
  PlayerController* pc = PlayerController::instance.get();
  if (pc && pc->actionHero) pc->actionHero->transform().localScale = glm::vec3(PlayerController::heroScale);
}

// ---------------------------------------------------------------------------------------
// Continue offers

void GameUI::showContinueOffer(const eng::Ref<eng::GameObject>& panel, bool stopTimer) {
  // One offer at a time: the first to open stands, and later requests are dropped until
  // resumeCommon clears the flag.
  if (gameCantinuePanelShow) return;
  gameCantinuePanelShow = true;
  // This is GameUI's own flag, which the level timer does not look at; the timer needs stopTime
  // below.
  gamePaused = true;
  setBoatStop(true);
  if (stopTimer)
    if (GameManager* gm = GameManager::instance.get()) gm->stopTime = true;
  setActive(panel, true, "continue offer");
}

void GameUI::showLifeContinueGame() { showContinueOffer(lifeContinuePanel, true); }
// The level timer disables the boat and stops itself right after.
void GameUI::showTimeContinueGame() { showContinueOffer(timeContinuePanel, false); }
void GameUI::showSharkContinueGame() { showContinueOffer(sharkContinuePanel, true); }

void GameUI::requestRevive(const char* key) {
  // Writes all three settings, so a request left from an earlier offer cannot stay set beside the
  // new one. For timeRevive they become 0, 1, 0. The string_view compares the text; comparing the
  // bare pointers would compare addresses. This has to precede gameRevive, which asks for the
  // video.
  for (const char* k : {keys::lifeRevive, keys::timeRevive, keys::sharkRevive})
    eng::Settings::setInt(k, std::string_view(k) == key ? 1 : 0);
  if (GameManager* gm = GameManager::instance.get())
    gm->gameRevive();
  else
    eng::Log::error("GameUI: no level controller to ask for a continue");
}

void GameUI::lifeContinueGame() { requestRevive(keys::lifeRevive); }
void GameUI::timeContinueGame() { requestRevive(keys::timeRevive); }
void GameUI::sharkContinueGame() { requestRevive(keys::sharkRevive); }

// Hides the panels and nothing more: gamePaused and gameCantinuePanelShow stay set, which suits
// its callers, as both go on to end the level.
void GameUI::closeOffers() {
  for (auto* p : {&lifeContinuePanel, &timeContinuePanel, &sharkContinuePanel})
    if (*p) (*p)->setActive(false);
}

// Undoes showContinueOffer except for stopTime, which each caller clears itself. If
// gameCantinuePanelShow stayed set, no further offer could open in this level.
void GameUI::resumeCommon(const eng::Ref<eng::GameObject>& panel) {
  if (panel) panel->setActive(false);
  gamePaused = false;
  gameCantinuePanelShow = false;
  setBoatStop(false);
}

void GameUI::ResumeGamePlayForLifes() {
  resumeCommon(lifeContinuePanel);
  // Set, not added: the player goes on with exactly one life, and the next miss brings the lives
  // back to 0.
  totalLifes = 1;
  setText(lifeDisplayText, std::to_string(totalLifes));
  if (GameManager* gm = GameManager::instance.get()) gm->stopTime = false;
  if (playerDead)
    if (PlayerController* pc = PlayerController::instance.get()) pc->resetGame();
}

void GameUI::ResumeGamePlayForTime() {
  resumeCommon(timeContinuePanel);
  GameManager* gm = GameManager::instance.get();
  if (gm) {
    // Half the budget counts as used. With a budget of 6000 the count restarts at 3000, and the
    // next offer comes at 5880, the 0.98 mark.
    gm->initialTime = gm->levelTime * 0.5f;
    gm->stopTime = false;
  }
  // The timer disabled the boat component when the time ran out, and clearing boatStop in
  // resumeCommon does not enable it again, so it is done separately below.
  PlayerController* pc = PlayerController::instance.get();
  if (playerDead && pc) pc->resetGame();
  // The hero is on the boat when the sniper button shows: the boat drives on.
  if (pc && isActive(pc->sniperButton) && gm && gm->boatScript) gm->boatScript->setEnabled(true);
}

void GameUI::ResumeGamePlayForSharkHunt() {
  resumeCommon(sharkContinuePanel);
  if (GameManager* gm = GameManager::instance.get()) gm->stopTime = false;
  // Unlike the other two, this one resets the hero whether or not playerDead is set.
  if (PlayerController* pc = PlayerController::instance.get()) pc->resetGame();
}

void GameUI::sharkContinueGame2() { ResumeGamePlayForSharkHunt(); }

// ---------------------------------------------------------------------------------------
// Game over and level completion

void GameUI::EndtheGame() {
  // Withdraws what requestRevive and gameRevive set up, so no continue request is left standing
  // when the level ends.
  if (RewardVideoAds* ads = RewardVideoAds::instance.get()) ads->SurePressed = false;
  for (const char* k : {keys::lifeRevive, keys::timeRevive, keys::sharkRevive}) eng::Settings::setInt(k, 0);
  showGameOver();
}

void GameUI::showGameOver() {
  // The level's coins are banked once: a second end request (the back key and a closed video
  // in one frame, or a loss right after completing) changes nothing.
  if (gameOver) {
    eng::Log::info("GameUI: the level has already ended; coins stay banked once");
    return;
  }
  // Set before anything else happens, so that a repeated call stops at the test above; the level
  // timer and the back key's pause stop on it too.
  gameOver = true;
  gamePaused = true;
  if (SoundManager* sm = SoundManager::instance.get()) {
    sm->stopBoatMovingSound();
    sm->makeGameOverSound();
  }
  setBoatStop(true);
  for (auto* o : {&zoomButton, &zoomBackground, &fireButton, &gun})
    if (*o) (*o)->setActive(false);
  eng::Time::setTimeScale(1.f);
  setText(earnedLevlFailedCoins, std::to_string(earnedCoins));
  // The coins are added in memory first and the new totals are stored whole: 250 in the bank and
  // 40 earned store 290. The diamonds are passed along unchanged.
  totalCoins = Amounts::add(totalCoins, earnedCoins);
  updateCoinsAndDiamonds(totalCoins, totalDiamonds);
  setActive(totalCoinsObject, true, "coin total");
  setActive(totalDiamondsObject, true, "diamond total");
  for (auto* o : {&PauseHide, &lifesHide, &TimerHide, &BoatHide, &TargetHide})
    if (*o) (*o)->setActive(false);
  setActive(gameOverPanel, true, "game-over panel");
}

// The end panels open whatever the database does: a write or read that fails is logged,
// the player is told once that progress cannot be saved, and the panels show the play
// state's figures.
void GameUI::updateCoinsAndDiamonds(int coins, int diamonds) {
  DataBaseManagement* db = DataBaseManagement::instance.get();
  if (!db) {
    eng::Log::error("GameUI: no game data; the totals were not stored");
    ProgressNotice::raise("no game data in this scene");
    return;
  }
  // Only a DatabaseError is handled here; any other exception passes on to the caller.
  try {
    db->setCoinsAndDiamonds(coins, diamonds);
  } catch (const DatabaseError& e) {
    eng::Log::error(std::string("GameUI: the totals were not stored: ") + e.what());
    ProgressNotice::raise("the totals cannot be stored");
  }
}

// Returns what levelCompleted answers, and false as well when there is no data or the write fails.
// showLevelCompleted treats these cases alike: the earned coins count, the bonuses do not.
bool GameUI::unlockNextLevel() {
  DataBaseManagement* db = DataBaseManagement::instance.get();
  if (!db) return false;
  try {
    return db->levelCompleted();
  } catch (const DatabaseError& e) {
    eng::Log::error(std::string("GameUI: the next level was not unlocked: ") + e.what());
    ProgressNotice::raise("the next level cannot be unlocked");
    return false;
  }
}

void GameUI::AsActionCameraCompleted() {
  // Checked here rather than at the kill, so the level is completed only when the action camera
  // has reported its end.
  if (totalGain == totalTarget) showLevelCompleted();
  if (totalLifes == 0 && eng::SceneManager::activeIndex() != 0) showLifeContinueGame();
}

void GameUI::showLevelCompleted() {
  if (gameOver) {
    eng::Log::info("GameUI: the level has already ended");
    return;
  }
  gameOver = true;
  gamePaused = true;
  DataBaseManagement* db = DataBaseManagement::instance.get();
  // Without game data the level counts as 0, which the title then shows.
  const int level = db ? db->currentLevel : 0;
  if (level == 20) setActive(congratsWindow, true, "congratulations window");
  // Level 20 is the last one, so it gets the congratulations window and no button to go on.
  if (nextLevelButton) nextLevelButton->setActive(level < 20);
  setText(levelCompletedText, "Level " + std::to_string(level) + " Completed");
  if (GameManager* gm = GameManager::instance.get())
    if (gm->boatScript) gm->boatScript->setEnabled(false);
  if (SoundManager* sm = SoundManager::instance.get()) {
    sm->stopBoatMovingSound();
    sm->makeGameOverSound();
  }
  // The unlock and the pay are stored together or not at all: a replay can still pay a
  // completion whose write failed or was cut off.
  ConnectDBTest::Transaction completion("the level's completion");
  // Has to run before the pay, because its answer decides whether the bonuses are added.
  const bool unlocked = unlockNextLevel();
  setActive(totalCoinsObject, true, "coin total");
  setActive(totalDiamondsObject, true, "diamond total");
  if (unlocked) {
    // With 500 in the bank, 120 earned and a bonus of 50 this gives 670; the other branch gives
    // 620 and shows the bonuses as 0.
    totalCoins = Amounts::add(Amounts::add(totalCoins, earnedCoins), bonusCoins);
    totalDiamonds = Amounts::add(totalDiamonds, bonusDiamonds);
    updateCoinsAndDiamonds(totalCoins, totalDiamonds);
    setText(earnedLevelSuccessCoins, std::to_string(earnedCoins));
    setText(bonusCoinsText, std::to_string(bonusCoins));
    setText(bonusDiamondsText, std::to_string(bonusDiamonds));
  } else {
    totalCoins = Amounts::add(totalCoins, earnedCoins);
    updateCoinsAndDiamonds(totalCoins, totalDiamonds);
    setText(earnedLevelSuccessCoins, std::to_string(earnedCoins));
    setText(bonusCoinsText, "0");
    setText(bonusDiamondsText, " 0");
  }
  // Stands after both the unlock and the stored totals; committing any earlier would leave the
  // totals outside the transaction.
  completion.commit();
  setActive(levelCompletedPopUp, true, "level-completed panel");
}

void GameUI::homeButtonClick() { eng::SceneManager::loadScene(0); }

// Loads the running scene again by name; the coins of the finished level were already added when
// its end panel opened.
void GameUI::replayButtonClick() { eng::SceneManager::loadScene(eng::SceneManager::activeName()); }
