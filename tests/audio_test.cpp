// The audio model: playback of sources in unscaled time (play, pause, resume, stop, the end
// of a clip, loops), and the synthesiser the game's sounds are made with.
#include "engine/audio.h"

#include <gtest/gtest.h>

#include <cmath>

#include "engine/backend/headless/HeadlessBackend.h"
#include "engine/engine.h"
#include "engine/log.h"
#include "engine/scene.h"
#include "engine/time.h"

using namespace eng;

namespace {

// Plays a one-second tone on a single source and steps the engine by whole frames, so positions
// can be worked out as frames divided by 60. Whether those frames move a source depends on a
// static flag of AudioSource, which outlives a test and is therefore cleared before and after each
// one. The later tests need no engine: they call the synthesiser and measure the samples it
// returns.
class AudioTest : public ::testing::Test {
 protected:
  void SetUp() override {
    Engine::reset();
    AudioSource::setMixerDriven(false);
    // At 60 frames a second, 30 frames are half a second of sound.
    Engine::setBackend(std::make_unique<HeadlessBackend>(60.0));
    // One second of a 440 Hz tone.
    clip = Synth::clip("beep", Synth::tone(440.f, 1.f));
    source = GameObject::create("speaker")->addComponent<AudioSource>();
    source->clip = clip;
  }
  void TearDown() override {
    Engine::reset();
    AudioSource::setMixerDriven(false);
  }
  std::shared_ptr<AudioClip> clip;
  AudioSource* source = nullptr;
};

TEST_F(AudioTest, PlayPauseResumeAndStop) {
  EXPECT_FALSE(source->isPlaying());
  source->play();
  EXPECT_TRUE(source->isPlaying());
  Engine::frames(30);
  EXPECT_NEAR(source->time(), 0.5f, 1e-3f);
  source->pause();
  EXPECT_FALSE(source->isPlaying());
  EXPECT_TRUE(source->isPaused());
  Engine::frames(30);
  EXPECT_NEAR(source->time(), 0.5f, 1e-3f);  // a paused source stands
  source->unPause();
  EXPECT_TRUE(source->isPlaying());
  Engine::frames(15);
  // Playback goes on from where it was paused: 0.5 s plus 15 / 60 = 0.75 s. The 30 frames spent
  // paused add nothing.
  EXPECT_NEAR(source->time(), 0.75f, 1e-3f);
  source->stop();
  EXPECT_FALSE(source->isPlaying());
  EXPECT_FALSE(source->isPaused());
  EXPECT_EQ(source->time(), 0.f);
  source->pause();  // pausing a stopped source does nothing
  source->unPause();
  EXPECT_FALSE(source->isPlaying());
  // Play always starts from the beginning.
  source->play();
  Engine::frames(12);
  // The source is 0.2 s in and still playing, so this shows that play() restarts without a stop()
  // first.
  source->play();
  EXPECT_EQ(source->time(), 0.f);
}

TEST_F(AudioTest, ANonLoopingSourceStopsAtTheClipsEndAndALoopingOneWraps) {
  source->play();
  // 59 frames are 0.983 s, just short of the end, and two more reach 1.017 s. Leaving out the
  // exact 60th frame keeps rounding from deciding the result.
  Engine::frames(59);
  EXPECT_TRUE(source->isPlaying());
  Engine::frames(2);
  EXPECT_FALSE(source->isPlaying());
  EXPECT_EQ(source->time(), 0.f);

  source->loop = true;
  source->play();
  Engine::frames(90);  // 1.5 s into a 1 s clip
  EXPECT_TRUE(source->isPlaying());
  // 1.5 s less one clip length of 1 s leaves 0.5 s.
  EXPECT_NEAR(source->time(), 0.5f, 1e-3f);
}

TEST_F(AudioTest, PlaybackRunsInUnscaledTimeAndMutedSourcesKeepTheirPlace) {
  source->mute = true;
  source->play();
  Time::setTimeScale(0.f);  // the game's pause does not hold a sound; pausing the source does
  Engine::frames(30);
  EXPECT_NEAR(source->time(), 0.5f, 1e-3f);
  // A mixer that drives the positions itself takes over from the headless update.
  AudioSource::setMixerDriven(true);
  Engine::frames(30);
  EXPECT_NEAR(source->time(), 0.5f, 1e-3f);
  // The argument counts sample frames, not engine frames or seconds: a quarter of the clip's rate
  // is 0.25 s, added to the 0.5 s already played.
  source->advanceFrames(clip->sampleRate * 0.25);
  EXPECT_NEAR(source->time(), 0.75f, 1e-3f);
}

TEST_F(AudioTest, SourcesWithoutAClipOrOnInactiveObjectsDoNotPlay) {
  LogCapture log;
  auto* empty = GameObject::create("empty")->addComponent<AudioSource>();
  empty->play();
  EXPECT_FALSE(empty->isPlaying());
  EXPECT_TRUE(log.contains("'empty': play without a clip"));

  source->play();
  source->gameObject()->setActive(false);
  // Deactivating the object stops the sound at once, without a frame in between.
  EXPECT_FALSE(source->isPlaying());
  source->play();
  EXPECT_FALSE(source->isPlaying());
  EXPECT_TRUE(log.contains("'speaker': cannot play while inactive"));

  // Set while the object is inactive, so the activation that follows is what starts the sound.
  source->playOnAwake = true;
  source->gameObject()->setActive(true);
  Engine::frame();
  EXPECT_TRUE(source->isPlaying());
}

TEST_F(AudioTest, VolumeIsClampedToZeroToOne) {
  // NaN has to be handled apart, because it compares false with both limits and a plain clamp
  // would pass it through.
  const struct {
    float in, out;
  } cases[] = {{-1.f, 0.f}, {0.f, 0.f}, {0.35f, 0.35f}, {1.f, 1.f}, {4.f, 1.f}, {std::nanf(""), 0.f}};
  for (const auto& c : cases) {
    source->setVolume(c.in);
    EXPECT_EQ(source->volume(), c.out) << c.in;
  }
  AudioListener::setVolume(2.f);
  EXPECT_EQ(AudioListener::volume(), 1.f);
}

// ---------------------------------------------------------------------------------------
// Synth

int zeroCrossings(const std::vector<float>& s) {
  int n = 0;
  // Zero counts as positive, so a sample exactly on the axis is not counted twice. Starting at 1
  // gives 0 for an empty buffer, with no underflow of the size.
  for (std::size_t i = 1; i < s.size(); ++i)
    if ((s[i - 1] < 0.f) != (s[i] < 0.f)) ++n;
  return n;
}

TEST(SynthTest, TonesHaveTheirFrequencyLengthAndAmplitude) {
  for (Synth::Wave w : {Synth::Wave::Sine, Synth::Wave::Square, Synth::Wave::Saw, Synth::Wave::Triangle}) {
    const auto t = Synth::tone(200.f, 0.5f, w, 0.6f);
    EXPECT_EQ(t.size(), static_cast<std::size_t>(Synth::sampleRate / 2));
    EXPECT_NEAR(zeroCrossings(t), 200, 2) << static_cast<int>(w);  // two per cycle, 100 cycles
    float peak = 0.f;
    for (float v : t) peak = std::max(peak, std::abs(v));
    EXPECT_LE(peak, 0.6f + 1e-5f);
    // The lower bound catches a wave that is too quiet, which the upper bound alone would accept.
    EXPECT_GT(peak, 0.55f);
  }
  // A sweep from 100 Hz to 400 Hz lies between the two.
  const int sweep = zeroCrossings(Synth::sweep(100.f, 400.f, 1.f));
  // A steady tone crosses zero twice a cycle, so one second gives 200 crossings at 100 Hz and 800
  // at 400 Hz.
  EXPECT_GT(sweep, 2 * 100);
  EXPECT_LT(sweep, 2 * 400);
}

TEST(SynthTest, EnvelopeMixNoiseAndClip) {
  auto buf = Synth::tone(300.f, 1.f, Synth::Wave::Square);
  // A square wave keeps a constant magnitude, so a sample's size shows the envelope's level
  // directly. Attack and decay end at 0.2 s and the release starts at 0.7 s, so the sample at 0.5
  // s is on the sustain level.
  Synth::envelope(buf, 0.1f, 0.1f, 0.5f, 0.3f);
  EXPECT_NEAR(buf.front(), 0.f, 1e-6f);
  EXPECT_NEAR(std::abs(buf[Synth::sampleRate / 2]), 0.5f, 1e-3f);  // sustain
  EXPECT_LT(std::abs(buf.back()), 0.01f);

  std::vector<float> into = Synth::silence(0.5f);
  Synth::mix(into, std::vector<float>(100, 1.f), 0.5f, 1.f);  // past the end: grows
  // The 100 samples start at 1 s, past the half second of silence. The buffer grows to hold them,
  // the gap stays at zero, and the gain of 0.5 halves the ones.
  EXPECT_EQ(into.size(), static_cast<std::size_t>(Synth::sampleRate + 100));
  EXPECT_EQ(into[Synth::sampleRate - 1], 0.f);
  EXPECT_EQ(into[Synth::sampleRate], 0.5f);

  const auto a = Synth::noise(0.1f, 0.8f, 7), b = Synth::noise(0.1f, 0.8f, 7),
             c = Synth::noise(0.1f, 0.8f, 8);
  EXPECT_EQ(a, b);
  EXPECT_NE(a, c);
  for (float v : a) EXPECT_LE(std::abs(v), 0.8f);

  auto loud = Synth::noise(0.1f, 1.f, 3);
  Synth::lowPass(loud, 200.f);
  // The filter changes the peak by an amount not known beforehand, so normalising comes after it.
  Synth::normalize(loud, 0.5f);
  float peak = 0.f;
  for (float v : loud) peak = std::max(peak, std::abs(v));
  EXPECT_NEAR(peak, 0.5f, 1e-5f);

  EXPECT_NEAR(Synth::midiToFrequency(69), 440.f, 1e-3f);
  // Twelve semitones down is one octave, which halves the frequency.
  EXPECT_NEAR(Synth::midiToFrequency(57), 220.f, 1e-3f);

  auto k = Synth::clip("click", Synth::tone(1000.f, 0.25f));
  EXPECT_EQ(k->name, "click");
  EXPECT_NEAR(k->length(), 0.25f, 1e-4f);
}

}  // namespace
