#pragma once
// Web requests: GET through libcurl on a worker thread. The result is handed to the main
// thread; a sequence awaits it with
//     auto r = WebRequest::get(url);
//     co_await WebRequest::wait(r);
// (Do not write a lambda that captures `r` inside the co_await itself: GCC 12 destroys that
// temporary twice and the request's last reference goes early. A lambda named before the
// co_await is fine.) Every request has a size cap and a timeout; a redirect chain is followed
// for at most 3 steps, over http and https only. An answer outside 2xx sets error "HTTP <code>"
// and keeps its body; a broken transfer keeps no partial body. "file://" addresses and the
// Android packaged-file addresses ("jar:file://...!/assets/NAME", served from the installed data
// directory on this machine; NAME is a plain file name) are read without the network. Logs show
// addresses without credentials or query.
#include <atomic>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/sequence.h"

namespace eng {

// An address as it may appear in a log: without user name and password, query and fragment
// (query strings may carry keys).
std::string addressForLog(const std::string& url);

struct WebResult {
  bool ok() const { return error.empty() && status >= 200 && status < 300; }
  long status = 0;  // HTTP status (200 for a local file that was read)
  std::vector<uint8_t> bytes;
  std::string error;  // empty on success; otherwise why it failed
  std::string text() const { return std::string(bytes.begin(), bytes.end()); }
};

class WebRequest {
 public:
  static constexpr std::size_t defaultMaxBytes = 16u << 20;
  static constexpr double defaultTimeoutSeconds = 20.0;

  // Starts a GET at once on the worker.
  static std::shared_ptr<WebRequest> get(const std::string& url, std::size_t maxBytes = defaultMaxBytes,
                                         double timeoutSeconds = defaultTimeoutSeconds);
  // Blocking form for start-up and tools (the same limits); runs on the calling thread.
  static WebResult fetch(const std::string& url, std::size_t maxBytes = defaultMaxBytes,
                         double timeoutSeconds = defaultTimeoutSeconds);

  const std::string& url() const { return url_; }
  bool done() const { return done_.load(std::memory_order_acquire); }
  // Valid once done().
  const WebResult& result() const { return result_; }

  // Suspends a sequence until `r` is done (see the top of this file).
  static WaitAwaiter wait(const std::shared_ptr<WebRequest>& r);

  // Waits for the worker (tests, shutdown).
  static void waitIdle();

  WebRequest(std::string url, std::size_t maxBytes, double timeout)
      : url_(std::move(url)), maxBytes_(maxBytes), timeout_(timeout) {}

 private:
  friend struct WebWorker;
  std::string url_;
  std::size_t maxBytes_;
  double timeout_;
  WebResult result_;
  std::atomic<bool> done_{false};
};

}  // namespace eng
