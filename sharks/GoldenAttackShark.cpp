/*
 * Runs one shark from cruising through the attack run, the ramming and the meal to its removal.
 * Each frame the detection step sets speed and flags from the distance to the target, while a
 * looping sequence reads those flags to move and turn the shark. The flags gate one another: the
 * attack must start before the ramming, and the ramming stops all motion until the meal is
 * complete. Death can cut in at any point, and the watchdog started with the attack then ends the
 * meal.
 */
#include "sharks/GoldenAttackShark.h"

#include "engine/animator.h"
#include "engine/random.h"
#include "engine/render.h"
#include "engine/time.h"
#include "hero/PlayerController.h"
#include "play/GameUI.h"
#include "play/SoundManager.h"
#include "sharks/AttackSupport.h"

ENG_DEFINE_COMPONENT(GoldenAttackShark) {
  b.field("moveSpeed", &GoldenAttackShark::moveSpeed);
  b.field("sharkDead", &GoldenAttackShark::sharkDead);
  b.field("eat", &GoldenAttackShark::eat);
  b.field("isMoving", &GoldenAttackShark::isMoving);
  b.field("hideHelp", &GoldenAttackShark::hideHelp);
  b.field("attackCameraEnabled", &GoldenAttackShark::attackCameraEnabled);
  b.field("boatDetected", &GoldenAttackShark::boatDetected);
  b.field("rotating", &GoldenAttackShark::rotating);
  b.field("playerEating", &GoldenAttackShark::playerEating);
  b.field("attackSpeed", &GoldenAttackShark::attackSpeed);
  b.field("tempSpeed", &GoldenAttackShark::tempSpeed);
  b.field("sharkAI", &GoldenAttackShark::sharkAI);
  b.field("SharkFullEating", &GoldenAttackShark::SharkFullEating);
  b.op("sharkDie", &GoldenAttackShark::sharkDie);
  b.op("sharkMovingRandom", &GoldenAttackShark::sharkMovingRandom);
  b.op("goldenSharkEatingPerson", &GoldenAttackShark::goldenSharkEatingPerson);
  b.op("enableEatingBlood", &GoldenAttackShark::enableEatingBlood);
  b.op("completeEating", &GoldenAttackShark::completeEating);
}

using attack::entry;
using attack::show;

// ---------------------------------------------------------------------------------------
// Set-up and the per-frame steps

void GoldenAttackShark::start() {
  sharkAnimator = getComponent<eng::Animator>();
  // One draw fills both fields, so losing the target later restores exactly this cruising speed.
  moveSpeed = tempSpeed = eng::Random::range(minMoveSpeed, maxMoveSpeed);
  if (PlayerController* pc = PlayerController::instance.get()) target = pc->playerTarget;
  startSequence(sharkUpdating());
}

void GoldenAttackShark::update() { detect(); }

// `hideHelp` works as a latch, so speed and marker change only on crossing `sharkAI`: with 200, a
// distance of 199 switches to `attackSpeed` and 200 switches back to `tempSpeed`.
void GoldenAttackShark::detect() {
  if (sharkDead || !target) return;
  const glm::vec3 aim = target->transform().position();
  const float d = glm::distance(transform().position(), aim);
  if (d < sharkAI && !hideHelp) {
    show(help, false);
    hideHelp = true;
    boatDetected = true;
    moveSpeed = attackSpeed;
  } else if (d >= sharkAI && hideHelp) {
    boatDetected = false;
    hideHelp = false;
    moveSpeed = tempSpeed;
    show(help, true);
  }
  // `eat` is never cleared here, so once the boat is rammed the shark no longer steers or strikes,
  // even after the meal.
  if (!boatDetected || eat) return;
  // Two separate tests in this order let a shark that gets from 16 to 6 units in one frame start
  // the attack and ram at once. Swapping them would let the attack set `playerEating` again after
  // the ramming had cleared it.
  if (d < attackDistance && !attackCameraEnabled) startAttack();
  if (d < biteDistance && !eat) hitBoat();
  rotateTowards(aim);
}

void GoldenAttackShark::startAttack() {
  if (GameUI* ui = GameUI::instance.get()) ui->gamePaused = true;
  // Nothing in this class clears this flag, which is what limits the attack to one start per
  // shark.
  attackCameraEnabled = true;
  // The pause set above stops the normal cruising step; this flag keeps the shark closing in
  // through the second step of `sharkMovingRandom`.
  playerEating = true;
  attack::stopEffect(wingWater.get());
  if (PlayerController* pc = PlayerController::instance.get()) {
    pc->boatButtonClicked();
    pc->disableBoatComponent();
    attack::enableAttackCamera(*pc, 2);
    pc->currentAttackGoldenShark = gameObject();
    pc->hidePlayingAndMapButton();
  }
  // Has to be set before the watchdog starts, since its loop ends at once on a false flag.
  SharkFullEating = true;
  startSequence(checkSharkFullyEatingOrNot());
}

// The shark rams the boat: the boat sinks and the hero falls into the water.
void GoldenAttackShark::hitBoat() {
  // Clearing this and `playerEating` switches off both forward steps, so the shark stays at the
  // boat until `completeEating` sets them again.
  isMoving = false;
  playerEating = false;
  if (GameUI* ui = GameUI::instance.get()) ui->playerDead = true;
  eat = true;
  PlayerController* pc = PlayerController::instance.get();
  if (pc) {
    attack::dropHero(*pc, 2);
  }
  if (sharkAnimator) sharkAnimator->setBool("Attack", true);
  startSequence(playAttackWatersplashes());
  if (pc) {
    attack::playEffect(pc->boatsinkingParticles.get());
    if (pc->botFallingAnimator) pc->botFallingAnimator->setBool("BoatFalling", true);
  }
}

void GoldenAttackShark::rotateTowards(const glm::vec3& to) { attack::rotateTowards(transform(), to, 15.f); }

// The two steps add up if both conditions hold, so the attack run relies on `gamePaused` to
// silence the first one and keep the speed at `moveSpeed`.
void GoldenAttackShark::sharkMovingRandom() {
  const GameUI* ui = GameUI::instance.get();
  const bool paused = ui && ui->gamePaused;
  const bool offerShowing = ui && ui->gameCantinuePanelShow;
  const float step = moveSpeed * eng::Time::deltaTime();
  if (isMoving && !paused) transform().translate(glm::vec3(0.f, 0.f, step));
  // The attack run goes on while play is paused.
  if (playerEating && !offerShowing) transform().translate(glm::vec3(0.f, 0.f, step));
}

eng::Sequence GoldenAttackShark::sharkUpdating() {
  attack::Turn turn;
  for (;;) {
    if (!sharkDead) {
      sharkMovingRandom();
      // About one frame in 800 starts a turn, roughly every 13 seconds at 60 fps. A detected boat
      // blocks new turns only; one already under way runs on.
      if (eng::Random::range(0, attack::turnDrawRange) < attack::turnDrawHits)
        turn.begin(rotating, boatDetected);
    }
    // Stands outside the death check, so a turn begun before death is still counted down and
    // `rotating` gets cleared.
    turn.step(transform(), rotateSpeed, rotating);
    co_await eng::nextFrame();
  }
}

// ---------------------------------------------------------------------------------------
// Eating

void GoldenAttackShark::goldenSharkEatingPerson() {
  if (SoundManager* sm = SoundManager::instance.get()) sm->makePlayerDeadSound();
  show(eatingPerson, true);
  if (sharkAnimator) sharkAnimator->setInteger("State", 7);
}

void GoldenAttackShark::enableEatingBlood() {
  if (GameUI* ui = GameUI::instance.get()) ui->playerDead = true;
  show(eatingBlood, true);
}

void GoldenAttackShark::completeEating() {
  attack::playEffect(wingWater.get());
  show(eatingPerson, false);
  show(eatingBlood, false);
  if (sharkAnimator) {
    sharkAnimator->setBool("Attack", false);
    sharkAnimator->setInteger("State", 0);
  }
  // Both flags are on again, yet the pause holds back the first step and the open offer the
  // second, which leaves the motion to `moveShark`.
  isMoving = true;
  playerEating = true;
  if (GameUI* ui = GameUI::instance.get()) ui->showSharkContinueGame();
  startSequence(moveShark());
  // Ends the watchdog's loop, so a shark that has finished its meal does not trigger the hero's
  // reset.
  SharkFullEating = false;
  // The delay gives the swim-off its time: at the default attack speed of 16 the shark covers
  // about 32 units.
  eng::World::get().destroy(gameObject(), 2.f);
}

// With play paused by the offer this is the shark's only motion: it swims off.
eng::Sequence GoldenAttackShark::moveShark() {
  for (;;) {
    transform().translate(glm::vec3(0.f, 0.f, moveSpeed * eng::Time::deltaTime()));
    co_await eng::nextFrame();
  }
}

eng::Sequence GoldenAttackShark::playAttackWatersplashes() {
  for (std::size_t i = 0; i < 3; ++i) {
    // Waiting first puts the splashes at 1, 2 and 3 seconds after the ramming; a missing entry
    // leaves a gap without shifting the others.
    co_await eng::waitSeconds(1.f);
    attack::playEffect(entry(waterSplashs, i));
  }
}

// Hands the fields themselves to the shared sequence, so later changes by `completeEating` or
// `sharkDie` reach the running watchdog.
eng::Sequence GoldenAttackShark::checkSharkFullyEatingOrNot() {
  return attack::eatingWatchdog(SharkFullEating, sharkDead);
}

// ---------------------------------------------------------------------------------------
// Death

void GoldenAttackShark::sharkDie() {
  isMoving = false;
  // Stops detection and roaming, and is the flag the watchdog waits for if a meal is on.
  sharkDead = true;
  attack::playEffect(sharkBlood.get());
  if (sharkAnimator) sharkAnimator->setInteger("State", 6);
  startSequence(playDieWaterslashes());
  show(help, false);
  startSequence(sharkFalling());
}

eng::Sequence GoldenAttackShark::playDieWaterslashes() {
  for (int pass = 0; pass < 2; ++pass)
    for (std::size_t i = 0; i < 7; ++i) {
      attack::playEffect(entry(dieWaterSplashs, i));
      co_await eng::waitSeconds(0.3f);
    }
}

eng::Sequence GoldenAttackShark::sharkFalling() { return attack::sinkThenRemove(this); }
