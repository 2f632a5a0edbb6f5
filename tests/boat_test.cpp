// The player's boat on a small fixture: driving, stopping at scenery and driving on, the
// steering step's smoothing, yaw wrap and pitch limits, and the touch steering gate.
#include <gtest/gtest.h>

#include <glm/gtc/quaternion.hpp>

#include "boats/BoatCollision.h"
#include "boats/BoatController.h"
#include "boats/BoatInputControllerMobile.h"
#include "boats/BoatManager.h"
#include "engine/audio.h"
#include "engine/engine.h"
#include "engine/fpskit/CharacterMotor.h"
#include "engine/input.h"
#include "engine/mesh.h"
#include "engine/physics.h"
#include "engine/render.h"
#include "engine/time.h"
#include "play/SoundManager.h"

namespace {

using glm::vec3;

// One boat at the origin facing +z, with its motor, steering controller, manager, engine sound and
// three wakes. The boat drives without any input, so a test only has to step frames; steering
// needs an injected touch as well as an Aim value.
class Boat : public ::testing::Test {
 protected:
  void SetUp() override {
    eng::Engine::reset();
    eng::World::get().beginBatch();  // as a scene builds: every value set before creation runs
    auto* soundObject = eng::GameObject::create("Sounds");
    sounds = soundObject->addComponent<SoundManager>();
    engineSource = eng::GameObject::create("BoatAudio", soundObject)->addComponent<eng::AudioSource>();
    engineSource->loop = true;
    sounds->boatAudioSource = engineSource;
    sounds->boatMovingSound = eng::Synth::clip("engine", eng::Synth::tone(55.f, 1.f));

    boat = eng::GameObject::create("Boat");
    motor = boat->addComponent<eng::CharacterMotor>();
    controller = boat->addComponent<BoatController>();
    controller->boat = boat;
    manager = boat->addComponent<BoatManager>();
    auto* wakeRoot = eng::GameObject::create("Wake", boat);
    // Three wake systems under one root, so the tests can tell whether the manager reaches every
    // child and not just the first.
    for (int i = 0; i < 3; ++i)
      wake[i] =
          eng::GameObject::create("W", wakeRoot)->addComponent<eng::ParticleSystem>(eng::ParticleKind::Wake);
    manager->boatWaterParticles = wakeRoot;
    auto* hull = eng::GameObject::create("Hull", boat);
    // Half the hull's length is 2, so its bow sits 2 units ahead of the boat's position. The
    // contact distances in the tests count from there.
    hull->addComponent<eng::BoxCollider>()->size = vec3(2.f, 1.f, 4.f);
    hull->addComponent<BoatCollision>();
    eng::World::get().endBatch();
    // The first frame runs the creation and start steps, so the manager's instance, the engine
    // sound and the wakes are live before a test body begins.
    eng::Engine::frames(1);
  }
  void TearDown() override { eng::Engine::reset(); }

  // Adds a cube with sides of 4 units. The tag is what decides whether touching it counts, and the
  // object is returned so that a test can move it away again.
  eng::GameObject* addScenery(const char* tag, vec3 at) {
    auto* rock = eng::GameObject::create("Rock");
    rock->tag = tag;
    rock->transform().localPosition = at;
    rock->addComponent<eng::BoxCollider>()->size = vec3(4.f);
    return rock;
  }
  // True only while all three wakes play; one silent wake is enough to make it false.
  bool wakePlaying() const { return wake[0]->isPlaying() && wake[1]->isPlaying() && wake[2]->isPlaying(); }
  // The finger stays down over the following frames until an Ended touch with the same id is
  // injected.
  static void touchDown(int id, glm::vec2 at) { eng::Input::injectTouch(eng::TouchPhase::Began, id, at); }

  SoundManager* sounds = nullptr;
  eng::AudioSource* engineSource = nullptr;
  eng::GameObject* boat = nullptr;
  eng::CharacterMotor* motor = nullptr;
  BoatController* controller = nullptr;
  BoatManager* manager = nullptr;
  eng::ParticleSystem* wake[3] = {};
};

TEST_F(Boat, DrivesAlongItsForwardAxisAndStandsWhileStopped) {
  EXPECT_EQ(BoatManager::instance.get(), manager);
  EXPECT_TRUE(engineSource->isPlaying());
  EXPECT_TRUE(wakePlaying());
  // A yaw of 90 degrees turns the forward axis from +z to +x. Sixty frames make one second, so the
  // distance expected along x is the speed itself, 25 units.
  boat->transform().setEulerAngles(vec3(0.f, 90.f, 0.f));  // facing +x
  const vec3 before = boat->transform().position();
  eng::Engine::frames(60);
  const vec3 moved = boat->transform().position() - before;
  EXPECT_NEAR(moved.x, 25.f, 0.01f);
  EXPECT_NEAR(moved.z, 0.f, 0.01f);
  manager->boatStop = true;
  const vec3 stopped = boat->transform().position();
  eng::Engine::frames(30);
  // Compared exactly, without a tolerance: a stopped boat must not creep at all.
  EXPECT_EQ(boat->transform().position(), stopped);
  manager->setEnabled(false);
  EXPECT_FALSE(wakePlaying());
}

TEST_F(Boat, SceneryStopsTheBoatAndSilencesItAndLeavingItDrivesOn) {
  // The rock's near face is at z = 8 and the bow at about z = 2, so some 6 units remain. At 25/60
  // of a unit a frame that takes about 15 frames, half of those run here.
  eng::GameObject* rock = addScenery("Environment", vec3(0.f, 0.f, 10.f));
  eng::Engine::frames(30);  // 25 units a second: contact within half a second
  EXPECT_TRUE(manager->boatStop);
  EXPECT_FALSE(engineSource->isPlaying());
  EXPECT_FALSE(wake[0]->isPlaying());
  const vec3 stopped = boat->transform().position();
  eng::Engine::frames(10);
  EXPECT_EQ(boat->transform().position(), stopped);
  rock->transform().localPosition = vec3(50.f, 0.f, 0.f);  // turned away: the contact ends
  eng::Engine::frames(3);
  EXPECT_FALSE(manager->boatStop);
  EXPECT_TRUE(engineSource->isPlaying());
  EXPECT_TRUE(wakePlaying());
  eng::Engine::frames(5);
  EXPECT_GT(boat->transform().position().z, stopped.z);
}

// A hull that brushed a rock beside its middle touches it in every heading it can turn to in
// place: it stands while it heads along or into the rock, and drives off once it heads away.
TEST_F(Boat, AHullTouchingScenerySideOnDrivesOffOnceItHeadsAwayFromIt) {
  addScenery("Environment", vec3(2.8f, 0.f, 0.f));  // beside the hull's middle, on its right
  eng::Engine::frames(3);
  ASSERT_TRUE(manager->boatStop);
  const vec3 stopped = boat->transform().position();
  for (float yaw : {0.f, 45.f, 90.f}) {  // along it and into it
    boat->transform().setEulerAngles(vec3(0.f, yaw, 0.f));
    eng::Engine::frames(10);
    EXPECT_EQ(boat->transform().position(), stopped) << "heading " << yaw;
    EXPECT_TRUE(manager->boatStop) << "heading " << yaw;
  }
  boat->transform().setEulerAngles(vec3(0.f, -100.f, 0.f));  // away, to the left
  eng::Engine::frames(2);
  EXPECT_FALSE(manager->boatStop);
  EXPECT_TRUE(engineSource->isPlaying());
  EXPECT_TRUE(wakePlaying());
  eng::Engine::frames(40);
  EXPECT_LT(boat->transform().position().x, stopped.x - 10.f);
  EXPECT_FALSE(manager->boatStop);
  // Heading back at it runs it aground again.
  boat->transform().setEulerAngles(vec3(0.f, 90.f, 0.f));
  eng::Engine::frames(60);
  EXPECT_TRUE(manager->boatStop);
  EXPECT_LT(boat->transform().position().x, 1.f);
}

// The end of one of two contacts leaves the boat stopped at the other.
TEST_F(Boat, TheEndOfOneOfTwoSceneryContactsLeavesTheBoatStoppedAtTheOther) {
  eng::GameObject* ahead = addScenery("Environment", vec3(0.f, 0.f, 3.8f));
  addScenery("Environment", vec3(2.8f, 0.f, -1.f));
  eng::Engine::frames(3);
  ASSERT_TRUE(manager->boatStop);
  ASSERT_EQ(eng::Physics::contactPairCount(), 2u);
  ahead->transform().localPosition = vec3(50.f, 0.f, 50.f);
  eng::Engine::frames(3);
  EXPECT_EQ(eng::Physics::contactPairCount(), 1u);
  EXPECT_TRUE(manager->boatStop);
  const vec3 stopped = boat->transform().position();
  eng::Engine::frames(20);
  EXPECT_EQ(boat->transform().position(), stopped);
  EXPECT_FALSE(engineSource->isPlaying());
}

// A bay narrower than the hull is long, as one piece of scenery (one contact the whole time):
// the hull touching its right shore and turned across it stops at the left shore instead of
// driving on into it, and leaves by the bay's open end.
TEST_F(Boat, AHullLeavingOneShoreOfANarrowBayStopsAtTheOther) {
  eng::MeshBuilder b;
  const glm::mat4 one(1.f);
  b.box(vec3(3.f, 4.f, 8.f), glm::translate(one, vec3(2.3f, 0.f, 0.f)), eng::Color::white);  // x 0.8..3.8
  b.box(vec3(3.f, 4.f, 8.f), glm::translate(one, vec3(-4.f, 0.f, 0.f)), eng::Color::white);  // x -5.5..-2.5
  b.box(vec3(9.3f, 4.f, 2.f), glm::translate(one, vec3(-0.85f, 0.f, -5.f)), eng::Color::white);  // the head
  auto bay = b.build("Bay");
  auto* land = eng::GameObject::create("Bay");
  land->tag = "Environment";
  land->addComponent<eng::MeshCollider>()->setMesh(*bay);
  eng::Engine::frames(3);
  ASSERT_TRUE(manager->boatStop);
  ASSERT_EQ(eng::Physics::contactPairCount(), 1u);
  boat->transform().setEulerAngles(vec3(0.f, -90.f, 0.f));  // across the bay, at the left shore
  eng::Engine::frames(30);
  EXPECT_TRUE(manager->boatStop);
  EXPECT_GT(boat->transform().position().x, -1.f);
  boat->transform().setEulerAngles(vec3(0.f, -5.f, 0.f));  // out by the open end
  eng::Engine::frames(60);
  EXPECT_FALSE(manager->boatStop);
  EXPECT_GT(boat->transform().position().z, 10.f);
  EXPECT_EQ(eng::Physics::contactPairCount(), 0u);
}

TEST_F(Boat, ContactsWithOtherTagsAreIgnored) {
  // These cubes span z = 1 to 5 and z = 4 to 8. Thirty frames carry the boat 12.5 units, so it
  // meets both of them and must neither stop nor fall silent.
  addScenery("Untagged", vec3(0.f, 0.f, 3.f));
  addScenery("Shark", vec3(0.f, 0.f, 6.f));
  eng::Engine::frames(30);
  EXPECT_FALSE(manager->boatStop);
  EXPECT_TRUE(engineSource->isPlaying());
}

TEST_F(Boat, OneUnitOfAimTurnsTheTargetYawFifteenDegreesAndTheYawClosesAThirdOfTheGapAFrame) {
  touchDown(0, {600.f, 300.f});
  controller->Aim({1.f, 0.f});
  eng::Engine::frames(1);
  EXPECT_FLOAT_EQ(controller->targetYaw(), 15.f);
  EXPECT_FLOAT_EQ(controller->yaw(), 5.f);
  // With no aim the target stays at 15 while the yaw keeps closing in: from 5, a third of the
  // remaining 10 is added, giving about 8.33.
  controller->Aim({0.f, 0.f});
  eng::Engine::frames(1);
  EXPECT_FLOAT_EQ(controller->yaw(), 5.f + 10.f / 3.f);
  const glm::quat expected = glm::angleAxis(glm::radians(controller->yaw()), vec3(0.f, 1.f, 0.f));
  // The dot product of two unit quaternions is 1 when they describe the same rotation, so this
  // checks that the smoothed yaw really reaches the transform.
  EXPECT_NEAR(glm::dot(boat->transform().localRotation, expected), 1.f, 1e-5f);
}

TEST_F(Boat, YawWrapsToZeroAtAFullTurnAndPitchStaysWithinItsLimits) {
  touchDown(0, {600.f, 300.f});
  controller->Aim({30.f, 0.f});  // 450 degrees of target a frame
  eng::Engine::frames(1);
  EXPECT_FLOAT_EQ(controller->yaw(), 150.f);
  eng::Engine::frames(1);  // 150 + (900 - 150) / 3 = 400: past a full turn
  // Past a full turn both angles restart at zero. They are not folded, which would have left the
  // yaw at 40. The target has to restart too, or the next frame would pull the yaw back towards
  // 900.
  EXPECT_FLOAT_EQ(controller->yaw(), 0.f);
  EXPECT_FLOAT_EQ(controller->targetYaw(), 0.f);

  controller->Aim({0.f, 10.f});
  // Both limits are checked in every frame, so an overshoot that settles later fails as well.
  for (int i = 0; i < 20; ++i) {
    eng::Engine::frames(1);
    ASSERT_LE(controller->pitch(), 60.f);
    ASSERT_LE(controller->targetPitch(), 60.f);
  }
  // The limit is reached, not just approached: closing a third of the gap to a fixed 60 in each
  // frame would still be about 0.018 degrees short after 20 frames.
  EXPECT_FLOAT_EQ(controller->pitch(), 60.f);
  controller->Aim({0.f, -10.f});
  for (int i = 0; i < 20; ++i) {
    eng::Engine::frames(1);
    ASSERT_GE(controller->pitch(), -60.f);
  }
  EXPECT_FLOAT_EQ(controller->pitch(), -60.f);
}

// Only angles beyond a full turn are folded: -400 becomes -40 and 400 becomes 40. -300 lies within
// one turn, so it is clamped straight to -60 and not first turned into its equal, 60.
TEST_F(Boat, ClampAngleFoldsOneTurnThenClamps) {
  struct Case {
    float in, min, max, out;
  } cases[] = {{-400.f, -360.f, 360.f, -40.f}, {400.f, -360.f, 360.f, 40.f}, {70.f, -60.f, 60.f, 60.f},
               {-70.f, -60.f, 60.f, -60.f},    {30.f, -60.f, 60.f, 30.f},    {-300.f, -60.f, 60.f, -60.f}};
  for (const Case& c : cases) EXPECT_FLOAT_EQ(BoatController::clampAngle(c.in, c.min, c.max), c.out) << c.in;
}

// Steering runs with exactly one finger down. Had the aim counted in the first three frames, the
// target yaw would stand at 45.
TEST_F(Boat, NoFingerOrTwoFingersLeaveTheHeadingAlone) {
  controller->Aim({1.f, 1.f});
  eng::Engine::frames(3);
  EXPECT_EQ(controller->targetYaw(), 0.f);
  touchDown(0, {600.f, 300.f});
  touchDown(1, {700.f, 300.f});
  eng::Engine::frames(3);
  EXPECT_EQ(controller->targetYaw(), 0.f);
  EXPECT_EQ(boat->transform().localRotation, glm::quat(1.f, 0.f, 0.f, 0.f));
}

TEST_F(Boat, AtTimeScaleZeroTheSmoothingStandsStill) {
  touchDown(0, {600.f, 300.f});
  controller->Aim({1.f, 0.f});
  eng::Time::setTimeScale(0.f);
  eng::Engine::frames(2);
  // The target takes the aim once a frame whatever the time scale, so two frames give 2 * 15 = 30.
  // The smoothing depends on scaled time, so the yaw does not follow.
  EXPECT_FLOAT_EQ(controller->targetYaw(), 30.f);
  EXPECT_EQ(controller->yaw(), 0.f);
  eng::Time::setTimeScale(1.f);
}

TEST_F(Boat, BoostFactorEasesBackToOneWhileSteering) {
  controller->Boost(3.f);
  EXPECT_FLOAT_EQ(motor->boostFactor, 3.f);
  touchDown(0, {600.f, 300.f});
  eng::Engine::frames(1);
  // The factor loses its excess over one times the frame time: (3 - 1) / 60, about 0.033 in the
  // first frame.
  EXPECT_NEAR(motor->boostFactor, 3.f - 2.f / 60.f, 1e-4f);
}

TEST_F(Boat, TouchDragsSteerAndASecondFingerStopsSteeringUntilAllAreUp) {
  auto* input = boat->addComponent<BoatInputControllerMobile>();
  EXPECT_FALSE(input->panning);  // off while it becomes active
  eng::Engine::frames(1);
  EXPECT_TRUE(input->panning);  // on at the first frame without touches
  touchDown(0, {600.f, 300.f});
  eng::Engine::frames(1);
  eng::Input::injectTouch(eng::TouchPhase::Moved, 0, {620.f, 290.f});
  eng::Engine::frames(2);  // the controller steers with the input of the frame before
  // 20 pixels right at 0.05 a pixel: 1 unit, 15 degrees; y is negated (10 down: +0.5, 7.5).
  EXPECT_FLOAT_EQ(controller->targetYaw(), 15.f);
  EXPECT_FLOAT_EQ(controller->targetPitch(), 7.5f);
  EXPECT_TRUE(input->panning);
  touchDown(1, {900.f, 300.f});
  eng::Engine::frames(1);
  EXPECT_FALSE(input->panning);
  // Lifting the second finger is not enough. Panning returns only after a frame with no touches,
  // so the finger left on the screen cannot take up steering again.
  eng::Input::injectTouch(eng::TouchPhase::Ended, 1, {900.f, 300.f});
  eng::Engine::frames(2);
  EXPECT_FALSE(input->panning);  // one finger still down
  eng::Input::injectTouch(eng::TouchPhase::Ended, 0, {620.f, 290.f});
  eng::Engine::frames(2);
  EXPECT_TRUE(input->panning);
}

}  // namespace
