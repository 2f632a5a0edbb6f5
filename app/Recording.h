#pragma once
// Recordings of runs: `--record FILE` writes down, step by step, what a run's steps saw from
// outside (touches, the pointer, keys, the wheel, application events, the screen's size),
// with what the run started from (the seed, the first scene, the settings, the window);
// `--replay FILE` plays such a file back, in a window or headless, to the same state. The
// game steps a fixed 1/60 s in a window (engine/pacing.h), so a replay repeats a window run
// step for step.
//
// The file is text, one fact a line:
//   sharkhunt-recording 1
//   seed S | scene N | fps F | window WxH | touch-supported 0|1 | setting KEY VALUE
//   STEP screen W H | STEP app pause|resume|focus-lost|focus-gained|quit
//   STEP touch began|moved|stationary|ended|canceled ID X Y | STEP pointer X Y
//   STEP axes X Y | STEP back | STEP keys MASK | STEP scroll S | STEP touch-supported 0|1
//   end STEPS
// STEP counts the run's steps from 0; a step's lines come before the step runs.
#include <cstdint>
#include <fstream>
#include <map>
#include <string>
#include <vector>

#include "engine/engine.h"
#include "engine/input.h"

// What a run starts from.
struct RecordingStart {
  uint64_t seed = 0;
  int scene = 0;
  double fps = 60;  // steps a second of game time (a window: 60 unless --fps)
  int windowWidth = 1280, windowHeight = 720;
  bool touchSupported = false;
  std::map<std::string, int> settings;  // the whole store as the first scene loads
};

// Writes the run's inputs as its steps take them. Installed as the engine's step tap.
class Recorder final : public eng::StepTap {
 public:
  // False (with the reason) when the file cannot be written.
  bool open(const std::string& file, const RecordingStart& start, std::string& error);
  void beforeStep() override;
  bool applicationEvent(eng::AppEvent e) override;
  // Writes the end line and closes the file; false when writing failed somewhere.
  bool finish();

 private:
  std::ofstream out_;
  std::string file_;
  eng::Input::Pending pending_;
  glm::vec2 pointer_{0.f};
  bool touchSupported_ = false;
  int screenW_ = -1, screenH_ = -1;
};

// Plays a recording back: before each step, the recorded application events and input take
// the place of the backend's.
class Replay final : public eng::StepTap {
 public:
  // Reads and checks the whole file; false with "line N: ..." on the first bad line.
  bool load(const std::string& file, std::string& error);
  const RecordingStart& start() const { return start_; }
  // The recorded run's steps (the end line; without one, the last step a line names, + 1).
  long long steps() const { return steps_; }
  bool ended() const { return ended_; }
  // The screen's size of the recorded run's first step, for the scene's build.
  bool firstScreen(int& w, int& h) const;
  void beforeStep() override;
  bool applicationEvent(eng::AppEvent e) override;

 private:
  struct Line {
    long long step;
    enum Kind { Screen, App, Touch, Pointer, Axes, Back, Keys, Scroll, TouchSupported } kind;
    eng::AppEvent app = eng::AppEvent::Pause;
    eng::Input::Event touch{};
    float x = 0, y = 0;
    unsigned keys = 0;
  };
  RecordingStart start_;
  std::vector<Line> lines_;
  std::size_t next_ = 0;
  long long steps_ = 0;
  bool ended_ = false;
  bool delivering_ = false;
  eng::Input::Pending pending_;
};

// Script verbs that change the game other than through its inputs: a recorded run that
// used them could not be replayed. Empty when `words` is none of them.
std::string unrecordableScriptVerb(const std::vector<std::string>& words);
