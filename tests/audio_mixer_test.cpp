// The window build's mixer on SDL's silent "dummy" device: it moves playing sources on by
// what it mixed, leaves paused ones where they are, stops a one-shot at its end and wraps a
// loop.
#include <gtest/gtest.h>

#ifdef SH_HAVE_SDL
#include <SDL.h>

#include <cstdlib>

#include "engine/audio.h"
#include "engine/backend/sdl/AudioMixer.h"
#include "engine/engine.h"
#include "engine/scene.h"

using namespace eng;

namespace {

class AudioMixerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    Engine::reset();
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    std::string error;
    ASSERT_TRUE(mixer.open(error)) << error;
  }
  void TearDown() override {
    Engine::reset();
    unsetenv("SDL_AUDIODRIVER");
  }
  static AudioSource* source(const char* name, float seconds, bool loop) {
    auto* s = GameObject::create(name)->addComponent<AudioSource>();
    s->clip = Synth::clip(name, Synth::tone(440.f, seconds));
    s->loop = loop;
    return s;
  }
  AudioMixer mixer;
};

TEST_F(AudioMixerTest, MixingMovesPlayingSourcesAndHonoursPauseStopAndLoop) {
  EXPECT_TRUE(AudioSource::mixerDriven()) << "with a device open the mixer drives the positions";
  AudioSource* music = source("Music", 2.f, true);
  AudioSource* paused = source("Paused", 2.f, false);
  AudioSource* click = source("Click", 0.01f, false);  // shorter than one mix
  AudioSource* loop = source("Loop", 0.01f, true);
  AudioSource* idle = source("Idle", 2.f, false);
  for (AudioSource* s : {music, paused, click, loop}) s->play();
  paused->pause();
  mixer.update();
  EXPECT_GT(music->time(), 0.02f) << "a playing source moves on by what was mixed";
  EXPECT_LT(music->time(), 0.5f);
  EXPECT_TRUE(music->isPlaying());
  EXPECT_EQ(paused->time(), 0.f);
  EXPECT_TRUE(paused->isPaused());
  EXPECT_FALSE(click->isPlaying()) << "a one-shot stops at its end";
  EXPECT_TRUE(loop->isPlaying()) << "a loop wraps";
  EXPECT_LT(loop->time(), 0.01f);
  EXPECT_FALSE(idle->isPlaying());
  EXPECT_EQ(idle->time(), 0.f);
}

}  // namespace
#endif  // SH_HAVE_SDL
