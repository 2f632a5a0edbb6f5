// The window build's mixer on SDL's silent "dummy" device: it moves playing sources on by
// what it mixed, leaves paused ones where they are, stops a one-shot at its end and wraps a
// loop; what follows the sum: the soft limit under full scale and the muffle under water; and
// the shared block the browser's output plays too.
#include <gtest/gtest.h>

#ifdef SH_HAVE_SDL
#include <SDL.h>

#include <cmath>
#include <cstdlib>
#include <vector>

#include "engine/audio.h"
#include "engine/backend/sdl/AudioMix.h"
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

// A tone of `hz` at `amplitude`, `seconds` long at 44.1 kHz stereo; its peak after a warm-up.
float peakAfterFinish(float hz, float amplitude, float muffle, AudioMixer::Finish& state) {
  const int rate = 44100, channels = 2;
  const std::size_t block = 1024;
  std::vector<float> buf(block * channels);
  float peak = 0.f;
  for (int n = 0; n < 40; ++n) {  // about a second: the muffle eases in over the first blocks
    for (std::size_t f = 0; f < block; ++f) {
      const float v = amplitude * std::sin(6.2831853f * hz * static_cast<float>(n * block + f) / rate);
      buf[f * 2] = buf[f * 2 + 1] = v;
    }
    AudioMixer::finish(buf.data(), block, channels, rate, muffle, state);
    if (n >= 20)
      for (float x : buf) peak = std::max(peak, std::abs(x));
  }
  return peak;
}

TEST(AudioMixerFinish, APileOfLoudSoundsStaysUnderFullScaleAndQuietOnesPassUntouched) {
  for (float x : {0.f, 0.3f, -0.5f, 0.79f, -0.79f}) EXPECT_EQ(AudioMixer::limit(x), x);
  float last = 0.f;
  for (float x : {0.81f, 0.9f, 1.f, 1.2f, 1.5f, 10.f, 1e6f}) {
    const float y = AudioMixer::limit(x);
    EXPECT_LT(y, 1.f) << x;
    if (x <= 1.5f) {
      EXPECT_GT(y, last) << "louder in stays louder out (no hard edge) at " << x;
    } else {
      EXPECT_GE(y, last) << x;
    }
    EXPECT_EQ(AudioMixer::limit(-x), -y);
    last = y;
  }
  EXPECT_EQ(AudioMixer::limit(NAN), 0.f);
  AudioMixer::Finish state;
  EXPECT_LT(peakAfterFinish(220.f, 2.5f, 0.f, state), 1.f);
  AudioMixer::Finish clear;
  EXPECT_NEAR(peakAfterFinish(3000.f, 0.5f, 0.f, clear), 0.5f, 1e-3f) << "a clear mix is left as it is";
}

TEST(AudioMixerFinish, UnderWaterTheHighsGoAndTheLowsStay) {
  AudioMixer::Finish hiss, rumble, back;
  EXPECT_LT(peakAfterFinish(6000.f, 0.5f, 1.f, hiss), 0.05f) << "the highs stay over the water";
  EXPECT_GT(peakAfterFinish(80.f, 0.5f, 1.f, rumble), 0.4f) << "the lows are lost under it";
  // Up again: the mix clears.
  peakAfterFinish(6000.f, 0.5f, 1.f, back);
  EXPECT_NEAR(peakAfterFinish(6000.f, 0.5f, 0.f, back), 0.5f, 0.02f);
  // The listener's muffle is clamped and cleared with the scene.
  AudioListener::setMuffle(3.f);
  EXPECT_EQ(AudioListener::muffle(), 1.f);
  AudioListener::setMuffle(NAN);
  EXPECT_EQ(AudioListener::muffle(), 0.f);
  AudioListener::setMuffle(0.6f);
  Engine::reset();
  EXPECT_EQ(AudioListener::muffle(), 0.f);
}

// The block both outputs play (the window's queue and the browser's buffers): the sources
// summed, moved on, then muffled by the listener and limited.
TEST(AudioMixBlock, SumsTheSourcesThenTheListenersMuffleAndTheLimitFollow) {
  Engine::reset();
  std::vector<AudioSource*> loud;
  for (const char* name : {"ShotA", "ShotB", "ShotC"}) {
    auto* s = GameObject::create(name)->addComponent<AudioSource>();
    s->clip = Synth::clip(name, Synth::tone(5000.f, 2.f));
    s->loop = true;
    s->play();
    loud.push_back(s);
  }
  const int rate = 44100;
  const std::size_t block = 1024;
  std::vector<float> out(block * 2), sum(block * 2);
  AudioMix::sources(sum.data(), block, 2, rate);
  float summed = 0.f;
  for (float x : sum) summed = std::max(summed, std::abs(x));
  ASSERT_GT(summed, 1.2f) << "three tones together go over full scale before the finish";
  EXPECT_NEAR(loud[0]->time(), static_cast<float>(block) / rate, 1e-4f)
      << "each source moved on by the block";

  AudioMix::Finish clear;
  AudioListener::setMuffle(0.f);
  float peak = 0.f;
  for (int n = 0; n < 10; ++n) {
    AudioMix::block(out.data(), block, 2, rate, clear);
    for (float x : out) peak = std::max(peak, std::abs(x));
  }
  EXPECT_LT(peak, 1.f) << "the pile-up clips";
  EXPECT_GT(peak, 0.8f);

  AudioMix::Finish under;
  AudioListener::setMuffle(1.f);
  float muffled = 0.f;
  for (int n = 0; n < 30; ++n) {
    AudioMix::block(out.data(), block, 2, rate, under);
    if (n >= 20)
      for (float x : out) muffled = std::max(muffled, std::abs(x));
  }
  EXPECT_LT(muffled, peak * 0.3f) << "under water the highs stay loud";
  Engine::reset();
}

}  // namespace
#endif  // SH_HAVE_SDL
