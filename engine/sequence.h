#pragma once
// Timed sequences as C++20 coroutines. A component starts one with startSequence(); inside,
// `co_await nextFrame()`, `co_await waitSeconds(s)` (scaled time), `co_await waitRealSeconds(s)`
// and `co_await waitUntil(pred)` suspend it. It ends when it returns, when stopped by handle,
// or when its owner object is deactivated or removed.
//
// GCC 12 destroys a temporary with a non-trivial destructor inside a co_await expression
// twice. A predicate that captures anything owning (a shared_ptr, a std::string) must be
// named before the co_await:  auto ready = [r] { return r->done(); };  co_await waitUntil(ready);
#include <coroutine>
#include <cstdint>
#include <exception>
#include <functional>
#include <vector>

#include "engine/object.h"

namespace eng {

enum class WaitKind : uint8_t { None, NextFrame, Scaled, Real, Until };

class Sequence {
 public:
  struct promise_type {
    WaitKind wait = WaitKind::None;
    double until = 0;    // scaled or real time
    uint64_t frame = 0;  // frame at which a next-frame wait was made
    std::function<bool()> predicate;
    std::exception_ptr error;

    Sequence get_return_object() {
      return Sequence(std::coroutine_handle<promise_type>::from_promise(*this));
    }
    std::suspend_always initial_suspend() noexcept { return {}; }
    std::suspend_always final_suspend() noexcept { return {}; }
    void return_void() {}
    void unhandled_exception() { error = std::current_exception(); }
    // Sequence frames come from a pool of freed frames, so a steady game that starts and
    // ends sequences every frame allocates nothing once the pool has grown.
    static void* operator new(std::size_t size);
    static void operator delete(void* frame, std::size_t size) noexcept;
  };
  using Handle = std::coroutine_handle<promise_type>;

  Sequence() = default;
  explicit Sequence(Handle h) : h_(h) {}
  Sequence(Sequence&& o) noexcept : h_(o.h_) { o.h_ = {}; }
  Sequence& operator=(Sequence&& o) noexcept;
  Sequence(const Sequence&) = delete;
  ~Sequence();
  Handle release() {
    Handle h = h_;
    h_ = {};
    return h;
  }

 private:
  Handle h_;
};

struct SequenceHandle {
  uint64_t id = 0;
  explicit operator bool() const { return id != 0; }
  bool operator==(const SequenceHandle&) const = default;
};

struct WaitAwaiter {
  WaitKind kind;
  double amount;
  std::function<bool()> predicate;
  bool await_ready() const noexcept;
  void await_suspend(Sequence::Handle h);
  void await_resume() const noexcept {}
};

WaitAwaiter nextFrame();
WaitAwaiter waitSeconds(float seconds);      // scaled time
WaitAwaiter waitRealSeconds(float seconds);  // real time
WaitAwaiter waitUntil(std::function<bool()> predicate);

// The scheduler, driven by the engine loop after the updates of each frame.
class Sequences {
 public:
  // Owner: the component whose object's deactivation or removal ends the sequence (null:
  // none). The component checks that its object is active before it starts one.
  static SequenceHandle start(Object* owner, Sequence seq);
  static void stop(SequenceHandle h);
  static void stopOwnedBy(const Object* owner);
  static bool running(SequenceHandle h);
  static std::size_t count();
  static void resumeDue();
  static void reset();
};

}  // namespace eng
