#pragma once
// Animation: the Animator state machine (parameters, states with a clip
// length, transitions on parameter conditions, events at normalized times that call bound
// operations) and the older clip player Animation (play, queue, cross-fade by clip name).
//
// Both are updated once a frame by systems::animatorsUpdate after the timed sequences, with
// scaled time (an Animator with updateUnscaled uses unscaled time). There are no poses: a
// state or clip is its timing, which is what the game's events and checks read.
#include <memory>
#include <string>
#include <vector>

#include "engine/bindings.h"
#include "engine/scene.h"

namespace eng {

// --- The state machine's data ------------------------------------------------------------

enum class AnimatorParameterType { Bool, Int, Float, Trigger };

struct AnimatorParameter {
  std::string name;
  AnimatorParameterType type = AnimatorParameterType::Bool;
  float defaultValue = 0.f;  // bools and triggers: non-zero is set
};

// Bool: If (true), IfNot (false). Trigger: If (set). Int: Equals, NotEqual, Greater, Less.
// Float: Greater, Less.
enum class AnimatorConditionMode { If, IfNot, Equals, NotEqual, Greater, Less };

struct AnimatorCondition {
  std::string parameter;
  AnimatorConditionMode mode = AnimatorConditionMode::If;
  float threshold = 0.f;
};

struct AnimatorState {
  std::string name;
  float length = 1.f;  // clip length in seconds
  bool loop = false;
  float speed = 1.f;
};

struct AnimatorTransition {
  std::string from;  // empty: from any state
  std::string to;
  std::vector<AnimatorCondition> conditions;
  bool hasExitTime = false;
  float exitTime = 1.f;              // normalized time of the source state (each pass of a looping state)
  bool canTransitionToSelf = false;  // for any-state transitions

  AnimatorTransition& when(std::string parameter, AnimatorConditionMode mode, float threshold = 0.f) {
    conditions.push_back({std::move(parameter), mode, threshold});
    return *this;
  }
  AnimatorTransition& whenBool(std::string parameter, bool value) {
    return when(std::move(parameter), value ? AnimatorConditionMode::If : AnimatorConditionMode::IfNot);
  }
  AnimatorTransition& whenInt(std::string parameter, AnimatorConditionMode mode, int value) {
    return when(std::move(parameter), mode, static_cast<float>(value));
  }
  AnimatorTransition& whenTrigger(std::string parameter) {
    return when(std::move(parameter), AnimatorConditionMode::If);
  }
  AnimatorTransition& atExitTime(float normalized) {
    hasExitTime = true;
    exitTime = normalized;
    return *this;
  }
};

// An event calls "Class.operation" with the argument texts on the animator's object when the
// state's normalized time passes `time` (once per pass through the state).
struct AnimatorEvent {
  std::string state;
  float time = 0.f;  // normalized, 0..1
  std::string function;
  std::vector<std::string> args;
};

// Authored by the scene builders and shared between animators.
struct AnimatorController {
  std::string name;
  std::vector<AnimatorParameter> parameters;
  std::vector<AnimatorState> states;
  std::vector<AnimatorTransition> transitions;
  std::vector<AnimatorEvent> events;
  std::string defaultState;  // empty: the first state

  AnimatorController& addBool(std::string n, bool def = false) {
    parameters.push_back({std::move(n), AnimatorParameterType::Bool, def ? 1.f : 0.f});
    return *this;
  }
  AnimatorController& addInt(std::string n, int def = 0) {
    parameters.push_back({std::move(n), AnimatorParameterType::Int, static_cast<float>(def)});
    return *this;
  }
  AnimatorController& addFloat(std::string n, float def = 0.f) {
    parameters.push_back({std::move(n), AnimatorParameterType::Float, def});
    return *this;
  }
  AnimatorController& addTrigger(std::string n) {
    parameters.push_back({std::move(n), AnimatorParameterType::Trigger, 0.f});
    return *this;
  }
  AnimatorController& addState(std::string n, float length, bool loop = false, float speed = 1.f) {
    states.push_back({std::move(n), length, loop, speed});
    return *this;
  }
  AnimatorTransition& addTransition(std::string from, std::string to) {
    transitions.push_back({});
    transitions.back().from = std::move(from);
    transitions.back().to = std::move(to);
    return transitions.back();
  }
  AnimatorTransition& addAnyStateTransition(std::string to) { return addTransition({}, std::move(to)); }
  AnimatorController& addEvent(std::string state, float time, std::string function,
                               std::vector<std::string> args = {}) {
    events.push_back({std::move(state), time, std::move(function), std::move(args)});
    return *this;
  }
};

// --- Animator ----------------------------------------------------------------------------

// Runs one AnimatorController on its object. Names are resolved when the controller is
// assigned (parameters, states, transitions) and when the animator starts (event bindings);
// parameterId() gives an id for hot paths that set a parameter every frame.
//
// normalizedTime() is the total of the current state: 0 on entry, 1 after one clip length,
// and beyond 1 as time goes on (a looping state counts its passes: 2.25 is a quarter into its
// third pass). stateFraction() is the position within the current pass (0..1).
class Animator : public Component {
  ENG_COMPONENT(Animator)
 public:
  float speed = 1.f;
  bool updateUnscaled = false;

  void setController(std::shared_ptr<const AnimatorController> controller);
  const std::shared_ptr<const AnimatorController>& controller() const { return controller_; }

  int parameterId(const std::string& name) const;  // -1 when unknown
  void setBool(const std::string& name, bool v);
  void setBool(int id, bool v);
  bool getBool(const std::string& name) const;
  void setInteger(const std::string& name, int v);
  void setInteger(int id, int v);
  int getInteger(const std::string& name) const;
  void setFloat(const std::string& name, float v);
  void setFloat(int id, float v);
  float getFloat(const std::string& name) const;
  void setTrigger(const std::string& name);
  void setTrigger(int id);
  void resetTrigger(const std::string& name);
  bool getTrigger(const std::string& name) const;

  // Enters the state at its start.
  void play(const std::string& stateName);
  const std::string& currentStateName() const;
  bool isInState(const std::string& stateName) const;
  float normalizedTime() const { return time_; }
  float stateFraction() const;
  float currentStateLength() const;

  // Advances by dt seconds (before speeds), fires events, takes at most one transition.
  void advance(float dt);

  void start() override;
  void onEnable() override;
  void onDisable() override;
  ~Animator() override;

 private:
  struct Param {
    AnimatorParameterType type;
    float value;
  };
  struct Condition {
    int param;
    AnimatorConditionMode mode;
    float threshold;
  };
  struct Transition {
    int from;  // -1: any state
    int to;
    std::vector<Condition> conditions;
    bool hasExitTime;
    float exitTime;
    bool toSelf;
  };
  struct Event {
    int state;
    float time;
    std::string function;
    std::vector<std::string> args;
    Binding binding;
  };

  void step(float dt);
  void resolve();
  void bindEvents();
  void enter(int state);
  bool conditionsHold(const Transition& t) const;
  bool exitTimeReached(const Transition& t, float before, float after) const;
  Param* param(const std::string& name, AnimatorParameterType type, const char* op);
  const Param* param(const std::string& name, AnimatorParameterType type, const char* op) const;
  Param* paramById(int id, AnimatorParameterType type, const char* op);
  void warnOnce(const std::string& what) const;
  // Wrapper operations for bindings and scripts.
  void opSetBool(std::string name, bool v) { setBool(name, v); }
  void opSetInteger(std::string name, int v) { setInteger(name, v); }
  void opSetFloat(std::string name, float v) { setFloat(name, v); }
  void opSetTrigger(std::string name) { setTrigger(name); }
  void opResetTrigger(std::string name) { resetTrigger(name); }
  void opPlay(std::string name) { play(name); }

  std::shared_ptr<const AnimatorController> controller_;
  std::vector<Param> params_;
  std::vector<Transition> transitions_;
  std::vector<Event> events_;                          // sorted by state, then time
  std::shared_ptr<const AnimatorController> pending_;  // assigned during an update
  bool hasPending_ = false;
  bool advancing_ = false;
  bool eventsBound_ = false;
  int state_ = -1;
  float time_ = 0.f;
  float lastTime_ = 0.f;  // time before the last advance; events fire in (last, now]
  uint64_t entries_ = 0;  // counts state entries, so a handler's play() ends the event run
  mutable std::vector<std::string> warned_;
  friend class AnimationSystem;
  int index_ = -1;
};

// --- Animation (the clip player) ---------------------------------------------------------

// Once stops at the end and rewinds; Loop wraps; Clamp holds the last frame and keeps playing.
enum class WrapMode { Once, Loop, Clamp };

struct AnimationClip {
  std::string name;
  float length = 1.f;
  WrapMode wrap = WrapMode::Once;
};

class Animation : public Component {
  ENG_COMPONENT(Animation)
 public:
  std::string defaultClip;  // played at start when playAutomatically is set
  bool playAutomatically = true;
  float speed = 1.f;

  Animation& addClip(std::string name, float length, WrapMode wrap = WrapMode::Once);
  const std::vector<AnimationClip>& clips() const { return clips_; }

  // Plays the clip alone, from its start; false for an unknown name.
  bool play(const std::string& name);
  // Fades the clip in and every other clip out over fadeSeconds; a clip that is already
  // playing keeps its time.
  void crossFade(const std::string& name, float fadeSeconds = 0.3f);
  // Plays the clip once every clip now playing has stopped (at once when none plays).
  void playQueued(const std::string& name);
  void stop();
  void stop(const std::string& name);
  bool isPlaying() const;
  bool isPlaying(const std::string& name) const;
  float weight(const std::string& name) const;
  float time(const std::string& name) const;
  void setTime(const std::string& name, float t);

  void advance(float dt);

  void start() override;
  void onEnable() override;
  void onDisable() override;
  ~Animation() override;

 private:
  struct ClipState {
    bool playing = false;
    float time = 0.f;
    float weight = 0.f;
    float target = 0.f;
    float fadeRate = 0.f;  // weight per second; 0: jump to target
  };
  int find(const std::string& name, const char* op) const;
  void opPlay(std::string name) { play(name); }
  void opCrossFade(std::string name, float fade) { crossFade(name, fade); }
  void opPlayQueued(std::string name) { playQueued(name); }
  void opStop() { stop(); }

  std::vector<AnimationClip> clips_;
  std::vector<ClipState> states_;
  std::vector<int> queue_;
  friend class AnimationSystem;
  int index_ = -1;
};

// The engine loop's hook: advances state machines and clip players, firing their events.
namespace systems {
void animatorsUpdate(float dt);
}  // namespace systems

}  // namespace eng
