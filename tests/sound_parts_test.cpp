// The small parts that give play its sounds: a click by the control's role, the weapon's
// report on each shot, the ear under water only while the bullet camera is below the sea.
#include <gtest/gtest.h>

#include "engine/audio.h"
#include "engine/engine.h"
#include "engine/fpskit/ActionCamera.h"
#include "engine/fpskit/Gun.h"
#include "engine/render.h"
#include "engine/scene.h"
#include "scenes/parts/ShotSound.h"
#include "scenes/parts/UiClick.h"
#include "scenes/parts/UnderwaterMuffle.h"

using namespace eng;

namespace {

// Neither test body destroys what it creates, so the reset on both sides keeps leftover objects
// out of the next test's frames.
class SoundParts : public ::testing::Test {
 protected:
  void SetUp() override { Engine::reset(); }
  void TearDown() override { Engine::reset(); }
};

TEST_F(SoundParts, EachControlClicksByItsRole) {
  using Role = UiClick::Role;
  // The rows pin whole names to roles, since a first letter decides nothing: NoButton goes back
  // while NextButton is a tap. The empty name has to come out as Tap too, so a control without a
  // name still gets a role.
  const std::pair<const char*, Role> cases[] = {{"BackButton", Role::Back},
                                                {"CloseButton", Role::Back},
                                                {"HomeButton", Role::Back},
                                                {"LevelHomeButton", Role::Back},
                                                {"NoButton", Role::Back},
                                                {"NoThanksButton", Role::Back},
                                                {"LaterButton", Role::Back},
                                                {"MenuButton", Role::Back},
                                                {"ExitButton", Role::Back},
                                                {"SoundButton", Role::Toggle},
                                                {"MusicButton", Role::Toggle},
                                                {"PauseButton", Role::Toggle},
                                                {"ResumeButton", Role::Toggle},
                                                {"PlayButton", Role::Tap},
                                                {"FireButton", Role::Tap},
                                                {"BuyButton", Role::Tap},
                                                {"YesButton", Role::Tap},
                                                {"NextButton", Role::Tap},
                                                {"", Role::Tap}};
  for (const auto& [name, role] : cases) EXPECT_EQ(UiClick::roleOf(name), role) << name;

  auto* o = GameObject::create("Click");
  auto* source = o->addComponent<AudioSource>();
  auto* click = o->addComponent<UiClick>();
  click->play();  // nothing to play yet: no crash, nothing plays
  EXPECT_FALSE(source->isPlaying());
  // The source is given no clip of its own, so the equality below proves that play() handed it the
  // click's clip.
  click->source = source;
  click->clip = Synth::clip("Tick", Synth::tone(1000.f, 0.05f));
  click->play();
  EXPECT_TRUE(source->isPlaying());
  EXPECT_EQ(source->clip, click->clip);
}

TEST_F(SoundParts, TheEarIsMuffledOnlyWhileTheBulletCameraIsUnderTheSea) {
  auto* camObject = GameObject::create("ActionCamera");
  auto* cam = camObject->addComponent<Camera>();
  auto* action = camObject->addComponent<ActionCamera>();
  // The test never asks the ActionCamera to follow anything. The enabled state of the Camera
  // beside it stands for following, here and in the steps below.
  cam->setEnabled(false);
  auto* ear = camObject->addComponent<UnderwaterMuffle>();
  ear->actionCamera = action;
  struct Step {
    bool following;
    float height;
    float muffle;
  };
  // The steps run in order on one object, so each also checks a change from the one before. The
  // ear must switch somewhere between -0.1 and -0.6, clear again at 0.5, and clear in the last
  // step through the camera alone, as the height stays at -2.
  const Step steps[] = {{false, -3.f, 0.f},                      // a camera under water that follows nothing
                        {true, 2.f, 0.f},   {true, -0.1f, 0.f},  // in the swell, not under it
                        {true, -0.6f, 1.f}, {true, -5.f, 1.f},  {true, 0.5f, 0.f},
                        {true, -2.f, 1.f},  {false, -2.f, 0.f}};  // the action ends under water
  for (const Step& s : steps) {
    cam->setEnabled(s.following);
    camObject->transform().setPosition(glm::vec3(3.f, s.height, 40.f));
    Engine::frame();
    // The comparison is exact after a single frame, so the muffle has to jump between 0 and 1; a
    // gradual fade would fail here.
    EXPECT_EQ(AudioListener::muffle(), s.muffle)
        << (s.following ? "following" : "idle") << " at " << s.height;
  }
  // The camera still stands at -2 from the last step, so enabling it muffles the ear again and
  // gives the deactivation below something to clear.
  cam->setEnabled(true);
  Engine::frame();
  EXPECT_EQ(AudioListener::muffle(), 1.f);
  camObject->setActive(false);
  // No frame runs after setActive(false), so the clearing has to happen in the deactivation itself
  // and cannot wait for an update.
  EXPECT_EQ(AudioListener::muffle(), 0.f) << "the part gone, the ear clears";
}

TEST_F(SoundParts, TheWeaponsReportSoundsOnceForEachShot) {
  auto* o = GameObject::create("Gun");
  auto* gun = o->addComponent<Gun>();
  gun->bullet = Template([](GameObject* parent) { return GameObject::create("Bullet", parent); });
  auto* source = o->addComponent<AudioSource>();
  auto* report = o->addComponent<ShotSound>();
  report->gun = gun;
  report->source = source;
  report->clip = Synth::clip("Crack", Synth::tone(200.f, 1.f));
  // A frame before the first shot lets the parts start and shows that starting is not mistaken for
  // a shot.
  Engine::frame();
  EXPECT_FALSE(source->isPlaying()) << "no shot, no sound";
  ASSERT_TRUE(gun->shoot());
  Engine::frame();
  EXPECT_TRUE(source->isPlaying());
  // Stopping the source by hand exposes a part that answers the same shot twice: it would be
  // playing again after the next frame.
  source->stop();
  Engine::frame();
  EXPECT_FALSE(source->isPlaying()) << "one report for one shot";
  gun->reload();
  ASSERT_TRUE(gun->shoot());
  Engine::frame();
  EXPECT_TRUE(source->isPlaying()) << "and the next shot's";
}

}  // namespace
