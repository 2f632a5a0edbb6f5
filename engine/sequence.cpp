#include "engine/sequence.h"

#include <algorithm>

#include "engine/time.h"

namespace eng {

// The head of an object's list of running sequences.
struct SequenceOwnerAccess {
  static uint64_t& head(Object& o) { return o.firstSequence_; }
};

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
  // The link overwrites the start of the dead frame; pooled blocks are kept for reuse and not
  // returned to the heap.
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

// Suspends even for a wait of zero seconds, so the sequence goes on in a later resumeDue() at the
// earliest.
bool WaitAwaiter::await_ready() const noexcept { return false; }

void WaitAwaiter::await_suspend(Sequence::Handle h) {
  auto& p = h.promise();
  p.wait = kind;
  // Drops the previous wait's predicate along with whatever it captured.
  p.predicate = nullptr;
  switch (kind) {
    case WaitKind::NextFrame:
      // due() needs a strictly greater count: a wait made in frame 10 ends in frame 11 at the
      // earliest.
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

// A running sequence. What it waits for is copied here from its promise each time it
// suspends, so the per-frame pass decides which ones are due without reading the coroutine
// frames of those that are not (only a predicate wait needs its frame).
struct Record {
  Sequence::Handle h;
  const Object* owner;
  Ref<Object> ownerRef;
  uint64_t id;
  double until = 0;    // scaled or real time of a timed wait
  uint64_t frame = 0;  // frame at which a next-frame wait was made
  WaitKind wait = WaitKind::None;
  bool dead = false;
  // The owner's running sequences are a list through their records, newest first (ids; 0 ends
  // it), so that ending them at a deactivation or removal finds them without a scan.
  uint64_t prevOwned = 0, nextOwned = 0;
};

struct Scheduler {
  // In order of id: ids only grow, new records go at the end and compaction keeps the order,
  // so a handle is found by binary search.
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

Record* findRecord(uint64_t id);

void linkToOwner(Record& r) {
  Object* owner = r.ownerRef.get();
  if (!owner) return;
  uint64_t& head = SequenceOwnerAccess::head(*owner);
  r.nextOwned = head;
  if (Record* next = r.nextOwned ? findRecord(r.nextOwned) : nullptr)
    next->prevOwned = r.id;
  else
    r.nextOwned = 0;
  head = r.id;
}

void unlinkFromOwner(Record& r) {
  Record* prev = r.prevOwned ? findRecord(r.prevOwned) : nullptr;
  Record* next = r.nextOwned ? findRecord(r.nextOwned) : nullptr;
  if (prev)
    prev->nextOwned = r.nextOwned;
  else if (Object* owner = r.ownerRef.get(); owner && SequenceOwnerAccess::head(*owner) == r.id)
    SequenceOwnerAccess::head(*owner) = next ? r.nextOwned : 0;
  if (next) next->prevOwned = prev ? r.prevOwned : 0;
  r.prevOwned = r.nextOwned = 0;
}

void kill(Record& r) {
  if (r.dead) return;
  auto& s = sched();
  unlinkFromOwner(r);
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
  // A sequence can start another from its own code, so the outer one's state is saved here and put
  // back after the resume.
  Sequence::Handle outer = s.running;
  bool outerKilled = s.runningKilled;
  s.running = h;
  s.runningKilled = false;
  h.resume();
  bool killed = s.runningKilled;
  s.running = outer;
  s.runningKilled = outerKilled;
  // final_suspend keeps a finished frame alive, so its promise can still be read; a killed frame
  // is destroyed only after this.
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

bool due(const Record& r) {
  switch (r.wait) {
    case WaitKind::NextFrame:
      return Time::frameCount() > r.frame;
    case WaitKind::Scaled:
      return Time::time() >= r.until;
    case WaitKind::Real:
      return Time::realtimeSinceStartup() >= r.until;
    case WaitKind::Until: {
      const auto& p = r.h.promise();
      return !p.predicate || p.predicate();
    }
    case WaitKind::None:
      return true;
  }
  return true;
}

// Copies what a sequence that has just suspended waits for into its record.
void noteWait(Record& r) {
  const auto& p = r.h.promise();
  r.wait = p.wait;
  r.until = p.until;
  r.frame = p.frame;
}

void compact() {
  auto& s = sched();
  // Ended records are skipped until they are a quarter of the list, so a frame in which a
  // few sequences end does not move all the others.
  if (s.busy > 0 || s.deadCount == 0 || s.deadCount * 4 < s.records.size()) return;
  std::erase_if(s.records, [](const Record& r) { return r.dead; });
  s.deadCount = 0;
}

Record* findRecord(uint64_t id) {
  auto& rs = sched().records;
  auto it = std::lower_bound(rs.begin(), rs.end(), id, [](const Record& r, uint64_t v) { return r.id < v; });
  return it != rs.end() && it->id == id ? &*it : nullptr;
}

// The record at index i, if it still is the one with this id. Records do not move while the
// scheduler is busy (new ones are appended, compaction waits), but a reset from inside a
// sequence empties the list.
Record* recordAt(std::size_t i, uint64_t id) {
  auto& rs = sched().records;
  return i < rs.size() && rs[i].id == id ? &rs[i] : nullptr;
}

// Ends a record whose step reported the end; its frame is destroyed here if it ran to its
// end, or is already gone if it was stopped from inside.
void finish(Record* r) {
  if (!r || r->dead) return;
  if (r->h && r->h.done()) r->h.destroy();
  r->h = {};
  kill(*r);
}

}  // namespace

SequenceHandle Sequences::start(Object* owner, Sequence seq) {
  Sequence::Handle h = seq.release();
  if (!h) return {};
  auto& s = sched();
  uint64_t id = s.nextId++;
  Ref<Object> ref(owner);
  const std::size_t index = s.records.size();
  s.records.push_back({h, owner, ref, id});
  linkToOwner(s.records.back());
  ++s.busy;
  bool alive = step(h, ref);
  Record* r = recordAt(index, id);
  if (!alive)
    finish(r);
  else if (r && !r->dead)
    noteWait(*r);
  --s.busy;
  compact();
  return alive ? SequenceHandle{id} : SequenceHandle{};
}

void Sequences::stop(SequenceHandle h) {
  if (!h) return;
  if (Record* r = findRecord(h.id)) kill(*r);
  compact();
}

void Sequences::stopOwnedBy(const Object* owner) {
  if (!owner) return;
  // Oldest first, as they were started.
  uint64_t id = SequenceOwnerAccess::head(*const_cast<Object*>(owner));
  for (Record* r = id ? findRecord(id) : nullptr; r && r->nextOwned;) {
    Record* older = findRecord(r->nextOwned);
    if (!older) break;
    id = r->nextOwned;
    r = older;
  }
  while (id != 0) {
    Record* r = findRecord(id);
    if (!r || r->dead) break;
    id = r->prevOwned;
    kill(*r);
  }
  SequenceOwnerAccess::head(*const_cast<Object*>(owner)) = 0;
  compact();
}

bool Sequences::running(SequenceHandle h) {
  const Record* r = findRecord(h.id);
  return r && !r->dead;
}

std::size_t Sequences::count() { return sched().records.size() - sched().deadCount; }

void Sequences::resumeDue() {
  auto& s = sched();
  ++s.busy;
  std::size_t n = s.records.size();  // sequences started during this pass wait for the next
  for (std::size_t i = 0; i < n && i < s.records.size(); ++i) {
    Record& rec = s.records[i];
    if (rec.dead) continue;
    if (rec.owner && !rec.ownerRef) {  // owner removed without notice
      kill(rec);
      continue;
    }
    if (!due(rec)) continue;
    Sequence::Handle h = rec.h;
    const uint64_t id = rec.id;
    const bool alive = step(h, rec.ownerRef);  // may append records: rec may move
    Record* r = recordAt(i, id);
    if (!alive)
      finish(r);
    else if (r && !r->dead)
      noteWait(*r);
  }
  --s.busy;
  compact();
}

void Sequences::reset() {
  auto& s = sched();
  for (auto& r : s.records) kill(r);
  // nextId keeps counting, so a handle from before the reset cannot match a later sequence.
  s.records.clear();
  s.deadCount = 0;
  s.busy = 0;
  s.running = {};
  s.runningKilled = false;
}

}  // namespace eng
