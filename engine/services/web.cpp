#include "engine/services/web.h"

#include <curl/curl.h>
#include <dlfcn.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cmath>
#include <condition_variable>
#include <cstring>
#include <deque>
#include <mutex>
#include <thread>

#include "engine/log.h"
#include "engine/platform.h"
#include "engine/services/web_local.h"

namespace eng {

using weblocal::failure;
using weblocal::kTooLarge;
using weblocal::readLocalFile;
using weblocal::startsWithNoCase;

namespace {

constexpr long kMaxRedirects = 3;
constexpr long kMaxConnectMs = 10000;
const char* const kJarPrefix = "jar:file://";
const char* const kAssetsMarker = "!/assets/";

// libcurl is opened at the first download, not at start-up: most runs never download, and
// loading it with its chain of libraries (TLS, Kerberos, LDAP, ...) cost every process
// milliseconds before its first line.
struct CurlApi {
  CURLcode (*globalInit)(long) = nullptr;
  CURL* (*easyInit)() = nullptr;
  CURLcode (*easySetopt)(CURL*, CURLoption, ...) = nullptr;
  CURLcode (*easyPerform)(CURL*) = nullptr;
  CURLcode (*easyGetinfo)(CURL*, CURLINFO, ...) = nullptr;
  void (*easyCleanup)(CURL*) = nullptr;
  const char* (*easyStrerror)(CURLcode) = nullptr;
  std::string error;  // why it could not be opened; empty when it was
};

template <class F>
bool symbol(void* lib, const char* name, F& into) {
  into = reinterpret_cast<F>(::dlsym(lib, name));
  return into != nullptr;
}

CurlApi openCurl() {
  CurlApi api;
  void* lib = ::dlopen("libcurl.so.4", RTLD_NOW | RTLD_LOCAL);
  if (!lib) {
    api.error = std::string("libcurl cannot be loaded: ") + ::dlerror();
    return api;
  }
  if (!symbol(lib, "curl_global_init", api.globalInit) || !symbol(lib, "curl_easy_init", api.easyInit) ||
      !symbol(lib, "curl_easy_setopt", api.easySetopt) ||
      !symbol(lib, "curl_easy_perform", api.easyPerform) ||
      !symbol(lib, "curl_easy_getinfo", api.easyGetinfo) ||
      !symbol(lib, "curl_easy_cleanup", api.easyCleanup) ||
      !symbol(lib, "curl_easy_strerror", api.easyStrerror)) {
    api.error = "libcurl lacks the functions it should have";
    return api;
  }
  if (api.globalInit(CURL_GLOBAL_DEFAULT) != CURLE_OK) api.error = "libcurl cannot start";
  return api;  // the library stays loaded for the rest of the run
}

const CurlApi& curlApi() {
  static const CurlApi api = openCurl();  // once, whichever thread asks first
  return api;
}

// The Android build reads packaged files out of its archive; on this machine the archive is
// the installed data directory and NAME a plain file in it.
WebResult readPackagedFile(const std::string& url, std::size_t maxBytes) {
  const std::string rest = url.substr(std::strlen(kJarPrefix));
  std::size_t marker = rest.find(kAssetsMarker);
  if (marker == std::string::npos) return failure("packaged-file address without !/assets/");
  const std::string archive = rest.substr(0, marker);
  const std::string name = rest.substr(marker + std::strlen(kAssetsMarker));
  if (name.empty() || name.find('/') != std::string::npos || name.find('\\') != std::string::npos ||
      name.find("..") != std::string::npos || name.find('\0') != std::string::npos)
    return failure("bad packaged file name");
  if (archive.empty() || archive.front() != '/')
    return failure("packaged-file address without an absolute path");
  // The game's own package: through the platform's packaged-file reader (SDL's file streams
  // in the window, which read a phone package's assets).
  if (archive == Platform::dataPath()) {
    WebResult r;
    std::string error;
    if (!Platform::readPackagedFile(name, r.bytes, error, maxBytes))
      return failure(std::string("cannot read file: ") + error);
    r.status = 200;
    return r;
  }
  return readLocalFile(archive + "/" + name, maxBytes);
}

// --- network ------------------------------------------------------------------------

struct Transfer {
  std::vector<uint8_t>* out;
  std::size_t maxBytes;
  bool tooLarge = false;
  const std::atomic<bool>* cancel;
};

std::size_t onBody(char* data, std::size_t size, std::size_t count, void* user) {
  auto* t = static_cast<Transfer*>(user);
  const std::size_t n = size * count;
  if (t->out->size() + n > t->maxBytes) {
    t->tooLarge = true;
    return 0;  // aborts the transfer
  }
  t->out->insert(t->out->end(), reinterpret_cast<uint8_t*>(data), reinterpret_cast<uint8_t*>(data) + n);
  return n;
}

int onProgress(void* user, curl_off_t, curl_off_t, curl_off_t, curl_off_t) {
  auto* t = static_cast<Transfer*>(user);
  return t->cancel && t->cancel->load(std::memory_order_relaxed) ? 1 : 0;
}

WebResult getOverNetwork(const std::string& url, std::size_t maxBytes, double timeoutSeconds,
                         const std::atomic<bool>* cancel) {
  const CurlApi& api = curlApi();
  if (!api.error.empty()) return failure(api.error);
  CURL* curl = api.easyInit();
  if (!curl) return failure("cannot start a transfer");

  WebResult r;
  Transfer t{&r.bytes, maxBytes, false, cancel};
  char errbuf[CURL_ERROR_SIZE] = {0};
  const long timeoutMs = std::max(1L, std::lround(timeoutSeconds * 1000.0));

  api.easySetopt(curl, CURLOPT_URL, url.c_str());
  api.easySetopt(curl, CURLOPT_NOSIGNAL, 1L);
  api.easySetopt(curl, CURLOPT_PROTOCOLS_STR, "http,https");
  api.easySetopt(curl, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
  api.easySetopt(curl, CURLOPT_FOLLOWLOCATION, 1L);
  api.easySetopt(curl, CURLOPT_MAXREDIRS, kMaxRedirects);
  api.easySetopt(curl, CURLOPT_TIMEOUT_MS, timeoutMs);
  api.easySetopt(curl, CURLOPT_CONNECTTIMEOUT_MS, std::min(timeoutMs, kMaxConnectMs));
  std::string agent = Platform::productName();
  agent.erase(std::remove(agent.begin(), agent.end(), ' '), agent.end());
  agent.append(1, '/').append(Platform::version());
  api.easySetopt(curl, CURLOPT_USERAGENT, agent.c_str());
  api.easySetopt(curl, CURLOPT_ERRORBUFFER, errbuf);
  api.easySetopt(curl, CURLOPT_WRITEFUNCTION, onBody);
  api.easySetopt(curl, CURLOPT_WRITEDATA, &t);
  api.easySetopt(curl, CURLOPT_NOPROGRESS, 0L);
  api.easySetopt(curl, CURLOPT_XFERINFOFUNCTION, onProgress);
  api.easySetopt(curl, CURLOPT_XFERINFODATA, &t);
  // Refuses early when the server announces a larger body; the write callback catches the rest.
  if (maxBytes > 0) api.easySetopt(curl, CURLOPT_MAXFILESIZE_LARGE, static_cast<curl_off_t>(maxBytes));

  CURLcode rc = api.easyPerform(curl);
  api.easyGetinfo(curl, CURLINFO_RESPONSE_CODE, &r.status);
  api.easyCleanup(curl);

  if (rc == CURLE_OK) {
    if (r.status < 200 || r.status >= 300) r.error = "HTTP " + std::to_string(r.status);
    return r;
  }
  r.bytes.clear();  // a broken transfer leaves no partial body behind
  if (t.tooLarge || rc == CURLE_FILESIZE_EXCEEDED)
    r.error = kTooLarge;
  else if (rc == CURLE_ABORTED_BY_CALLBACK)
    r.error = "cancelled";
  else
    r.error = errbuf[0] ? errbuf : api.easyStrerror(rc);
  return r;
}

WebResult perform(const std::string& url, std::size_t maxBytes, double timeoutSeconds,
                  const std::atomic<bool>* cancel) {
  if (startsWithNoCase(url, kJarPrefix)) return readPackagedFile(url, maxBytes);
  if (startsWithNoCase(url, "file://")) return readLocalFile(url.substr(7), maxBytes);
  if (startsWithNoCase(url, "http://") || startsWithNoCase(url, "https://"))
    return getOverNetwork(url, maxBytes, timeoutSeconds, cancel);
  return failure("unsupported address (http, https, file and packaged files only)");
}

void report(const std::string& url, const WebResult& r) {
  if (r.ok()) {
    if (Log::enabled(LogLevel::Debug))
      Log::debug("web: GET " + addressForLog(url) + ": " + std::to_string(r.status) + ", " +
                 std::to_string(r.bytes.size()) + " bytes");
  } else {
    Log::warn("web: GET " + addressForLog(url) + " failed: " + r.error);
  }
}

double checkedTimeout(double seconds) {
  if (std::isfinite(seconds) && seconds > 0) return seconds;
  Log::warn("web: timeout " + std::to_string(seconds) + " s is not a positive time; using the default");
  return WebRequest::defaultTimeoutSeconds;
}

std::atomic<bool> workerStarted{false};

}  // namespace

std::string addressForLog(const std::string& url) {
  std::string out = url.substr(0, url.find_first_of("?#"));
  std::size_t scheme = out.find("://");
  if (scheme == std::string::npos) return out;
  std::size_t host = scheme + 3;
  std::size_t hostEnd = out.find('/', host);
  std::size_t at = out.rfind('@', hostEnd == std::string::npos ? out.size() : hostEnd);
  if (at != std::string::npos && at >= host) out.erase(host, at + 1 - host);
  return out;
}

// --- the worker ---------------------------------------------------------------------

// One thread works through the queue of GET requests in order. It starts with the first
// request and is stopped and joined when the program exits.
struct WebWorker {
  std::mutex mutex;
  std::condition_variable wake;
  std::condition_variable idle;
  std::deque<std::shared_ptr<WebRequest>> queue;
  bool busy = false;
  bool stop = false;
  std::atomic<bool> cancel{false};
  std::thread thread;

  static WebWorker& get() {
    static WebWorker w;
    return w;
  }

  WebWorker() {
    // Touch the log's tables now so they are built before, and torn down after, this worker.
    Log::removeSink(-1);
    curlApi();  // libcurl opened and started on this thread, before the worker runs
    thread = std::thread([this] { run(); });
    workerStarted.store(true);
  }

  ~WebWorker() {
    cancel.store(true);
    {
      std::lock_guard lock(mutex);
      stop = true;
      for (auto& r : queue) finish(*r, failure("cancelled"));
      queue.clear();
    }
    wake.notify_all();
    if (thread.joinable()) thread.join();
  }

  void push(std::shared_ptr<WebRequest> r) {
    {
      std::lock_guard lock(mutex);
      queue.push_back(std::move(r));
    }
    wake.notify_one();
  }

  void waitIdle() {
    std::unique_lock lock(mutex);
    idle.wait(lock, [this] { return stop || (queue.empty() && !busy); });
  }

  static void finish(WebRequest& r, WebResult result) {
    r.result_ = std::move(result);
    r.done_.store(true, std::memory_order_release);
  }

  void run() {
    for (;;) {
      std::shared_ptr<WebRequest> r;
      {
        std::unique_lock lock(mutex);
        wake.wait(lock, [this] { return stop || !queue.empty(); });
        if (stop) break;
        r = std::move(queue.front());
        queue.pop_front();
        busy = true;
      }
      WebResult result = perform(r->url_, r->maxBytes_, r->timeout_, &cancel);
      if (!cancel.load()) report(r->url_, result);  // the log may be gone at exit
      finish(*r, std::move(result));
      {
        std::lock_guard lock(mutex);
        busy = false;
      }
      idle.notify_all();
    }
    idle.notify_all();
  }
};

std::shared_ptr<WebRequest> WebRequest::get(const std::string& url, std::size_t maxBytes,
                                            double timeoutSeconds) {
  auto r = std::make_shared<WebRequest>(url, maxBytes, checkedTimeout(timeoutSeconds));
  WebWorker::get().push(r);
  return r;
}

WebResult WebRequest::fetch(const std::string& url, std::size_t maxBytes, double timeoutSeconds) {
  // Runs on the calling thread: a start-up read never waits behind queued downloads.
  WebResult r = perform(url, maxBytes, checkedTimeout(timeoutSeconds), nullptr);
  report(url, r);
  return r;
}

WaitAwaiter WebRequest::wait(const std::shared_ptr<WebRequest>& r) {
  return waitUntil([r] { return !r || r->done(); });
}

void WebRequest::waitIdle() {
  if (workerStarted.load()) WebWorker::get().waitIdle();
}

}  // namespace eng
