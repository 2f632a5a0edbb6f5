#include "engine/sequence.h"

#include <algorithm>

#include "engine/time.h"

namespace eng {

namespace {
// Freed sequence frames by size class (64-byte steps up to 2 KiB), linked through
// themselves. Frames are made and freed on the main thread only.
struct FreeFrame {
  FreeFrame* next;
};
constexpr std::size_t kFrameGrain = 64, kFrameClasses = 32;
FreeFrame* freeFrames[kFrameClasses] = {};
}  // namespace

void* Sequence::promise_type::operator new(std::size_t size) {
  const std::size_t c = (size + kFrameGrain - 1) / kFrameGrain;
  if (c >= kFrameClasses) return ::operator new(size);
  if (FreeFrame* f = freeFrames[c]) {
    freeFrames[c] = f->next;
    return f;
  }
  return ::operator new(c* kFrameGrain);
}

void Sequence::promise_type::operator delete(void* frame, std::size_t size) noexcept {
  const std::size_t c = (size + kFrameGrain - 1) / kFrameGrain;
  if (c >= kFrameClasses) {
    ::operator delete(frame);
    return;
  }
  auto* f = static_cast<FreeFrame*>(frame);
  f->next = freeFrames[c];
  freeFrames[c] = f;
}

Sequence& Sequence::operator=(Sequence&& o) noexcept {
  if (this != &o) {
    if (h_) h_.destroy();
    h_ = o.h_;
    o.h_ = {};
  }
  return *this;
}

Sequence::~Sequence() {
  if (h_) h_.destroy();
}

bool WaitAwaiter::await_ready() const noexcept { return false; }

void WaitAwaiter::await_suspend(Sequence::Handle h) {
  auto& p = h.promise();
  p.wait = kind;
  p.predicate = nullptr;
  switch (kind) {
    case WaitKind::NextFrame:
      p.frame = Time::frameCount();
      break;
    case WaitKind::Scaled:
      p.until = Time::time() + amount;
      break;
    case WaitKind::Real:
      p.until = Time::realtimeSinceStartup() + amount;
      break;
    case WaitKind::Until:
      p.predicate = std::move(predicate);
      break;
    case WaitKind::None:
      break;
  }
}

WaitAwaiter nextFrame() { return {WaitKind::NextFrame, 0, nullptr}; }
WaitAwaiter waitSeconds(float s) { return {WaitKind::Scaled, s, nullptr}; }
WaitAwaiter waitRealSeconds(float s) { return {WaitKind::Real, s, nullptr}; }
WaitAwaiter waitUntil(std::function<bool()> pred) { return {WaitKind::Until, 0, std::move(pred)}; }

namespace {

struct Record {
  Sequence::Handle h;
  const Object* owner;
  Ref<Object> ownerRef;
  uint64_t id;
  bool dead;
};

struct Scheduler {
  std::vector<Record> records;
  uint64_t nextId = 1;
  int busy = 0;  // start() and resumeDue() nesting; compaction waits for 0
  std::size_t deadCount = 0;
  Sequence::Handle running;    // the sequence whose code runs right now
  bool runningKilled = false;  // it was stopped from inside; destroy when it suspends
};

Scheduler& sched() {
  static Scheduler s;
  return s;
}

void kill(Record& r) {
  if (r.dead) return;
  auto& s = sched();
  r.dead = true;
  ++s.deadCount;
  if (r.h && r.h == s.running)
    s.runningKilled = true;  // cannot destroy a frame that is executing
  else if (r.h)
    r.h.destroy();
  r.h = {};
}

// Runs one step of a sequence; returns false once it has ended (the frame is then gone).
bool step(Sequence::Handle h, Ref<Object> owner) {
  auto& s = sched();
  Sequence::Handle outer = s.running;
  bool outerKilled = s.runningKilled;
  s.running = h;
  s.runningKilled = false;
  h.resume();
  bool killed = s.runningKilled;
  s.running = outer;
  s.runningKilled = outerKilled;
  auto& p = h.promise();
  bool alive = !h.done() && !killed;
  if (p.error) {
    alive = false;
    try {
      std::rethrow_exception(p.error);
    } catch (const std::exception& e) {
      logCallbackError(owner.get(), "timed sequence", e.what());
    } catch (...) {
      logCallbackError(owner.get(), "timed sequence", "unknown exception");
    }
  }
  if (killed) h.destroy();
  return alive;
}

bool due(const Sequence::promise_type& p) {
  switch (p.wait) {
    case WaitKind::NextFrame:
      return Time::frameCount() > p.frame;
    case WaitKind::Scaled:
      return Time::time() >= p.until;
    case WaitKind::Real:
      return Time::realtimeSinceStartup() >= p.until;
    case WaitKind::Until:
      return !p.predicate || p.predicate();
    case WaitKind::None:
      return true;
  }
  return true;
}

void compact() {
  auto& s = sched();
  if (s.busy > 0 || s.deadCount == 0) return;
  std::erase_if(s.records, [](const Record& r) { return r.dead; });
  s.deadCount = 0;
}

Record* findRecord(uint64_t id) {
  for (auto& r : sched().records)
    if (r.id == id) return &r;
  return nullptr;
}

// Ends a record whose step reported the end (its frame may already be destroyed).
void finish(uint64_t id, bool frameGone) {
  Record* r = findRecord(id);
  if (!r || r->dead) return;
  if (frameGone) r->h = {};
  kill(*r);
}

}  // namespace

SequenceHandle Sequences::start(Object* owner, Sequence seq) {
  Sequence::Handle h = seq.release();
  if (!h) return {};
  auto& s = sched();
  uint64_t id = s.nextId++;
  Ref<Object> ref(owner);
  s.records.push_back({h, owner, ref, id, false});
  ++s.busy;
  bool alive = step(h, ref);
  if (!alive) {
    Record* r = findRecord(id);
    bool frameGone = !r || !r->h;  // killed from inside: step destroyed it
    if (r && !r->dead && h.done()) {
      h.destroy();
      frameGone = true;
    }
    finish(id, frameGone);
  }
  --s.busy;
  compact();
  return alive ? SequenceHandle{id} : SequenceHandle{};
}

void Sequences::stop(SequenceHandle h) {
  if (!h) return;
  for (auto& r : sched().records)
    if (r.id == h.id && !r.dead) {
      kill(r);
      break;
    }
  compact();
}

void Sequences::stopOwnedBy(const Object* owner) {
  auto& s = sched();
  if (s.records.empty()) return;
  for (auto& r : s.records)
    if (r.owner == owner && !r.dead) kill(r);
  compact();
}

bool Sequences::running(SequenceHandle h) {
  for (auto& r : sched().records)
    if (r.id == h.id && !r.dead) return true;
  return false;
}

std::size_t Sequences::count() {
  std::size_t n = 0;
  for (auto& r : sched().records)
    if (!r.dead) ++n;
  return n;
}

void Sequences::resumeDue() {
  auto& s = sched();
  ++s.busy;
  std::size_t n = s.records.size();  // sequences started during this pass wait for the next
  for (std::size_t i = 0; i < n; ++i) {
    if (s.records[i].dead) continue;
    if (!s.records[i].ownerRef && s.records[i].owner) {  // owner removed without notice
      kill(s.records[i]);
      continue;
    }
    if (!due(s.records[i].h.promise())) continue;
    Sequence::Handle h = s.records[i].h;
    uint64_t id = s.records[i].id;
    bool alive = step(h, s.records[i].ownerRef);
    if (!alive) {
      Record* r = findRecord(id);
      if (r && !r->dead) {
        if (r->h && r->h.done()) r->h.destroy();
        r->h = {};
        kill(*r);
      }
    }
  }
  --s.busy;
  compact();
}

void Sequences::reset() {
  auto& s = sched();
  for (auto& r : s.records) kill(r);
  s.records.clear();
  s.deadCount = 0;
  s.busy = 0;
  s.running = {};
  s.runningKilled = false;
}

}  // namespace eng
