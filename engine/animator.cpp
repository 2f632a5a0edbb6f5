/*
 * Moves two kinds of component forward each frame: Animator, a state machine steered by named
 * parameters, and Animation, a set of clips with weights that can cross-fade. Both enter a shared
 * list when enabled and leave it when disabled, and animatorsUpdate() walks those lists. For an
 * Animator, setController() turns the authored names into indices, the setters only store values,
 * and the next step() moves time, fires events and takes at most one transition. Event handlers
 * may call back into the same component, so changes made during a walk or a step are detected or
 * put off.
 */
#include "engine/animator.h"

#include <algorithm>
#include <cmath>

#include "engine/log.h"
#include "engine/time.h"

namespace eng {

// The live animators and clip players. A slot emptied while the list is being walked (a
// handler disabled one) is compacted after the walk.
class AnimationSystem {
 public:
  std::vector<Animator*> animators;
  std::vector<Animation*> players;
  // True while animatorsUpdate() goes through the lists. remove() then empties a slot instead of
  // moving entries, which could make the walk skip one, and sets `holes` so that the slots are
  // closed up afterwards.
  bool walking = false;
  bool holes = false;

  static AnimationSystem& get() {
    // Allocated once and never freed, so components destroyed while the program shuts down can
    // still take themselves off the lists.
    static AnimationSystem* s = new AnimationSystem;
    return *s;
  }

  // `index` is the item's place in the list, or -1 when it isn't listed, so adding twice does
  // nothing. An item added during a walk goes to the end and can still be reached by that walk.
  template <class T>
  void add(std::vector<T*>& list, T* item, int& index) {
    if (index >= 0) return;
    index = static_cast<int>(list.size());
    list.push_back(item);
  }
  template <class T>
  void remove(std::vector<T*>& list, T* item, int& index) {
    // A stale index is only reset, so another item's slot is never touched.
    if (index < 0 || index >= static_cast<int>(list.size()) || list[index] != item) {
      index = -1;
      return;
    }
    if (walking) {
      list[index] = nullptr;
      holes = true;
    } else {
      // Fills the gap with the last entry: removing A from [A, B, C] leaves [C, B]. If the item is
      // itself the last, this writes its own index again, which is why the reset to -1 comes at
      // the very end.
      list[index] = list.back();
      if (list[index]) indexOf(list[index]) = index;
      list.pop_back();
    }
    index = -1;
  }
  template <class T>
  void compact(std::vector<T*>& list) {
    std::erase(list, nullptr);
    // Closing the gaps shifts the later items, so every stored index is renewed.
    for (std::size_t i = 0; i < list.size(); ++i) indexOf(list[i]) = static_cast<int>(i);
  }
  static int& indexOf(Animator* a) { return a->index_; }
  static int& indexOf(Animation* a) { return a->index_; }
};

namespace {

// Gives currentStateName() something lasting to refer to when there is no state.
const std::string kNoState;

std::string objectName(const Component* c) {
  return c->gameObject() ? c->gameObject()->name : std::string("?");
}

}  // namespace

// --- Animator ----------------------------------------------------------------------------

void Animator::setController(std::shared_ptr<const AnimatorController> controller) {
  if (advancing_) {  // from an event handler: swap once this update is over
    pending_ = std::move(controller);
    hasPending_ = true;
    return;
  }
  // step() holds references into the controller and iterators into events_, so a swap is made only
  // outside it. Of several swaps asked for in one update, the last wins. Before the component has
  // started, binding is left to start().
  controller_ = std::move(controller);
  resolve();
  if (started()) bindEvents();
}

// Rebuilds everything derived from the controller. Parameters return to their defaults and the
// state to the default one. Entries with unknown names are logged and dropped, so the code that
// runs later can use its indices unchecked.
void Animator::resolve() {
  params_.clear();
  transitions_.clear();
  events_.clear();
  eventsBound_ = false;
  state_ = -1;
  time_ = lastTime_ = 0.f;
  if (!controller_) return;
  const AnimatorController& c = *controller_;
  auto stateIndex = [&](const std::string& n) -> int {
    for (std::size_t i = 0; i < c.states.size(); ++i)
      if (c.states[i].name == n) return static_cast<int>(i);
    return -1;
  };
  auto paramIndex = [&](const std::string& n) -> int {
    for (std::size_t i = 0; i < c.parameters.size(); ++i)
      if (c.parameters[i].name == n) return static_cast<int>(i);
    return -1;
  };
  const std::string who = "Animator on '" + objectName(this) + "' (" + c.name + "): ";

  // Same order and length as the controller's list, so one index serves both. Parameter ids depend
  // on this.
  for (const AnimatorParameter& p : c.parameters) params_.push_back({p.type, p.defaultValue});

  // Any-state transitions are tried first, then those of the current state, each in the
  // order they were authored.
  for (int pass = 0; pass < 2; ++pass)
    for (const AnimatorTransition& t : c.transitions) {
      bool any = t.from.empty();
      if (any != (pass == 0)) continue;
      Transition r{any ? -1 : stateIndex(t.from), stateIndex(t.to), {}, t.hasExitTime, t.exitTime,
                   t.canTransitionToSelf};
      // -1 in `from` means any state, but it is also what a failed lookup returns, so `any` has to
      // tell the two apart.
      if ((!any && r.from < 0) || r.to < 0) {
        Log::error(who + "transition " + (any ? std::string("any state") : t.from) + " -> " + t.to +
                   " names an unknown state; it is ignored");
        continue;
      }
      bool ok = true;
      for (const AnimatorCondition& cond : t.conditions) {
        int pi = paramIndex(cond.parameter);
        if (pi < 0) {
          Log::error(who + "transition to " + t.to + " tests unknown parameter '" + cond.parameter +
                     "'; it is ignored");
          // One bad condition drops the whole transition; keeping it without that condition would
          // let it fire too easily.
          ok = false;
          break;
        }
        r.conditions.push_back({pi, cond.mode, cond.threshold});
      }
      if (ok) transitions_.push_back(std::move(r));
    }

  for (const AnimatorEvent& e : c.events) {
    int si = stateIndex(e.state);
    if (si < 0) {
      Log::error(who + "event " + e.function + " names unknown state '" + e.state + "'; it is ignored");
      continue;
    }
    // Event times are fractions of the state's length, hence the clamp to 0..1. The binding stays
    // empty until bindEvents().
    events_.push_back({si, std::clamp(e.time, 0.f, 1.f), e.function, e.args, {}});
  }
  // step() needs each state's events side by side and in time order. The stable sort keeps the
  // authored order for events at the same time.
  std::stable_sort(events_.begin(), events_.end(), [](const Event& a, const Event& b) {
    return a.state != b.state ? a.state < b.state : a.time < b.time;
  });

  if (c.states.empty()) {
    Log::warn(who + "the controller has no states");
    return;
  }
  // Without a named default, the first state is used.
  int def = c.defaultState.empty() ? 0 : stateIndex(c.defaultState);
  if (def < 0) {
    Log::error(who + "unknown default state '" + c.defaultState + "'; using " + c.states[0].name);
    def = 0;
  }
  enter(def);
}

void Animator::bindEvents() {
  for (Event& e : events_) e.binding = eng::bind(gameObject(), e.function, e.args);
  eventsBound_ = true;
}

// Covers a controller that was set before the component started; the flag prevents a second
// binding.
void Animator::start() {
  if (controller_ && !eventsBound_) bindEvents();
}

// Restarts the state's time but leaves the parameters alone. entries_ grows even when the same
// state is entered again, which lets step() notice a restart that state_ alone would not show.
void Animator::enter(int state) {
  state_ = state;
  time_ = 0.f;
  lastTime_ = -1e-6f;  // events at time 0 fire on the first advance
  ++entries_;
}

// Remembers the full message for each animator, so a wrong name used every frame is logged once.
void Animator::warnOnce(const std::string& what) const {
  if (std::find(warned_.begin(), warned_.end(), what) != warned_.end()) return;
  warned_.push_back(what);
  Log::warn("Animator on '" + objectName(this) + "': " + what);
}

// The id is the position in the current controller's list, so it has to be looked up again after a
// change of controller. The result -1 can be passed on: the setters warn and do nothing.
int Animator::parameterId(const std::string& name) const {
  if (!controller_) return -1;
  for (std::size_t i = 0; i < controller_->parameters.size() && i < params_.size(); ++i)
    if (controller_->parameters[i].name == name) return static_cast<int>(i);
  return -1;
}

namespace {
const char* typeName(AnimatorParameterType t) {
  switch (t) {
    case AnimatorParameterType::Bool:
      return "bool";
    case AnimatorParameterType::Int:
      return "int";
    case AnimatorParameterType::Float:
      return "float";
    case AnimatorParameterType::Trigger:
      return "trigger";
  }
  return "?";
}
}  // namespace

// Finds a parameter and checks its type. On a mismatch it warns once and returns null, which makes
// setters do nothing and getters return false or 0.
const Animator::Param* Animator::param(const std::string& name, AnimatorParameterType type,
                                       const char* op) const {
  int id = parameterId(name);
  if (id < 0) {
    warnOnce(std::string(op) + ": no parameter '" + name + "'");
    return nullptr;
  }
  const Param& p = params_[id];
  if (p.type != type) {
    warnOnce(std::string(op) + ": parameter '" + name + "' is a " + typeName(p.type) + ", not a " +
             typeName(type));
    return nullptr;
  }
  return &p;
}

Animator::Param* Animator::param(const std::string& name, AnimatorParameterType type, const char* op) {
  return const_cast<Param*>(static_cast<const Animator*>(this)->param(name, type, op));
}

Animator::Param* Animator::paramById(int id, AnimatorParameterType type, const char* op) {
  if (id < 0 || id >= static_cast<int>(params_.size())) {
    warnOnce(std::string(op) + ": no parameter with id " + std::to_string(id));
    return nullptr;
  }
  Param& p = params_[id];
  if (p.type != type) {
    warnOnce(std::string(op) + ": parameter " + controller_->parameters[id].name + " is a " +
             typeName(p.type));
    return nullptr;
  }
  return &p;
}

// All parameter types share one float; a bool is stored as 1 or 0.
void Animator::setBool(const std::string& n, bool v) {
  if (Param* p = param(n, AnimatorParameterType::Bool, "setBool")) p->value = v ? 1.f : 0.f;
}
void Animator::setBool(int id, bool v) {
  if (Param* p = paramById(id, AnimatorParameterType::Bool, "setBool")) p->value = v ? 1.f : 0.f;
}
bool Animator::getBool(const std::string& n) const {
  const Param* p = param(n, AnimatorParameterType::Bool, "getBool");
  return p && p->value != 0.f;
}
// Stored as a float, which holds whole numbers exactly up to 16777216.
void Animator::setInteger(const std::string& n, int v) {
  if (Param* p = param(n, AnimatorParameterType::Int, "setInteger")) p->value = static_cast<float>(v);
}
void Animator::setInteger(int id, int v) {
  if (Param* p = paramById(id, AnimatorParameterType::Int, "setInteger")) p->value = static_cast<float>(v);
}
int Animator::getInteger(const std::string& n) const {
  const Param* p = param(n, AnimatorParameterType::Int, "getInteger");
  return p ? static_cast<int>(p->value) : 0;
}
void Animator::setFloat(const std::string& n, float v) {
  if (Param* p = param(n, AnimatorParameterType::Float, "setFloat")) p->value = v;
}
void Animator::setFloat(int id, float v) {
  if (Param* p = paramById(id, AnimatorParameterType::Float, "setFloat")) p->value = v;
}
float Animator::getFloat(const std::string& n) const {
  const Param* p = param(n, AnimatorParameterType::Float, "getFloat");
  return p ? p->value : 0.f;
}
// Stays set until a transition that tests it is taken or resetTrigger() clears it, so it can wait
// over many frames.
void Animator::setTrigger(const std::string& n) {
  if (Param* p = param(n, AnimatorParameterType::Trigger, "setTrigger")) p->value = 1.f;
}
void Animator::setTrigger(int id) {
  if (Param* p = paramById(id, AnimatorParameterType::Trigger, "setTrigger")) p->value = 1.f;
}
void Animator::resetTrigger(const std::string& n) {
  if (Param* p = param(n, AnimatorParameterType::Trigger, "resetTrigger")) p->value = 0.f;
}
bool Animator::getTrigger(const std::string& n) const {
  const Param* p = param(n, AnimatorParameterType::Trigger, "getTrigger");
  return p && p->value != 0.f;
}

// Jumps at once, without looking at transitions or conditions, and restarts the state if it is
// already the current one.
void Animator::play(const std::string& stateName) {
  if (controller_)
    for (std::size_t i = 0; i < controller_->states.size(); ++i)
      if (controller_->states[i].name == stateName) {
        enter(static_cast<int>(i));
        return;
      }
  warnOnce("play: no state '" + stateName + "'");
}

const std::string& Animator::currentStateName() const {
  return controller_ && state_ >= 0 ? controller_->states[state_].name : kNoState;
}

bool Animator::isInState(const std::string& stateName) const {
  return state_ >= 0 && currentStateName() == stateName;
}

// time_ counts lengths of the state and keeps growing. 2.25 becomes 0.25 in a looping state and 1
// in one that doesn't loop.
float Animator::stateFraction() const {
  if (state_ < 0) return 0.f;
  if (!controller_->states[state_].loop) return std::min(time_, 1.f);
  return time_ - std::floor(time_);
}

float Animator::currentStateLength() const { return state_ >= 0 ? controller_->states[state_].length : 0.f; }

// Every condition must hold. An empty list counts as holding, so a transition with neither
// conditions nor an exit time is taken on the next step that reaches it.
bool Animator::conditionsHold(const Transition& t) const {
  for (const Condition& c : t.conditions) {
    const Param& p = params_[c.param];
    bool ok = false;
    switch (c.mode) {
      case AnimatorConditionMode::If:
        ok = p.value != 0.f;
        break;
      case AnimatorConditionMode::IfNot:
        ok = p.value == 0.f;
        break;
      case AnimatorConditionMode::Equals:
        // The threshold is a float, so integers are compared after rounding both sides; other
        // types must match exactly.
        ok = p.type == AnimatorParameterType::Int ? std::lround(p.value) == std::lround(c.threshold)
                                                  : p.value == c.threshold;
        break;
      case AnimatorConditionMode::NotEqual:
        ok = p.type == AnimatorParameterType::Int ? std::lround(p.value) != std::lround(c.threshold)
                                                  : p.value != c.threshold;
        break;
      case AnimatorConditionMode::Greater:
        ok = p.value > c.threshold;
        break;
      case AnimatorConditionMode::Less:
        ok = p.value < c.threshold;
        break;
    }
    if (!ok) return false;
  }
  return true;
}

bool Animator::exitTimeReached(const Transition& t, float before, float after) const {
  // Without a loop this stays true once the time has passed, so conditions may become true later.
  if (!controller_->states[state_].loop) return after >= t.exitTime;
  // A looping state may leave at the exit time of any pass.
  return std::floor(after - t.exitTime) > std::floor(before - t.exitTime);
}

void Animator::advance(float dt) {
  if (advancing_) return;  // an event handler cannot advance its own animator
  advancing_ = true;
  step(dt);
  // Cleared before the waiting controller is applied, or setController() would only put it aside
  // again.
  advancing_ = false;
  if (hasPending_) {
    hasPending_ = false;
    setController(std::move(pending_));
    pending_.reset();
  }
}

void Animator::step(float dt) {
  if (!controller_ || state_ < 0) return;
  const AnimatorState& st = controller_->states[state_];
  if (!(dt > 0.f)) return;  // time held (a time scale of 0): no events, no transitions
  // Lengths of the state per second: a state of 2 seconds at speed 1 moves by 0.05 in a step of
  // 0.1 seconds. The lower bound on the length avoids dividing by 0.
  float rate = speed * st.speed / std::max(st.length, 1e-4f);
  if (!(rate > 0.f)) rate = 0.f;  // a still state still follows its parameters
  // Just after enter() this is slightly below 0, so an event at time 0 falls inside the range.
  const float before = std::min(lastTime_, time_);
  time_ += dt * rate;
  const float after = time_;
  lastTime_ = after;
  const uint64_t entry = entries_;

  // Events of this state whose time falls in (before, after], pass by pass.
  if (rate > 0.f) {
    auto first = std::lower_bound(events_.begin(), events_.end(), state_,
                                  [](const Event& e, int s) { return e.state < s; });
    if (first != events_.end() && first->state == state_) {
      // Each pass of a loop adds 1 to the event times. Going from 0.9 to 1.2 covers passes 0 and
      // 1, so an event at 0.95 fires in the first and one at 0.1 fires as 1.1 in the second.
      // Without a loop there is only pass 0.
      int p0 = st.loop ? static_cast<int>(std::floor(before)) : 0;
      int p1 = st.loop ? static_cast<int>(std::floor(after)) : 0;
      p1 = std::min(p1, p0 + 64);  // a tiny looping clip and a huge step: bounded work
      for (int pass = p0; pass <= p1; ++pass)
        for (auto it = first; it != events_.end() && it->state == state_; ++it) {
          float at = static_cast<float>(pass) + it->time;
          if (at <= before || at > after) continue;
          if (!it->binding.op) continue;  // logged when it was bound
          // The target was missing when last looked up or is gone by now, so the lookup is tried
          // again each time the event comes due.
          if (!it->binding.target) {
            it->binding = eng::bind(gameObject(), it->function, it->args);
            if (!it->binding.target) continue;
          }
          it->binding.invoke();
          // After a handler has entered a state, asked for another controller or disabled this
          // animator, the remaining events and the transitions of this step no longer apply.
          if (entries_ != entry || hasPending_ || !isActiveAndEnabled()) return;  // a handler took over
        }
    }
  }

  // The first transition that passes every test wins, and the step ends there. Time left over is
  // not carried on: the new state starts at 0.
  for (const Transition& t : transitions_) {
    if (t.from >= 0 && t.from != state_) continue;
    // Without this test, an any-state transition whose bool stays true would restart its target on
    // every step.
    if (t.from < 0 && t.to == state_ && !t.toSelf) continue;
    if (t.hasExitTime && !exitTimeReached(t, before, after)) continue;
    if (!conditionsHold(t)) continue;
    // Uses up only the triggers tested by the transition taken; other set triggers keep waiting.
    for (const Condition& c : t.conditions)
      if (params_[c.param].type == AnimatorParameterType::Trigger) params_[c.param].value = 0.f;
    enter(t.to);
    return;
  }
}

void Animator::onEnable() {
  auto& s = AnimationSystem::get();
  s.add(s.animators, this, index_);
}
// Only leaves the list; state, time and parameters are kept, so enabling it again continues from
// there.
void Animator::onDisable() {
  auto& s = AnimationSystem::get();
  s.remove(s.animators, this, index_);
}
// An animator destroyed while still listed would leave a dangling pointer for the next walk.
Animator::~Animator() {
  if (index_ >= 0) onDisable();
}

ENG_DEFINE_COMPONENT(Animator) {
  b.field("speed", &Animator::speed);
  b.field("updateUnscaled", &Animator::updateUnscaled);
  b.op("play", &Animator::opPlay);
  b.op("setBool", &Animator::opSetBool);
  b.op("setInteger", &Animator::opSetInteger);
  b.op("setFloat", &Animator::opSetFloat);
  b.op("setTrigger", &Animator::opSetTrigger);
  b.op("resetTrigger", &Animator::opResetTrigger);
}

// --- Animation ---------------------------------------------------------------------------

Animation& Animation::addClip(std::string name, float length, WrapMode wrap) {
  // Written as a negated test so that a length that is not a number is caught too. advance()
  // divides by the length when it wraps a loop, so 0 can't be allowed.
  if (!(length > 0.f)) {
    Log::warn("Animation on '" + objectName(this) + "': clip '" + name + "' needs a length above 0; using 1");
    length = 1.f;
  }
  for (std::size_t i = 0; i < clips_.size(); ++i)
    if (clips_[i].name == name) {
      // Replaced in place, so the clip keeps its index, its playing state and any queue entries
      // that refer to it.
      clips_[i] = {std::move(name), length, wrap};
      return *this;
    }
  // clips_ and states_ are parallel and must grow together, since one index is used for both.
  clips_.push_back({std::move(name), length, wrap});
  states_.push_back({});
  return *this;
}

int Animation::find(const std::string& name, const char* op) const {
  for (std::size_t i = 0; i < clips_.size(); ++i)
    if (clips_[i].name == name) return static_cast<int>(i);
  Log::warn("Animation on '" + objectName(this) + "': " + op + ": no clip '" + name + "'");
  return -1;
}

// Stops every other clip and starts this one from 0 at full weight, even if it was already
// playing. Queued clips stay queued.
bool Animation::play(const std::string& name) {
  int i = find(name, "play");
  if (i < 0) return false;
  for (auto& s : states_) s = ClipState{};
  states_[i] = {true, 0.f, 1.f, 1.f, 0.f};
  return true;
}

void Animation::crossFade(const std::string& name, float fadeSeconds) {
  int i = find(name, "crossFade");
  if (i < 0) return;
  if (!(fadeSeconds > 0.f)) {
    play(name);
    return;
  }
  // The weight change per second: a fade of 0.5 seconds gives 2, so a step of 0.05 seconds moves a
  // weight by 0.1.
  float rate = 1.f / fadeSeconds;
  for (std::size_t k = 0; k < states_.size(); ++k) {
    ClipState& s = states_[k];
    if (static_cast<int>(k) == i) {
      // A clip that is already playing keeps its time and weight and only turns back towards 1, so
      // reversing a fade causes no jump.
      if (!s.playing) s = {true, 0.f, 0.f, 0.f, 0.f};
      s.target = 1.f;
      s.fadeRate = rate;
    } else if (s.playing) {
      s.target = 0.f;
      s.fadeRate = rate;
    }
  }
}

// A queued clip waits until nothing plays at all, so a looping or clamped clip holds the queue
// back until it is stopped or faded out.
void Animation::playQueued(const std::string& name) {
  int i = find(name, "playQueued");
  if (i < 0) return;
  if (!isPlaying())
    play(name);
  else
    queue_.push_back(i);
}

void Animation::stop() {
  for (auto& s : states_) s = ClipState{};
  queue_.clear();
}

// Leaves the queue alone, unlike the form without a name, so a queued clip may start on the next
// advance.
void Animation::stop(const std::string& name) {
  int i = find(name, "stop");
  if (i >= 0) states_[i] = ClipState{};
}

bool Animation::isPlaying() const {
  for (const auto& s : states_)
    if (s.playing) return true;
  return false;
}

bool Animation::isPlaying(const std::string& name) const {
  int i = find(name, "isPlaying");
  return i >= 0 && states_[i].playing;
}

float Animation::weight(const std::string& name) const {
  int i = find(name, "weight");
  return i >= 0 ? states_[i].weight : 0.f;
}

float Animation::time(const std::string& name) const {
  int i = find(name, "time");
  return i >= 0 ? states_[i].time : 0.f;
}

// Moves the position only; a stopped clip stays stopped.
void Animation::setTime(const std::string& name, float t) {
  int i = find(name, "setTime");
  if (i >= 0) states_[i].time = std::clamp(t, 0.f, clips_[i].length);
}

void Animation::advance(float dt) {
  if (!(dt > 0.f)) return;
  // Speed scales the clip time but not the fades below, which use dt, so a fade still finishes at
  // speed 0.
  float d = dt * std::max(speed, 0.f);
  for (std::size_t k = 0; k < states_.size(); ++k) {
    ClipState& s = states_[k];
    if (!s.playing) continue;
    const AnimationClip& c = clips_[k];
    s.time += d;
    if (s.fadeRate > 0.f) {
      float step = s.fadeRate * dt;
      // Moves towards the target without passing it. The min and max land exactly on it, which is
      // why the equality test below can end the fade.
      s.weight =
          s.weight < s.target ? std::min(s.target, s.weight + step) : std::max(s.target, s.weight - step);
      if (s.weight == s.target) s.fadeRate = 0.f;
    } else {
      s.weight = s.target;
    }
    // Both must be 0: a clip that has just begun to fade in also has weight 0, but its target is
    // 1.
    if (s.weight <= 0.f && s.target <= 0.f) {
      s = ClipState{};  // faded out
      continue;
    }
    switch (c.wrap) {
      case WrapMode::Once:
        // A finished Once clip is cleared, which can let the queue move on. Clamp holds the end
        // and still counts as playing, and Loop keeps the remainder, so 2.3 in a clip of length 1
        // becomes 0.3.
        if (s.time >= c.length) s = ClipState{};
        break;
      case WrapMode::Loop:
        s.time = std::fmod(s.time, c.length);
        break;
      case WrapMode::Clamp:
        s.time = std::min(s.time, c.length);
        break;
    }
  }
  // Checked after all clips have moved, so a queued clip starts in the same advance that ends the
  // last one, at time 0.
  if (!queue_.empty() && !isPlaying()) {
    int next = queue_.front();
    queue_.erase(queue_.begin());
    play(clips_[next].name);
  }
}

void Animation::start() {
  // A clip started by other code before this point takes precedence over the default one.
  if (playAutomatically && !defaultClip.empty() && !isPlaying()) play(defaultClip);
}

void Animation::onEnable() {
  auto& s = AnimationSystem::get();
  s.add(s.players, this, index_);
}
void Animation::onDisable() {
  auto& s = AnimationSystem::get();
  s.remove(s.players, this, index_);
}
Animation::~Animation() {
  if (index_ >= 0) onDisable();
}

ENG_DEFINE_COMPONENT(Animation) {
  b.field("defaultClip", &Animation::defaultClip);
  b.field("playAutomatically", &Animation::playAutomatically);
  b.field("speed", &Animation::speed);
  b.op("play", &Animation::opPlay);
  b.op("crossFade", &Animation::opCrossFade);
  b.op("playQueued", &Animation::opPlayQueued);
  b.op("stop", &Animation::opStop);
}

// --- The frame hook ----------------------------------------------------------------------

namespace systems {
void animatorsUpdate(float dt) {
  auto& s = AnimationSystem::get();
  // Only an Animator can choose unscaled time; the clip players always get the `dt` passed in.
  const float unscaled = Time::unscaledDeltaTime();
  // Covers both loops, since a handler run by an animator may disable a clip player as well.
  s.walking = true;
  // The size is read again on each turn, because a handler may enable components and so lengthen
  // the list.
  for (std::size_t i = 0; i < s.animators.size(); ++i) {
    Animator* a = s.animators[i];
    // Skips slots emptied during this walk, and components not yet started, whose events are not
    // bound.
    if (!a || !a->started() || !a->isActiveAndEnabled() || a->removalPending()) continue;
    guarded(a, "animator update", [&] { a->advance(a->updateUnscaled ? unscaled : dt); });
  }
  for (std::size_t i = 0; i < s.players.size(); ++i) {
    Animation* p = s.players[i];
    if (!p || !p->started() || !p->isActiveAndEnabled() || p->removalPending()) continue;
    guarded(p, "animation update", [&] { p->advance(dt); });
  }
  s.walking = false;
  if (s.holes) {
    s.compact(s.animators);
    s.compact(s.players);
    s.holes = false;
  }
}
}  // namespace systems

}  // namespace eng
