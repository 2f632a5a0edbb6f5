/*
 * Runs queued jobs one at a time on a single worker thread owned by a function-local static. run()
 * queues a job under the mutex and signals wake; loop() takes it out, runs it unlocked, keeps any
 * error text and then sets done_, the flag that wait() polls. waitIdle() blocks the calling thread
 * on idle instead.
 */
#include "engine/services/background.h"

#include <condition_variable>
#include <deque>
#include <exception>
#include <mutex>
#include <thread>

namespace eng {

// One thread works through the queue in order; it starts with the first job and is stopped
// and joined when the program exits (jobs still queued then are dropped).
struct BackgroundWorker {
  std::mutex mutex;
  std::condition_variable wake, idle;
  std::deque<std::shared_ptr<BackgroundJob>> queue;
  // busy covers the time when a job has left the queue but is still running; without it waitIdle()
  // could return too early. Both flags change only under mutex.
  bool busy = false, stop = false;
  std::thread thread;

  static BackgroundWorker& get() {
    static BackgroundWorker w;
    return w;
  }
  BackgroundWorker() {
    thread = std::thread([this] { loop(); });
  }
  ~BackgroundWorker() {
    {
      std::lock_guard lock(mutex);
      stop = true;
      queue.clear();
    }
    wake.notify_all();
    if (thread.joinable()) thread.join();
  }

  void loop() {
    for (;;) {
      std::shared_ptr<BackgroundJob> job;
      {
        std::unique_lock lock(mutex);
        wake.wait(lock, [this] { return stop || !queue.empty(); });
        if (stop) break;
        job = std::move(queue.front());
        queue.pop_front();
        busy = true;
      }
      try {
        job->work_();
      } catch (const std::exception& e) {
        job->error_ = e.what();
      } catch (...) {
        job->error_ = "unknown failure";
      }
      job->work_ = nullptr;  // what it captured goes now, on this thread
      // Set last: the release pairs with the acquire in done(), so a thread that sees true also
      // sees error_ and what the work wrote.
      job->done_.store(true, std::memory_order_release);
      {
        std::lock_guard lock(mutex);
        busy = false;
      }
      idle.notify_all();
    }
    idle.notify_all();
  }
};

std::shared_ptr<BackgroundJob> BackgroundJob::run(std::function<void()> work) {
  auto job = std::make_shared<BackgroundJob>(std::move(work));
  BackgroundWorker& w = BackgroundWorker::get();
  {
    std::lock_guard lock(w.mutex);
    w.queue.push_back(job);
  }
  w.wake.notify_one();
  return job;
}

WaitAwaiter BackgroundJob::wait(const std::shared_ptr<BackgroundJob>& job) {
  // The lambda holds its own reference to the job; a null job counts as done.
  return waitUntil([job] { return !job || job->done(); });
}

void BackgroundJob::waitIdle() {
  BackgroundWorker& w = BackgroundWorker::get();
  std::unique_lock lock(w.mutex);
  w.idle.wait(lock, [&w] { return w.stop || (w.queue.empty() && !w.busy); });
}

}  // namespace eng
