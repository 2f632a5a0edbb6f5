// Background jobs in the browser: the page has no threads (engine/backend/web/Posix.cpp),
// so a job runs when it is queued, on the main thread, and is done when run() returns. The
// awaiting sequence then goes on at its next step, as on the desktop once the worker is done.
#include "engine/services/background.h"

#include <exception>

namespace eng {

struct BackgroundWorker {
  static void work(BackgroundJob& job) {
    try {
      job.work_();
    } catch (const std::exception& e) {
      job.error_ = e.what();
    } catch (...) {
      job.error_ = "unknown failure";
    }
    job.work_ = nullptr;
    job.done_.store(true, std::memory_order_release);
  }
};

std::shared_ptr<BackgroundJob> BackgroundJob::run(std::function<void()> work) {
  auto job = std::make_shared<BackgroundJob>(std::move(work));
  BackgroundWorker::work(*job);
  return job;
}

WaitAwaiter BackgroundJob::wait(const std::shared_ptr<BackgroundJob>& job) {
  return waitUntil([job] { return !job || job->done(); });
}

void BackgroundJob::waitIdle() {}

}  // namespace eng
