// The sound manager on the real gameplay scene: the sound switch, one-shot requests, the
// music switch on the end of a level, and pausing and resuming every governed source.
#include <set>
#include <string>

#include "engine/audio.h"
#include "play/SoundManager.h"
#include "tests/play_support.h"

namespace {

using playtest::PlayScene;

// Reads the instance on each call, since it is valid only once a scene has loaded and changes
// after an engine reset.
SoundManager& sounds() { return *SoundManager::instance; }

TEST_F(PlayScene, SoundSettingSetsTheVolumeOfEveryGovernedSource) {
  struct Case {
    int sc;
    float volume;
  } cases[] = {{1, 1.f}, {0, 0.f}, {2, 0.f}};
  for (const Case& c : cases) {
    SCOPED_TRACE("SC " + std::to_string(c.sc));
    prepareWorking();
    eng::Settings::setInt("SC", c.sc);
    start();
    // The player side's four, the weather's two, the shot report, the clock, the sea, the
    // rifle's report and the HUD's clicks.
    ASSERT_EQ(sounds().gameAudioSources.size(), 11u);
    std::set<std::string> names;
    for (auto& s : sounds().gameAudioSources) {
      EXPECT_EQ(s->volume(), c.volume) << s->gameObject()->name;
      names.insert(s->gameObject()->name);
    }
    for (const char* n : {"SeaAudio", "GunAudio", "UiAudio"}) EXPECT_EQ(names.count(n), 1u) << n;
    eng::Engine::reset();
  }
}

TEST_F(PlayScene, ASecondRequestOnASourceReplacesTheFirstSoundAtOnce) {
  start();
  eng::AudioSource& shark = *sounds().sharkAudioSource;
  sounds().makeSharkDeadSound();
  // Moves the playback time off zero, so that the zero read after the second request proves a
  // restart. No frame runs between that request and its checks.
  frames(5);
  ASSERT_TRUE(shark.isPlaying());
  ASSERT_GT(shark.time(), 0.f);
  sounds().makeSwardThrowSound();
  EXPECT_EQ(shark.clip, sounds().swardThrowSound);
  EXPECT_TRUE(shark.isPlaying());
  EXPECT_EQ(shark.time(), 0.f);
}

TEST_F(PlayScene, MusicSwitchDecidesTheEndOfLevelSoundAndTheBoatAlwaysFallsSilent) {
  for (int mc : {1, 0}) {
    SCOPED_TRACE("MC " + std::to_string(mc));
    prepareWorking();
    eng::Settings::setInt("MC", mc);
    startPlaying();
    ASSERT_TRUE(sounds().boatAudioSource->isPlaying());
    // Meets the target by hand and then calls the end-of-camera handler directly, so the level
    // ends without a shot being played.
    ui().totalGain = ui().totalTarget;
    ui().AsActionCameraCompleted();
    EXPECT_FALSE(sounds().boatAudioSource->isPlaying());
    EXPECT_EQ(sounds().bgSource->isPlaying(), mc == 1);
    // The clip matters only when music is on; with MC at 0 the source just has to be silent.
    if (mc == 1) {
      EXPECT_EQ(sounds().bgSource->clip, sounds().gameOverClip);
    }
    eng::Engine::reset();
  }
}

// The second pause finds the sources already paused, and must not make the single resume skip
// them. Two sounds are started first so that three sources, with the boat's, are covered.
TEST_F(PlayScene, PausingTwiceAndResumingOnceResumesAllSources) {
  startPlaying();
  sounds().makeSharkDeadSound();
  sounds().makePlayerHappySound();
  sounds().pauseSounds();
  sounds().pauseSounds();
  for (auto* s : {&sounds().sharkAudioSource, &sounds().playerSource, &sounds().boatAudioSource})
    EXPECT_TRUE((*s)->isPaused()) << (*s)->gameObject()->name;
  sounds().resumeSounds();
  for (auto* s : {&sounds().sharkAudioSource, &sounds().playerSource, &sounds().boatAudioSource})
    EXPECT_TRUE((*s)->isPlaying()) << (*s)->gameObject()->name;
}

}  // namespace
