#pragma once
// Work that must not hold up a frame (decoding a downloaded bundle, writing a cache file) runs
// on one background thread, in order; a sequence awaits it:
//     auto job = BackgroundJob::run([bytes] { ... });
//     co_await BackgroundJob::wait(job);
// The work touches no engine state: it gets its inputs by value and leaves its results in
// what it captured (a shared_ptr the sequence reads once the job is done). An exception in
// the work is kept as the job's error text.
#include <atomic>
#include <functional>
#include <memory>
#include <string>

#include "engine/sequence.h"

namespace eng {

class BackgroundJob {
 public:
  static std::shared_ptr<BackgroundJob> run(std::function<void()> work);
  static WaitAwaiter wait(const std::shared_ptr<BackgroundJob>& job);
  // Waits until every queued job is done (tests, shutdown).
  static void waitIdle();

  bool done() const { return done_.load(std::memory_order_acquire); }
  const std::string& error() const { return error_; }  // valid once done()

  explicit BackgroundJob(std::function<void()> work) : work_(std::move(work)) {}

 private:
  friend struct BackgroundWorker;
  std::function<void()> work_;
  std::string error_;
  std::atomic<bool> done_{false};
};

}  // namespace eng
