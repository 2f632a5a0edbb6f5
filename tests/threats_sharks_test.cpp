// The black and white sharks on a small fixture: detection at the edge of `sharkAI`, the
// cruising speed given back, the cut-scene and the bite, the other attackers standing still
// while play is paused, eating and its order of events, the watchdog after a kill during a
// meal, game over, the white shark's ram and boat sinking, and death to removal.
#include "scenes/GameplayAttacks.h"
#include "sharks/AttackSharkMoving.h"
#include "sharks/GoldenAttackShark.h"
#include "tests/threats_support.h"

namespace {

using glm::vec3;
using threattest::Threats;

// A shark of kind T at `at`, facing the boat at the origin, with its help marker, effects
// and the scene's animator of its kind.
template <class T>
T* makeShark(vec3 at, const char* tag) {
  auto& w = eng::World::get();
  // The object, its components and every field set below are put together inside one batch, so the
  // shark is complete by the time the batch closes.
  w.beginBatch();
  auto* o = eng::GameObject::create(tag);
  o->tag = tag;
  o->transform().localPosition = at;
  // The aim point takes the shark's own height, so it looks level at the boat instead of pitching
  // down towards it. From (0, 1, 24) it looks at (0, 1, 0).
  o->transform().lookAt(vec3(0.f, at.y, 0.f));
  auto* anim = o->addComponent<eng::Animator>();
  anim->setController(std::is_same_v<T, AttackSharkMoving> ? attacks::blackSharkAnimator()
                                                           : attacks::whiteSharkAnimator());
  T* s = o->addComponent<T>();
  s->help = eng::GameObject::create("Help", o);
  s->sharkBlood = Threats::effect("Blood", o)->template getComponent<eng::ParticleSystem>();
  s->wingWater = Threats::effect("Wing", o)->template getComponent<eng::ParticleSystem>();
  s->eatingBlood = eng::GameObject::create("EatingBlood", o, false);
  // The two kinds have different fields, so the choice must be made at compile time: with a plain
  // `if`, `jumpWaterSplash` would have to exist on the white shark too, and the template would not
  // build.
  if constexpr (std::is_same_v<T, AttackSharkMoving>) {
    s->eatHero = eng::GameObject::create("EatHero", o, false);
    s->bodyWater = Threats::effect("BodyWater", o)->template getComponent<eng::ParticleSystem>();
    for (int i = 0; i < 3; ++i) {
      s->jumpWaterSplash.push_back(Threats::effect("Jump", o));
      s->landWaterSplash.push_back(Threats::effect("Land", o));
    }
  } else {
    s->eatingPerson = eng::GameObject::create("EatingPerson", o, false);
    for (int i = 0; i < 3; ++i) s->waterSplashs.push_back(Threats::effect("Splash", o));
    // The white shark gets a longer list for its death than for its attack. The tests index into
    // these lists, so an empty one would break them before any check is made.
    for (int i = 0; i < 7; ++i) s->dieWaterSplashs.push_back(Threats::effect("Die", o));
  }
  w.endBatch();
  return s;
}

AttackSharkMoving* black(vec3 at) { return makeShark<AttackSharkMoving>(at, "AttackShark"); }
GoldenAttackShark* white(vec3 at) { return makeShark<GoldenAttackShark>(at, "WhiteShark"); }

// --- detection -----------------------------------------------------------------------

template <class T>
void detectionEdge(const char* tag) {
  struct Case {
    float distance;
    bool detected;
  };
  // The two distances sit on either side of the limit: 200 itself must still count as outside,
  // while 199.9 is inside. Together they pin down a strict comparison, which a case at 190 or 210
  // would not.
  for (const Case c : {Case{200.f, false}, Case{199.9f, true}}) {
    SCOPED_TRACE(std::string(tag) + " at " + std::to_string(c.distance));
    // The target is a child of the boat at the origin; one frame of motion is undone by
    // starting a little farther out.
    T* s = makeShark<T>(vec3(0.f, 0.f, 0.f), tag);
    eng::GameObject* o = s->gameObject();
    // The shark was made at the origin, where it had no direction to look in, so it is placed and
    // aimed again here before its first frame.
    o->transform().localPosition = vec3(0.f, 0.f, c.distance);
    o->transform().lookAt(vec3(0.f));
    s->isMoving = false;  // hold the shark where the case puts it
    eng::Engine::frames(1);
    // This confirms that the shark really stayed at the case's distance. A single frame of drift
    // could carry 199.9 or 200 over the limit and make the checks below meaningless.
    EXPECT_NEAR(glm::distance(o->transform().position(), vec3(0.f)), c.distance, 1e-3f);
    EXPECT_EQ(s->boatDetected, c.detected);
    EXPECT_EQ(s->hideHelp, c.detected);
    EXPECT_EQ(s->help->activeSelf(), !c.detected);
    // Detection swaps the speed for 16, and without it the shark keeps the cruising speed held in
    // `tempSpeed`.
    EXPECT_FLOAT_EQ(s->moveSpeed, c.detected ? 16.f : s->tempSpeed);
    // Both cases use the same tag and the same spot by the boat, so the shark is removed and a
    // frame run before the next one is made.
    eng::World::get().destroy(o);
    eng::Engine::frames(1);
  }
}

TEST_F(Threats, AttackersDetectTheTargetOnlyInsideSharkAI) {
  detectionEdge<AttackSharkMoving>("AttackShark");
  detectionEdge<GoldenAttackShark>("WhiteShark");
}

TEST_F(Threats, ALostTargetGivesBackTheCruisingSpeedDrawnAtSetUp) {
  AttackSharkMoving* b = black(vec3(0.f, 0.f, 150.f));
  GoldenAttackShark* w = white(vec3(10.f, 0.f, 150.f));
  frames(1);
  // The cruising speeds are copied while the sharks are already hunting. The later checks compare
  // with these copies and not with `tempSpeed`, so a speed drawn afresh on losing the boat would
  // be noticed.
  const float bCruise = b->tempSpeed, wCruise = w->tempSpeed;
  for (float s : {bCruise, wCruise}) {
    EXPECT_GE(s, 2.f);
    EXPECT_LE(s, 3.f);
  }
  EXPECT_FLOAT_EQ(b->moveSpeed, 16.f);
  EXPECT_FLOAT_EQ(w->moveSpeed, 16.f);
  // The boat is moved, not the sharks: from z = 150 to z = -400 is 550 units, far beyond the
  // detection limit of 200, so one frame is enough to lose it.
  boat->transform().localPosition = vec3(0.f, 0.f, -400.f);
  frames(1);
  EXPECT_FALSE(b->boatDetected);
  EXPECT_FALSE(w->boatDetected);
  EXPECT_FLOAT_EQ(b->moveSpeed, bCruise);
  EXPECT_FLOAT_EQ(w->moveSpeed, wCruise);
  EXPECT_TRUE(b->help->activeSelf());
  EXPECT_TRUE(w->help->activeSelf());
}

// --- the black shark's attack ------------------------------------------------------------

TEST_F(Threats, BlackSharkStartsTheCutSceneOnceBelow22AndBitesBelow16) {
  // The start is two units outside the cut-scene distance of 22. At 16 units a second and 60
  // frames a second a frame covers about 0.27 units, so 120 frames leave ample room to get there.
  AttackSharkMoving* s = black(vec3(0.f, 1.f, 24.f));
  ASSERT_TRUE(runUntil([&] { return s->attackCameraEnabled; }, 120));
  EXPECT_LT(distanceToTarget(s->gameObject()), 22.f + 0.5f);
  EXPECT_TRUE(ui->gamePaused);
  EXPECT_TRUE(s->playerEating);
  // The cut-scene and the bite are separate stages: at this point the camera has switched and
  // `playerEating` is set, but the shark has not bitten yet.
  EXPECT_FALSE(s->eat);
  EXPECT_TRUE(attackCameraOn());
  // The value tells the cut-scenes apart: 1 is the black shark's, and the white shark's test
  // expects 2.
  EXPECT_EQ(attackInt(), 1);
  EXPECT_FALSE(boatCamera->enabled());
  for (auto* b : {&pc->radar, &pc->zoomButton, &pc->fireButton, &pc->sniperButton, &pc->boatIconButton})
    EXPECT_FALSE((*b)->activeSelf());
  // Play is paused, yet the shark closes in and bites.
  ASSERT_TRUE(runUntil([&] { return s->eat; }, 120));
  EXPECT_LT(distanceToTarget(s->gameObject()), 16.f);
  // The lower bound catches an overrun. A shark that stops on the first frame below 16 has gone
  // only a fraction of a unit past it, so anything under 14 means it kept swimming after the bite.
  EXPECT_GT(distanceToTarget(s->gameObject()), 14.f);
  EXPECT_FALSE(s->isMoving);
  EXPECT_FALSE(s->playerEating);
  EXPECT_TRUE(s->sharkAnimator->getBool("Attack"));
  const vec3 bitAt = s->gameObject()->transform().position();
  frames(10);
  EXPECT_NEAR(glm::distance(s->gameObject()->transform().position(), bitAt), 0.f, 1e-4f);
  // Once per shark: with the camera taken back the shark does not start it again.
  pc->resetGame();
  // The shark still lies well inside both 22 and 16, so if distance alone decided it, the
  // cut-scene would be back within these frames.
  frames(5);
  EXPECT_FALSE(attackCameraOn());
  EXPECT_EQ(attackInt(), 0);
}

TEST_F(Threats, OtherAttackersStandStillWhilePlayIsPausedButKeepSteering) {
  // Each shark has its part: this one is a unit outside the cut-scene distance and soon causes the
  // pause, the two at 120 have the boat in range, and the one at 400 is only cruising.
  AttackSharkMoving* biter = black(vec3(0.f, 1.f, 23.f));
  AttackSharkMoving* hunter = black(vec3(120.f, 1.f, 0.f));
  AttackSharkMoving* cruiser = black(vec3(0.f, 1.f, -400.f));
  GoldenAttackShark* golden = white(vec3(-120.f, 1.f, 0.f));
  // `makeShark` aims at the boat, which would leave nothing to steer. Turned to look along z, the
  // hunter has the boat at a right angle.
  hunter->gameObject()->transform().lookAt(vec3(120.f, 1.f, 100.f));  // side-on to the boat
  const vec3 f0 = hunter->gameObject()->transform().forward();
  ASSERT_TRUE(runUntil([&] { return biter->attackCameraEnabled; }, 60));
  // The positions are taken after the pause began, because until then the sharks were free to
  // move.
  const vec3 h0 = hunter->gameObject()->transform().position();
  const vec3 c0 = cruiser->gameObject()->transform().position();
  const vec3 g0 = golden->gameObject()->transform().position();
  // Half a second is long enough to show a fault: a hunter at 16 units a second would have gone 8
  // units, and even a cruiser at 2 would have gone one.
  frames(30);
  EXPECT_TRUE(hunter->boatDetected);
  EXPECT_NEAR(glm::distance(hunter->gameObject()->transform().position(), h0), 0.f, 1e-4f);
  EXPECT_NEAR(glm::distance(cruiser->gameObject()->transform().position(), c0), 0.f, 1e-4f);
  EXPECT_NEAR(glm::distance(golden->gameObject()->transform().position(), g0), 0.f, 1e-4f);
  // The hunter turned towards the boat while it waited.
  const vec3 toBoat = glm::normalize(target->transform().position() - h0);
  // The first check proves that the hunter began side-on. The second, a dot product above 0.95,
  // means it now points within about 18 degrees of the boat.
  EXPECT_LT(glm::dot(f0, toBoat), 0.1f);
  EXPECT_GT(glm::dot(hunter->gameObject()->transform().forward(), toBoat), 0.95f);
}

TEST_F(Threats, BlackSharkEatsTheHeroThenOffersTheSharkContinue) {
  AttackSharkMoving* s = black(vec3(0.f, 1.f, 17.f));
  // The shark is destroyed before the test ends. The Ref turns false when that happens, while the
  // plain pointer `s` would dangle, so only the Ref is used after the meal.
  eng::Ref<eng::GameObject> shark = s->gameObject();
  ASSERT_TRUE(runUntil([&] { return s->eat; }, 30));
  // The attack animation's events, in their order.
  ASSERT_TRUE(runUntil([&] { return dummy->activeSelf(); }, 300));
  EXPECT_TRUE(ui->playerDead);
  EXPECT_EQ(dummy->getComponent<eng::Animator>()->getInteger("Falling"), 1);
  // The hero is hidden by scaling him to zero, not by switching him off, while the dummy does the
  // falling in his place.
  EXPECT_EQ(actionHero->transform().localScale, vec3(0.f));
  EXPECT_TRUE(s->SharkFullEating);
  EXPECT_FALSE(s->eatHero->activeSelf());
  // The second stage: the dummy gives way to the figure in the jaws and the blood appears. The
  // offer must still be closed here, which fixes its place as the last step.
  ASSERT_TRUE(runUntil([&] { return s->eatHero->activeSelf(); }, 300));
  EXPECT_TRUE(s->eatingBlood->activeSelf());
  EXPECT_FALSE(dummy->activeSelf());
  EXPECT_FALSE(ui->gameCantinuePanelShow);
  ASSERT_TRUE(runUntil([&] { return ui->gameCantinuePanelShow; }, 300));
  EXPECT_FALSE(s->SharkFullEating);
  EXPECT_FALSE(s->eatHero->activeSelf());
  EXPECT_FALSE(s->eatingBlood->activeSelf());
  EXPECT_TRUE(ui->playerDead);
  EXPECT_TRUE(gm->stopTime);
  // 110 frames are about 1.8 seconds and the shark must still be there. The next 15 bring the
  // total to 125, just past the 2 seconds.
  frames(110);
  EXPECT_TRUE(shark);
  frames(15);
  EXPECT_FALSE(shark);  // removed 2 seconds after the meal
}

// The watchdog: a kill after the hero was thrown gives him back once the bullet camera is
// done, and no continue offer opens.
TEST_F(Threats, AnAttackerKilledDuringItsMealGivesTheHeroBack) {
  for (const char* kind : {"black", "white"}) {
    SCOPED_TRACE(kind);
    eng::Ref<eng::GameObject> shark;
    // The two kinds share no type here, so the kill and the state check are wrapped in functions.
    // Both hold the raw pointer and may be called only until the shark is destroyed at the end of
    // the pass.
    std::function<void()> kill;
    std::function<bool()> eating;
    if (std::string(kind) == "black") {
      AttackSharkMoving* s = black(vec3(0.f, 1.f, 17.f));
      shark = s->gameObject();
      kill = [s] { s->sharkDie(); };
      eating = [s] { return s->SharkFullEating; };
      // The kinds enter the meal at different points. For the black shark it is when the dummy
      // appears; the white one has set `SharkFullEating` since its attack run began, so there the
      // bite is awaited.
      ASSERT_TRUE(runUntil([&] { return dummy->activeSelf(); }, 300));
    } else {
      GoldenAttackShark* s = white(vec3(0.f, 1.f, 9.f));
      shark = s->gameObject();
      kill = [s] { s->sharkDie(); };
      eating = [s] { return s->SharkFullEating; };
      ASSERT_TRUE(runUntil([&] { return s->eat; }, 60));
    }
    ASSERT_TRUE(eating());
    bulletCamera->setEnabled(true);  // the bullet that kills it is being followed
    kill();
    // While the bullet camera is on, the meal must stay as it was, dead hero included. Giving him
    // back at once would pass the later checks but cut into the follow shot.
    frames(30);
    EXPECT_TRUE(eating());
    EXPECT_TRUE(ui->playerDead);
    bulletCamera->setEnabled(false);
    frames(2);
    EXPECT_FALSE(eating());
    EXPECT_FALSE(ui->playerDead);
    EXPECT_EQ(actionHero->transform().localScale, vec3(PlayerController::heroScale));
    EXPECT_FALSE(dummy->activeSelf());
    EXPECT_FALSE(attackCameraOn());
    EXPECT_TRUE(boatCamera->enabled());
    EXPECT_TRUE(pc->radar->activeSelf());
    EXPECT_TRUE(pc->sniperButton->activeSelf());
    // This outlasts the waits for the rest of a meal in the other tests, so an animation event
    // left over from the dead shark would have had time to open the offer.
    frames(400);
    EXPECT_FALSE(ui->gameCantinuePanelShow);
    eng::World::get().destroy(shark.get());
    frames(1);
    // The second pass runs in the same fixture, and a white shark stands still while play is
    // paused, so it could not reach its attack if the pause were left on.
    ui->gamePaused = false;
  }
}

// Whatever moment of its cut-scene a black shark dies at, the cut-scene ends once the bullet
// camera is done: the attack camera off, the boat view and play back, no offer.
TEST_F(Threats, ABlackSharkKilledAtAnyMomentOfItsAttackEndsTheCutScene) {
  // Each moment is a test on the shark that `runUntil` repeats until it holds. A new shark swims
  // in from 30 units for every moment, so no state of the previous attack is carried over.
  struct Moment {
    const char* name;
    std::function<bool(AttackSharkMoving*)> reached;
  };
  const Moment moments[] = {
      {"closing in", [](AttackSharkMoving* s) { return s->attackCameraEnabled && !s->eat; }},
      {"bitten, hero still aboard", [](AttackSharkMoving* s) { return s->eat; }},
      {"hero thrown", [](AttackSharkMoving* s) { return s->SharkFullEating; }},
      {"hero in the jaws", [](AttackSharkMoving* s) { return s->eatHero->activeSelf(); }},
  };
  for (const Moment& m : moments) {
    SCOPED_TRACE(m.name);
    AttackSharkMoving* s = black(vec3(0.f, 1.f, 30.f));
    eng::Ref<eng::GameObject> shark = s->gameObject();
    ASSERT_TRUE(runUntil([&] { return m.reached(s); }, 600));
    // The cut-scene must be running at the kill, otherwise the later check that the camera is off
    // would pass without proving anything.
    ASSERT_TRUE(attackCameraOn());
    bulletCamera->setEnabled(true);  // the bullet that kills it is being followed
    s->sharkDie();
    frames(20);
    EXPECT_TRUE(attackCameraOn()) << "the follow is not over yet";
    bulletCamera->setEnabled(false);
    frames(2);
    EXPECT_FALSE(attackCameraOn());
    EXPECT_TRUE(boatCamera->enabled());
    EXPECT_FALSE(ui->playerDead);
    EXPECT_FALSE(ui->gamePaused);
    EXPECT_EQ(actionHero->transform().localScale, vec3(PlayerController::heroScale));
    EXPECT_FALSE(dummy->activeSelf());
    EXPECT_FALSE(s->eatHero->activeSelf());
    EXPECT_TRUE(pc->sniperButton->activeSelf());
    frames(600);
    EXPECT_FALSE(ui->gameCantinuePanelShow);
    EXPECT_FALSE(attackCameraOn());
    EXPECT_FALSE(ui->gamePaused);
    // The wait was long enough that the dead shark may already have removed itself, hence the
    // check before destroying it.
    if (shark) eng::World::get().destroy(shark.get());
    frames(1);
    ui->gamePaused = false;
  }
}

TEST_F(Threats, GameOverFreezesBlackSharksWhileTheirDeathStillRuns) {
  // Both sharks start 400 units out, beyond detection, so no attack or pause can be the reason
  // that the cruiser stops.
  AttackSharkMoving* cruiser = black(vec3(0.f, 1.f, -400.f));
  AttackSharkMoving* doomed = black(vec3(50.f, 1.f, -400.f));
  eng::Ref<eng::GameObject> doomedObject = doomed->gameObject();
  frames(5);
  ui->gameOver = true;
  // Two frames let the flag take effect before the position is sampled. After that a cruiser at 2
  // to 3 units a second would drift at least 2 units in the 60 frames.
  frames(2);
  const vec3 at = cruiser->gameObject()->transform().position();
  frames(60);
  EXPECT_NEAR(glm::distance(cruiser->gameObject()->transform().position(), at), 0.f, 1e-4f);
  doomed->sharkDie();
  // The death state is set inside `sharkDie` itself, as no frame runs between the call and this
  // check.
  EXPECT_EQ(doomed->sharkAnimator->getInteger("State"), 6);
  // Sinking starts 5 seconds after the kill. From y = 1 at 9 units a second, the ten extra frames
  // take the shark down 1.5 units, to about -0.5, which is below the surface check.
  frames(60 * 5 + 10);
  EXPECT_LT(doomedObject->transform().position().y, 0.f);  // sinking
  frames(60 * 12);
  EXPECT_FALSE(doomedObject);
}

TEST_F(Threats, AKilledHunterKeepsItsHelpMarkerHiddenAndSinksAtNineUnitsASecond) {
  AttackSharkMoving* b = black(vec3(0.f, 1.f, 100.f));
  GoldenAttackShark* w = white(vec3(20.f, 1.f, 100.f));
  frames(1);
  ASSERT_TRUE(b->hideHelp && w->hideHelp);
  b->sharkDie();
  w->sharkDie();
  EXPECT_TRUE(b->sharkBlood->isPlaying());
  EXPECT_TRUE(w->sharkBlood->isPlaying());
  EXPECT_TRUE(playing(w->dieWaterSplashs[0]));
  // The two kinds differ here: the white shark's death splash starts with the kill, the black
  // shark's landing splash only some frames later.
  EXPECT_FALSE(playing(b->landWaterSplash[0]));
  frames(7);
  EXPECT_TRUE(playing(b->landWaterSplash[0]));
  // Losing the boat normally brings the help marker back. Moving it 1000 units away tests that a
  // dead shark no longer reacts to that.
  boat->transform().localPosition = vec3(0.f, 0.f, -1000.f);
  // With the 7 frames above this makes 295 since the kill, five short of 5 seconds, so the shark
  // must still be at its starting height.
  frames(60 * 5 - 12);
  EXPECT_FALSE(b->help->activeSelf());
  EXPECT_FALSE(w->help->activeSelf());
  const float y0 = b->gameObject()->transform().position().y;
  EXPECT_NEAR(y0, 1.f, 1e-3f);
  // The first 5 of these frames use up the delay and the other 60 are one second of sinking, hence
  // 9 units.
  frames(65);
  EXPECT_NEAR(b->gameObject()->transform().position().y, y0 - 9.f, 0.5f);
}

// --- the white shark ------------------------------------------------------------------

TEST_F(Threats, WhiteSharkDetectingAt14GoesStraightIntoItsAttackRun) {
  GoldenAttackShark* s = white(vec3(0.f, 1.f, 14.f));
  // A single frame must do both steps, detecting the boat and starting the run, because 14 units
  // is already inside the attack distance.
  frames(1);
  EXPECT_TRUE(s->attackCameraEnabled);
  EXPECT_TRUE(s->playerEating);
  EXPECT_TRUE(s->SharkFullEating);
  EXPECT_TRUE(ui->gamePaused);
  EXPECT_EQ(attackInt(), 2);
  EXPECT_TRUE(attackCameraOn());
  EXPECT_EQ(pc->currentAttackGoldenShark.get(), s->gameObject());
  EXPECT_FALSE(pc->sniperButton->activeSelf());
  EXPECT_FALSE(pc->radar->activeSelf());
  EXPECT_FALSE(s->wingWater->isPlaying());
}

TEST_F(Threats, WhiteSharkSinksTheBoatThenSnatchesEatsAndSwimsOff) {
  // From 12 units the bite below 7 is about 5 units away, a third of a second at attack speed, so
  // 60 frames are plenty.
  GoldenAttackShark* s = white(vec3(0.f, 1.f, 12.f));
  eng::Ref<eng::GameObject> shark = s->gameObject();
  ASSERT_TRUE(runUntil([&] { return s->eat; }, 60));
  EXPECT_LT(distanceToTarget(shark.get()), 7.f);
  EXPECT_TRUE(ui->playerDead);
  EXPECT_FALSE(s->isMoving);
  EXPECT_FALSE(s->playerEating);
  EXPECT_TRUE(dummy->activeSelf());
  EXPECT_EQ(dummy->getComponent<eng::Animator>()->getInteger("Falling"), 2);
  EXPECT_EQ(actionHero->transform().localScale, vec3(0.f));
  EXPECT_TRUE(s->sharkAnimator->getBool("Attack"));
  EXPECT_TRUE(sinkingParticles->isPlaying());
  EXPECT_TRUE(pc->botFallingAnimator->getBool("BoatFalling"));
  // The attack splashes one a second.
  frames(62);
  EXPECT_TRUE(playing(s->waterSplashs[0]));
  EXPECT_FALSE(playing(s->waterSplashs[1]));
  frames(60);
  EXPECT_TRUE(playing(s->waterSplashs[1]));
  // Nothing happens until the falling hero reaches the water.
  frames(200);
  EXPECT_FALSE(ui->gameCantinuePanelShow);
  EXPECT_FALSE(s->eatingPerson->activeSelf());
  // The test makes this call itself in place of the falling hero's landing. The meal goes on from
  // here: the victim shows, then the blood, and last the offer.
  s->goldenSharkEatingPerson();
  EXPECT_TRUE(s->eatingPerson->activeSelf());
  EXPECT_EQ(s->sharkAnimator->getInteger("State"), 7);
  ASSERT_TRUE(runUntil([&] { return s->eatingBlood->activeSelf(); }, 300));
  EXPECT_FALSE(ui->gameCantinuePanelShow);
  ASSERT_TRUE(runUntil([&] { return ui->gameCantinuePanelShow; }, 300));
  EXPECT_FALSE(s->SharkFullEating);
  EXPECT_FALSE(s->eatingPerson->activeSelf());
  EXPECT_FALSE(s->eatingBlood->activeSelf());
  EXPECT_EQ(s->sharkAnimator->getInteger("State"), 0);
  EXPECT_FALSE(s->sharkAnimator->getBool("Attack"));
  EXPECT_TRUE(s->wingWater->isPlaying());
  // It swims off at attack speed though play is paused, and is gone 2 seconds later.
  const vec3 at = shark->transform().position();
  frames(60);
  EXPECT_NEAR(glm::distance(shark->transform().position(), at), 16.f, 1.f);
  // Together with the 60 frames above this makes 130, a little over the 2 seconds after which the
  // shark is removed.
  frames(70);
  EXPECT_FALSE(shark);
}

TEST_F(Threats, AfterGameOverWhiteSharksHoldStillButStillTurn) {
  GoldenAttackShark* s = white(vec3(0.f, 1.f, -400.f));
  frames(2);
  // Both flags are set, so neither game over nor the pause may stop the turning, and either may
  // hold the shark in place.
  ui->gameOver = true;
  ui->gamePaused = true;
  const vec3 at = s->gameObject()->transform().position();
  // The shark turns only now and then, so the limit is generous: 20000 frames are over five
  // minutes. However long it takes, the position must not have changed by then.
  ASSERT_TRUE(runUntil([&] { return s->rotating; }, 20000));
  EXPECT_NEAR(glm::distance(s->gameObject()->transform().position(), at), 0.f, 1e-4f);
}

}  // namespace
