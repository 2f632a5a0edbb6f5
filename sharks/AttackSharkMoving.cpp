/*
 * Drives a shark that cruises, closes in on the player and eats the hero. Two loops share its
 * fields: update measures the distance each frame and sets speed, heading and bite, while the
 * sharkUpdating sequence moves the shark and draws random turns. The bite starts the attack
 * animation, whose events carry the meal through to the continue offer. Death can interrupt this,
 * so the meal's main steps test sharkDead first, and a watchdog sequence gives the hero back.
 */
#include "sharks/AttackSharkMoving.h"

#include "engine/animator.h"
#include "engine/random.h"
#include "engine/render.h"
#include "engine/time.h"
#include "hero/PlayerController.h"
#include "play/GameUI.h"
#include "play/SoundManager.h"
#include "sharks/AttackSupport.h"

ENG_DEFINE_COMPONENT(AttackSharkMoving) {
  b.field("moveSpeed", &AttackSharkMoving::moveSpeed);
  b.field("sharkDead", &AttackSharkMoving::sharkDead);
  b.field("eat", &AttackSharkMoving::eat);
  b.field("isMoving", &AttackSharkMoving::isMoving);
  b.field("rotating", &AttackSharkMoving::rotating);
  b.field("hideHelp", &AttackSharkMoving::hideHelp);
  b.field("attackCameraEnabled", &AttackSharkMoving::attackCameraEnabled);
  b.field("boatDetected", &AttackSharkMoving::boatDetected);
  b.field("playerEating", &AttackSharkMoving::playerEating);
  b.field("attackSpeed", &AttackSharkMoving::attackSpeed);
  b.field("tempSpeed", &AttackSharkMoving::tempSpeed);
  b.field("sharkAI", &AttackSharkMoving::sharkAI);
  b.field("SharkFullEating", &AttackSharkMoving::SharkFullEating);
  b.op("sharkDie", &AttackSharkMoving::sharkDie);
  b.op("sharkMovingRandom", &AttackSharkMoving::sharkMovingRandom);
  b.op("enableDummyHero", &AttackSharkMoving::enableDummyHero);
  b.op("enableEatingBlood", &AttackSharkMoving::enableEatingBlood);
  b.op("enableEatingHero", &AttackSharkMoving::enableEatingHero);
  b.op("completeEating", &AttackSharkMoving::completeEating);
  b.op("jumpWaterSplashs", &AttackSharkMoving::jumpWaterSplashs);
}

using attack::entry;
using attack::show;

// ---------------------------------------------------------------------------------------
// Set-up and the per-frame steps

void AttackSharkMoving::start() {
  sharkAnimator = getComponent<eng::Animator>();
  // The drawn cruising speed is also kept in tempSpeed, so detect() can restore it after a chase
  // has put attackSpeed into moveSpeed.
  moveSpeed = tempSpeed = eng::Random::range(minMoveSpeed, maxMoveSpeed);
  // With an empty target detect() returns early, so the shark only cruises.
  if (PlayerController* pc = PlayerController::instance.get()) target = pc->playerTarget;
  startSequence(sharkUpdating());
}

void AttackSharkMoving::update() { detect(); }

void AttackSharkMoving::detect() {
  if (sharkDead || !target) return;
  const glm::vec3 aim = target->transform().position();
  const float d = glm::distance(transform().position(), aim);
  if (d < sharkAI) {
    boatDetected = true;
    moveSpeed = attackSpeed;
    // hideHelp remembers the state of the help object, so show() is called on a change and not on
    // every frame.
    if (!hideHelp) {
      show(help, false);
      hideHelp = true;
    }
  } else {
    boatDetected = false;
    moveSpeed = tempSpeed;
    if (hideHelp) {
      hideHelp = false;
      show(help, true);
    }
  }
  // Once eat is set the shark no longer steers, so the bite keeps its heading.
  if (!boatDetected || eat) return;
  // startCutScene sets attackCameraEnabled, which keeps the cut-scene from starting again on the
  // next frame.
  if (d < cutSceneDistance && !attackCameraEnabled) startCutScene();
  if (d < biteDistance && !eat) {
    eat = true;
    // Stops both movements in sharkMovingRandom: isMoving drives the cruise and playerEating the
    // closing-in run.
    isMoving = false;
    playerEating = false;
    if (sharkAnimator) sharkAnimator->setBool("Attack", true);
  }
  rotateTowards(aim);
}

void AttackSharkMoving::startCutScene() {
  // The pause halts the cruising movement, and playerEating turns on the run that ignores it. Both
  // are set before the controller is looked up, so they hold even without one.
  if (GameUI* ui = GameUI::instance.get()) ui->gamePaused = true;
  attackCameraEnabled = true;
  playerEating = true;
  PlayerController* pc = PlayerController::instance.get();
  if (!pc) return;
  pc->disableBoatComponent();
  attack::enableAttackCamera(*pc, 1);
  pc->hidePlayingAndMapButton();
}

void AttackSharkMoving::rotateTowards(const glm::vec3& to) { attack::rotateTowards(transform(), to, 8.f); }

void AttackSharkMoving::sharkMovingRandom() {
  const GameUI* ui = GameUI::instance.get();
  // Without a GameUI the game counts as running and no offer as showing.
  const bool paused = ui && ui->gamePaused;
  const bool offerShowing = ui && ui->gameCantinuePanelShow;
  const float dt = eng::Time::deltaTime();
  if (isMoving && !paused) transform().translate(glm::vec3(0.f, 0.f, moveSpeed * dt));
  // The closing-in run of the cut-scene goes on while play is paused.
  if (playerEating && !offerShowing) transform().translate(glm::vec3(0.f, 0.f, (moveSpeed + dt) * dt));
}

eng::Sequence AttackSharkMoving::sharkUpdating() {
  // Lives as long as the sequence, so the frames left of a turn carry over from one pass to the
  // next.
  attack::Turn turn;
  for (;;) {
    const GameUI* ui = GameUI::instance.get();
    // After a game over the shark stops where it is; a turn under way runs out.
    const bool over = ui && ui->gameOver;
    if (!over && !sharkDead) {
      sharkMovingRandom();
      if (eng::Random::range(0, attack::turnDrawRange) < attack::turnDrawHits)
        turn.begin(rotating, boatDetected);
    }
    // Stands outside the condition above, so a shark killed in mid-turn also finishes it, while no
    // new turn can begin.
    turn.step(transform(), rotateSpeed, rotating);
    if (over && turn.framesLeft == 0) co_return;
    co_await eng::nextFrame();
  }
}

// ---------------------------------------------------------------------------------------
// Eating the hero (events of the attack animation)

void AttackSharkMoving::enableEatingBlood() { show(eatingBlood, true); }

void AttackSharkMoving::enableDummyHero() {
  if (sharkDead) return;  // a dead shark throws nobody
  if (GameUI* ui = GameUI::instance.get()) ui->playerDead = true;
  if (PlayerController* pc = PlayerController::instance.get()) {
    attack::dropHero(*pc, 1);
  }
  // Set along with the watchdog's start, because sharkDie reads it to tell whether one is already
  // running.
  SharkFullEating = true;
  startSequence(checkSharkFullyEatingOrNot());
}

void AttackSharkMoving::enableEatingHero() {
  if (sharkDead) return;
  // The thrown hero disappears as the one in the jaws appears, so the two are not seen together.
  if (PlayerController* pc = PlayerController::instance.get()) show(pc->dummyHero, false);
  show(eatHero, true);
  if (SoundManager* sm = SoundManager::instance.get()) sm->makePlayerDeadSound();
}

void AttackSharkMoving::completeEating() {
  if (sharkDead) return;  // the watchdog gives the hero back instead of an offer
  // From here mealDone_ stays set, so a death during the 2 seconds before removal does not give
  // the hero back after the offer was made.
  SharkFullEating = false;
  mealDone_ = true;
  show(eatHero, false);
  show(eatingBlood, false);
  if (GameUI* ui = GameUI::instance.get()) ui->showSharkContinueGame();
  eng::World::get().destroy(gameObject(), 2.f);
}

eng::Sequence AttackSharkMoving::checkSharkFullyEatingOrNot() {
  return attack::eatingWatchdog(SharkFullEating, sharkDead);
}

// The operation is a plain call: it starts the timed sequence and returns at once.
void AttackSharkMoving::jumpWaterSplashs() { startSequence(jumpWaterSplashSequence()); }

// The three splashes play about 0.1, 0.3 and 0.4 seconds after the start.
eng::Sequence AttackSharkMoving::jumpWaterSplashSequence() {
  attack::stopEffect(wingWater.get());
  attack::playEffect(bodyWater.get());
  co_await eng::waitSeconds(0.1f);
  attack::playEffect(entry(jumpWaterSplash, 0));
  co_await eng::waitSeconds(0.2f);
  attack::playEffect(entry(jumpWaterSplash, 1));
  co_await eng::waitSeconds(0.1f);
  attack::playEffect(entry(jumpWaterSplash, 2));
  co_await eng::nextFrame();
}

// ---------------------------------------------------------------------------------------
// Death

void AttackSharkMoving::sharkDie() {
  // Ends the hunt at once: with sharkDead set, sharkUpdating skips the movement and detect()
  // returns early, so no new bite or cut-scene can start.
  isMoving = false;
  sharkDead = true;
  attack::playEffect(sharkBlood.get());
  if (sharkAnimator) sharkAnimator->setInteger("State", 6);
  show(help, false);
  attack::stopEffect(bodyWater.get());
  attack::stopEffect(wingWater.get());
  // The splashes and the fall are separate sequences, so they run side by side.
  startSequence(landWaterSplashs());
  startSequence(sharkFalling());
  // Killed inside its cut-scene: the hero is given back as the meal's watchdog does, also
  // when the shark dies before it threw him (the watchdog did not run yet), and the hero's
  // body leaves its jaws.
  if (attackCameraEnabled && !mealDone_) {
    show(eatHero, false);
    show(eatingBlood, false);
    // True means enableDummyHero has already started the watchdog; a second one would run beside
    // it.
    if (!SharkFullEating) {
      SharkFullEating = true;
      startSequence(checkSharkFullyEatingOrNot());
    }
  }
}

// The splashes follow about 0.1, 0.2 and 0.3 seconds after the death.
eng::Sequence AttackSharkMoving::landWaterSplashs() {
  co_await eng::waitSeconds(0.1f);
  attack::playEffect(entry(landWaterSplash, 0));
  co_await eng::waitSeconds(0.1f);
  attack::playEffect(entry(landWaterSplash, 1));
  co_await eng::waitSeconds(0.1f);
  attack::playEffect(entry(landWaterSplash, 2));
  co_await eng::nextFrame();
}

eng::Sequence AttackSharkMoving::sharkFalling() { return attack::sinkThenRemove(this); }
