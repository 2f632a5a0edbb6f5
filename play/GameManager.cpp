/*
 * Drives a level from its first frame to the time-out: start adds the item bonuses to the lives,
 * time budget and boat speed, gameStart releases the controls, and update then serves the back key
 * and the timer. On a first play gameStart also starts a card-by-card tutorial, whose click
 * handlers lock and free the buttons step by step. The flags gamePaused, stopTime, bulletMoving
 * and showinghelp tie the parts together, since timer, back key and pause check them before
 * acting. GameUI is told when the time is up and holds a paused flag of its own, which pauseGame
 * and resumeGame change together with the one here.
 */
#include "play/GameManager.h"

#include <cmath>
#include <glm/geometric.hpp>
#include <iterator>
#include <vector>

#include "boats/BoatManager.h"
#include "data/Amounts.h"
#include "data/DataBaseManagement.h"
#include "data/Names.h"
#include "engine/input.h"
#include "engine/log.h"
#include "engine/scenes.h"
#include "engine/settings.h"
#include "engine/time.h"
#include "engine/ui.h"
#include "hero/FPSInputControllerMobile.h"
#include "hero/PlayerController.h"
#include "play/GameUI.h"
#include "play/PanelsGamePlay.h"
#include "play/SoundManager.h"
#include "services/RewardVideoAds.h"
#include "sharks/SharkSpawner.h"

ENG_DEFINE_COMPONENT(GameManager) {
  b.order(GameManager::startOrder);
  b.field("gamePaused", &GameManager::gamePaused);
  b.field("stopTime", &GameManager::stopTime);
  b.field("bulletMoving", &GameManager::bulletMoving);
  b.field("showinghelp", &GameManager::showinghelp);
  b.field("initialTime", &GameManager::initialTime);
  b.field("timerSpeed", &GameManager::timerSpeed);
  b.field("levelTime", &GameManager::levelTime);
  b.op("updateItems", &GameManager::updateItems);
  b.op("gameStart", &GameManager::gameStart);
  b.op("pauseButtonClicked", &GameManager::pauseButtonClicked);
  b.op("helpButtonclicked", &GameManager::helpButtonclicked);
  b.op("resumeButtonĆlicked", &GameManager::resumeButtonĆlicked);
  b.op("restartButtonClicked", &GameManager::restartButtonClicked);
  b.op("homeButtonClicked", &GameManager::homeButtonClicked);
  b.op("freezeButtons", &GameManager::freezeButtons);
  b.op("releaseButtons", &GameManager::releaseButtons);
  b.op("helpScreen1Clicked", &GameManager::helpScreen1Clicked);
  b.op("helpScreen2Clicked", &GameManager::helpScreen2Clicked);
  b.op("helpScreen3Clicked", &GameManager::helpScreen3Clicked);
  b.op("helpScreen4Clicked", &GameManager::helpScreen4Clicked);
  b.op("helpScreen5Clicked", &GameManager::helpScreen5Clicked);
  b.op("helpScreen6Clicked", &GameManager::helpScreen6Clicked);
  b.op("gameRevive", &GameManager::gameRevive);
  b.instance(&GameManager::instance);
}

namespace {

// A control group without a button of its own (the zoom button with its knob) is switched
// through the buttons it holds.
void setInteractable(const eng::Ref<eng::GameObject>& o, bool on) {
  if (!o) return;
  // A button on the object itself wins, and its children are then left alone.
  if (auto* b = o->getComponent<eng::Button>()) {
    b->interactable = on;
    return;
  }
  std::vector<eng::Button*> held;
  o->getComponentsInChildren(held, true);
  for (eng::Button* b : held) b->interactable = on;
}

// Switches the component on or off and does not write interactable, so the shot freeze and the
// tutorial locks work through separate switches: releasing a shot does not free a button that a
// tutorial step has locked.
void setButtonEnabled(const eng::Ref<eng::GameObject>& o, bool on) {
  if (!o) return;
  if (auto* b = o->getComponent<eng::Button>()) b->setEnabled(on);
}

// Opens an object if it is set. The tutorial handlers use it to show the next card, and none of
// them closes the card before it.
void activate(const eng::Ref<eng::GameObject>& o) {
  if (o) o->setActive(true);
}

void setPanning(bool on) {
  if (FPSInputControllerMobile* in = FPSInputControllerMobile::instance.get()) in->panning = on;
}

// The hero controller's view buttons, which the tutorial locks and frees one by one.
PlayerController* hero() { return PlayerController::instance.get(); }

}  // namespace

void GameManager::awake() { instance = this; }

void GameManager::start() { updateItems(); }

// ---------------------------------------------------------------------------------------
// Item bonuses

void GameManager::updateItems() {
  // The bonuses are added to the current values, so a second call in the same level would add them
  // again.
  DataBaseManagement* db = DataBaseManagement::instance.get();
  GameUI* ui = GameUI::instance.get();
  if (!db || !ui) {
    eng::Log::error("GameManager: no game data or display; no item bonuses this level");
    return;
  }
  // The stored world picks the weapon whose bonus counts: 1 gun, 2 spear, 3 arrow. With another
  // value the lives stay as they are, but the boat and time bonuses below still apply.
  const int scene = eng::Settings::getInt(keys::scene, 0);
  int lives = 0;
  bool weapon = true;
  if (scene == 1)
    lives = db->gunUpdatedValue;
  else if (scene == 2)
    lives = db->spearUpdateValue;
  else if (scene == 3)
    lives = db->arrowUpdateValue;
  else
    weapon = false;
  if (weapon) {
    ui->totalLifes = Amounts::add(ui->totalLifes, lives, Amounts::maxLives);
    if (ui->lifeDisplayText) ui->lifeDisplayText->text = std::to_string(ui->totalLifes);
  }

  // Entry 2 of the list is the boat's level; a list too short to hold it counts as level 0. The
  // parts add up: level 2 shows the first two, level 3 shows three, and a level outside 1 to 3
  // shows none.
  const int boatLevel = db->itemsUpdateLevel.size() > 2 ? db->itemsUpdateLevel[2] : 0;
  if (boatLevel >= 1 && boatLevel <= 3) activate(boatUpdate1);
  if (boatLevel >= 2 && boatLevel <= 3) activate(boatUpdate2);
  if (boatLevel == 3) activate(boatUpdate3);

  // The budget must already be set when this runs, because a later assignment would wipe out the
  // bonus. A budget of 6000 with a bonus of 500 becomes 6500.
  levelTime += static_cast<float>(db->timeUpdatedValue);
  if (boatScript)
    boatScript->speed += static_cast<float>(db->boatUpdatedValue);
  else
    eng::Log::warn("GameManager: no boat; the boat bonus is not applied");
}

// ---------------------------------------------------------------------------------------
// Level start and tutorial

void GameManager::gameStart() {
  // The flag starts out true, so the level timer stands until this line.
  gamePaused = false;
  if (boatScript) boatScript->setEnabled(true);
  // The pause and AIM controls stand dimmed under the target popup; play brings them alive
  // (the tutorial below locks them again until its steps free them).
  setInteractable(pauseButton, true);
  if (PlayerController* pc = hero()) {
    setInteractable(pc->sniperButton, true);
    pc->boatButtonClicked();
  }

  // The tutorial needs three things at once: the help setting still 0, world 1 and level 1.
  // Without game data the level is unknown and play starts normally.
  const DataBaseManagement* db = DataBaseManagement::instance.get();
  const bool firstPlay = eng::Settings::getInt(keys::help, 0) == 0 &&
                         eng::Settings::getInt(keys::scene, 0) == 1 && db && db->currentLevel == 1;
  if (!firstPlay) return;
  // While this is set the back key is ignored and GameUI::checkGameOver takes no life for a miss.
  showinghelp = true;
  if (PlayerController* pc = hero()) {
    setInteractable(pc->sniperButton, false);
    setInteractable(pc->boatIconButton, false);
  }
  setInteractable(fireButton, false);
  setInteractable(zoomButton, false);
  // The extra life is added without touching the display; helpScreen6Clicked writes the new figure
  // at the end.
  if (GameUI* ui = GameUI::instance.get())
    ui->totalLifes = Amounts::add(ui->totalLifes, 1, Amounts::maxLives);
  setInteractable(pauseButton, false);
  placeSharksAhead();
  startSequence(showFirstHelpScreen());
  startSequence(stopBoatForHelp());
  // gamePaused is already false here, so this flag is what holds the timer when the tutorial
  // opens.
  stopTime = true;
  // Stored as the tutorial starts, not when it ends, so leaving halfway does not bring it back on
  // the next start.
  eng::Settings::setInt(keys::help, 1);
}

// The first play's blue sharks swim where the boat starts facing, a short way off and
// spread over the middle of the view, so the aiming card has a shark to aim at.
void GameManager::placeSharksAhead() {
  const SharkSpawner* spawner = SharkSpawner::instance.get();
  const eng::GameObject* b = boat.get();
  if (!spawner || !b) return;
  // Only the horizontal part of the heading counts. A boat pointing straight up or down has none,
  // and normalizing a zero vector would give unusable positions, hence the length check.
  glm::vec3 ahead = b->transform().forward();
  ahead.y = 0.f;
  if (glm::length(ahead) < 1e-3f) return;
  ahead = glm::normalize(ahead);
  // A quarter turn of the heading about the vertical axis: ahead (0, 0, 1) gives right (1, 0, 0).
  // It has unit length because ahead has.
  const glm::vec3 right(ahead.z, 0.f, -ahead.x);
  struct Spot {
    float distance, across, turn;  // metres ahead, metres to the right, degrees off the heading
  };
  // With the boat at the origin facing +z, the first spot puts a shark at x = -4, z = 42, its
  // heading turned 8 degrees to the left.
  static constexpr Spot spots[] = {{42.f, -4.f, -8.f}, {58.f, 6.f, 10.f}, {75.f, -10.f, 4.f}};
  std::size_t next = 0;
  for (const auto& ref : spawner->sceneBlueSharks) {
    eng::GameObject* s = ref.get();
    // Skipped sharks use up no spot, because next advances only below this test. Once the three
    // spots are taken, further sharks stay where they are.
    if (!s || !s->activeInHierarchy() || !s->compareTag(tags::blueShark) || next >= std::size(spots))
      continue;
    const Spot& at = spots[next++];
    glm::vec3 p = b->transform().position() + ahead * at.distance + right * at.across;
    // The shark keeps its own height, so it stays at its depth whatever the boat's height is.
    p.y = s->transform().position().y;
    s->transform().setPosition(p);
    // Swimming on away from the boat, so they stay ahead while the cards are read.
    const float a = glm::radians(at.turn);
    const glm::vec3 heading = ahead * std::cos(a) + right * std::sin(a);
    s->transform().setRotation(eng::lookRotation(heading));
  }
}

eng::Sequence GameManager::showFirstHelpScreen() {
  co_await eng::waitSeconds(0.f);
  activate(helpScreen1);
}

// gameStart has just enabled the boat, so it drives for a second before it stands still for the
// cards.
eng::Sequence GameManager::stopBoatForHelp() {
  co_await eng::waitSeconds(1.f);
  if (boatScript) boatScript->setEnabled(false);
}

// Frees the sniper button alone; the fire, zoom, boat icon and pause buttons stay locked from
// gameStart.
void GameManager::helpScreen1Clicked() {
  activate(helpScreen2);
  if (PlayerController* pc = hero()) setInteractable(pc->sniperButton, true);
}

// From this step on the handlers do nothing once showinghelp is false, so a late click cannot lock
// controls in normal play.
void GameManager::helpScreen2Clicked() {
  if (!showinghelp) return;
  activate(helpScreen3);
  if (PlayerController* pc = hero()) {
    setInteractable(pc->boatIconButton, false);
    setInteractable(pc->zoomButton, false);
    setInteractable(pc->fireButton, false);
  }
}

void GameManager::helpScreen3Clicked() {
  if (!showinghelp) return;
  activate(helpScreen4);
  if (PlayerController* pc = hero()) setInteractable(pc->zoomButton, true);
}

void GameManager::helpScreen4Clicked() {
  if (!showinghelp) return;
  activate(helpScreen5);
  if (PlayerController* pc = hero()) {
    setInteractable(pc->zoomButton, false);
    setInteractable(pc->fireButton, true);
  }
  // Holds the view still for the shot. Only this class's paused flag is set: the time scale, the
  // sounds and GameUI's flag are untouched, so this is not the pause of pauseGame.
  // helpScreen5Clicked undoes both lines.
  setPanning(false);
  gamePaused = true;
}

void GameManager::helpScreen5Clicked() {
  if (!showinghelp) return;
  activate(helpScreen6);
  if (PlayerController* pc = hero()) {
    setInteractable(pc->fireButton, false);
    setInteractable(pc->boatIconButton, true);
  }
  setPanning(true);
  gamePaused = false;
}

// Frees what is still locked; the sniper button came free in step 1 and the boat icon in step 5.
void GameManager::helpScreen6Clicked() {
  if (!showinghelp) return;
  setInteractable(pauseButton, true);
  if (PlayerController* pc = hero()) {
    setInteractable(pc->fireButton, true);
    setInteractable(pc->zoomButton, true);
  }
  showinghelp = false;
  stopTime = false;
  // The life the tutorial gave shows from here on: the display said one fewer than the lives
  // left, so the first miss after it ("-1 life") left the figure where it was.
  if (GameUI* ui = GameUI::instance.get())
    if (ui->lifeDisplayText) ui->lifeDisplayText->text = std::to_string(ui->totalLifes);
}

// ---------------------------------------------------------------------------------------
// Per frame: back key, then the level timer

void GameManager::update() {
  // The key goes first so that a pause it opens already holds the timer in the same frame.
  if (eng::Input::backKeyDown()) backKey();
  levelTimer();
}

void GameManager::backKey() {
  if (bulletMoving || showinghelp) return;
  if (PanelsGamePlay::tookBackKey()) return;  // a store, level window or question over the panel
  if (pausePanel && pausePanel->activeSelf()) {
    resumeGame();
    pausePanel->setActive(false);
    return;
  }
  // GameUI's flag is also set while a continue offer is open, so no pause opens over one;
  // GameUI::update answers the key there.
  const GameUI* ui = GameUI::instance.get();
  if (ui && !ui->gamePaused && !ui->gameOver) pauseGame();
}

void GameManager::levelTimer() {
  GameUI* ui = GameUI::instance.get();
  if (gamePaused || stopTime || (ui && ui->gameOver)) return;
  eng::Image* bar = timer.get();
  if (!bar) {
    if (!warnedNoTimer_) eng::Log::warn("GameManager: no time bar; the level timer does not run");
    warnedNoTimer_ = true;
    return;
  }
  if (bar->fillAmount() >= 1.f) return;
  if (!(levelTime > 0.f)) {
    // A level without a budget (a missing level row) is not timed rather than over at once.
    if (!warnedNoBudget_) eng::Log::warn("GameManager: the level has no time budget; the timer does not run");
    warnedNoBudget_ = true;
    return;
  }
  // The step is per call and ignores the time scale, so a scale of 0 would not stop it; the flags
  // above must. With 3 units a frame and a budget of 5400, the 0.98 mark at 5292 is reached after
  // about 1764 frames.
  initialTime += timerSpeed;
  bar->setFillAmount(initialTime / levelTime);
  if (static_cast<double>(bar->fillAmount()) >= 0.98) {
    if (ui) ui->showTimeContinueGame();
    if (boatScript) boatScript->setEnabled(false);
    // showTimeContinueGame leaves the timer to its caller, so it is stopped here, even when there
    // is no GameUI to make the offer.
    stopTime = true;
  }
}

// ---------------------------------------------------------------------------------------
// Pause, resume, restart, home

void GameManager::pauseGame() {
  gamePaused = true;
  if (GameUI* ui = GameUI::instance.get()) ui->gamePaused = true;
  eng::Time::setTimeScale(0.f);
  if (SoundManager* sm = SoundManager::instance.get()) sm->pauseSounds();
  activate(pausePanel);
}

// Leaves the pause panel as it is; backKey closes it itself after calling this.
void GameManager::resumeGame() {
  eng::Time::setTimeScale(1.f);
  gamePaused = false;
  if (GameUI* ui = GameUI::instance.get()) ui->gamePaused = false;
  if (SoundManager* sm = SoundManager::instance.get()) sm->resumeSounds();
}

void GameManager::pauseButtonClicked() {
  const GameUI* ui = GameUI::instance.get();
  if (bulletMoving || (ui && ui->gamePaused)) return;
  pauseGame();
}

void GameManager::helpButtonclicked() { pauseButtonClicked(); }

void GameManager::resumeButtonĆlicked() { resumeGame(); }

void GameManager::restartButtonClicked() {
  // A pause leaves the time scale at 0, and it belongs to the engine rather than to the scene, so
  // it is restored before loading.
  eng::Time::setTimeScale(1.f);
  eng::SceneManager::loadScene(eng::SceneManager::activeIndex());
}

void GameManager::homeButtonClicked() {
  eng::Time::setTimeScale(1.f);
  eng::SceneManager::loadScene(0);
}

void GameManager::onApplicationPause(bool paused) {
  // Coming back does not resume the game: a pause opened on the way out stays until the player
  // ends it.
  if (!paused) {
    eng::Settings::setInt(keys::story, 1);
    return;
  }
  const GameUI* ui = GameUI::instance.get();
  if (ui && !ui->gameOver && !bulletMoving && !ui->gamePaused) pauseGame();
  eng::Settings::setInt(keys::story, 0);
}

// ---------------------------------------------------------------------------------------
// Shot freeze and release

void GameManager::freezeButtons() {
  stopTime = true;
  bulletMoving = true;
  // Each shot starts as a miss; checkGameOver takes a life unless a hit sets this again.
  if (GameUI* ui = GameUI::instance.get()) ui->hitted = false;
  for (auto* o : {&pauseButton, &zoomButton, &boatButton, &fireButton}) setButtonEnabled(*o, false);
}

void GameManager::releaseButtons() {
  stopTime = false;
  bulletMoving = false;
  for (auto* o : {&pauseButton, &zoomButton, &sniperButton, &boatButton, &fireButton})
    setButtonEnabled(*o, true);
}

// ---------------------------------------------------------------------------------------
// Continue by video

void GameManager::gameRevive() {
  // Of these three settings only reviveGame is 1 when the video is asked for.
  // GameUI::requestRevive has stored beforehand which offer it is for.
  eng::Settings::setInt(keys::coinsVideo, 0);
  eng::Settings::setInt(keys::gemsVideo, 0);
  eng::Settings::setInt(keys::reviveGame, 1);
  RewardVideoAds* ads = RewardVideoAds::instance.get();
  if (!ads) {
    eng::Log::error("GameManager: no rewarded-video service; the continue offer stays open");
    return;
  }
  ads->SurePressed = true;
  ads->ShowRewardedVideo();
}
