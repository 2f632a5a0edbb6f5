// Web requests in the browser: the same interface and limits as the desktop's libcurl worker
// (engine/services/web.h), through the page's fetch. A GET starts at once; the browser calls
// back when the answer is in, cut off at the size cap (announced or counted) or the timeout,
// and the request is done on the main thread, where the awaiting sequence reads it. The
// browser follows redirects itself, and an answer from another origin needs the server's
// leave (CORS); what it refuses is a failed request. Local and packaged-file addresses are
// read from the page's file system without the network.
#include <emscripten.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cctype>
#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <unordered_map>

#include "engine/log.h"
#include "engine/services/web.h"
#include "engine/services/web_local.h"

// Starts a fetch; the page calls sh_fetch_done(id, status, bytes, length, error) when it ends.
// clang-format off
EM_JS(void, sh_fetch_start, (int id, const char* url, double maxBytes, double timeoutMs), {
  const address = UTF8ToString(url);
  const abort = new AbortController();
  let timedOut = false;
  const timer = setTimeout(function() { timedOut = true; abort.abort(); }, timeoutMs);
  let reported = false;
  const done = function(status, bytes, error) {
    if (reported) return;
    reported = true;
    clearTimeout(timer);
    let data = 0, length = 0, text = 0;
    if (bytes && bytes.length) {
      length = bytes.length;
      data = _malloc(length);
      HEAPU8.set(bytes, data);
    }
    if (error) {
      const size = lengthBytesUTF8(error) + 1;
      text = _malloc(size);
      stringToUTF8(error, text, size);
    }
    _sh_fetch_done(id, status, data, length, text);
  };
  const broken = function(e) { return timedOut ? "timed out" : String((e && e.message) || e); };
  (async function() {
    let response;
    try {
      response = await fetch(address, {signal: abort.signal, credentials: "omit", redirect: "follow"});
    } catch (e) {
      done(0, null, "cannot connect: " + broken(e));
      return;
    }
    const status = response.status;
    const announced = Number(response.headers.get("content-length") || "0");
    if (announced > maxBytes) {
      abort.abort();
      done(status, null, "response too large");
      return;
    }
    const chunks = [];
    let total = 0;
    try {
      if (response.body) {
        const reader = response.body.getReader();
        for (;;) {
          const part = await reader.read();
          if (part.done) break;
          total += part.value.length;
          if (total > maxBytes) {
            abort.abort();
            done(status, null, "response too large");
            return;
          }
          chunks.push(part.value);
        }
      }
    } catch (e) {
      done(status, null, "transfer broken: " + broken(e));
      return;
    }
    const all = new Uint8Array(total);
    let at = 0;
    for (const c of chunks) {
      all.set(c, at);
      at += c.length;
    }
    done(status, all, "");
  })();
});
// clang-format on

namespace eng {

using weblocal::failure;
using weblocal::kTooLarge;
using weblocal::readLocalFile;
using weblocal::startsWithNoCase;

namespace {

const char* const kJarPrefix = "jar:file://";
const char* const kAssetsMarker = "!/assets/";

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
  return readLocalFile(archive + "/" + name, maxBytes);
}

bool isNetworkAddress(const std::string& url) {
  return startsWithNoCase(url, "http://") || startsWithNoCase(url, "https://");
}

// Local and packaged files; an empty error and status 0 mean "over the network".
WebResult readWithoutNetwork(const std::string& url, std::size_t maxBytes) {
  if (startsWithNoCase(url, kJarPrefix)) return readPackagedFile(url, maxBytes);
  if (startsWithNoCase(url, "file://")) return readLocalFile(url.substr(7), maxBytes);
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

// The requests the page is fetching, by the id handed to the page.
struct WebWorker {
  std::unordered_map<int, std::shared_ptr<WebRequest>> running;
  int lastId = 0;

  static WebWorker& get() {
    static WebWorker w;
    return w;
  }
  static void finish(WebRequest& r, WebResult result) {
    report(r.url_, result);
    r.result_ = std::move(result);
    r.done_.store(true, std::memory_order_release);
  }
  void start(const std::shared_ptr<WebRequest>& r) {
    if (!isNetworkAddress(r->url_)) {
      finish(*r, readWithoutNetwork(r->url_, r->maxBytes_));
      return;
    }
    const int id = ++lastId;
    running[id] = r;
    sh_fetch_start(id, r->url_.c_str(), static_cast<double>(r->maxBytes_), r->timeout_ * 1000.0);
  }
  void done(int id, long status, uint8_t* data, std::size_t length, char* error) {
    auto it = running.find(id);
    if (it != running.end()) {
      WebResult r;
      r.status = status;
      if (error && *error) {
        r.error = error;  // a broken transfer keeps no partial body
      } else {
        r.bytes.assign(data, data + length);
        if (status < 200 || status >= 300) r.error = "HTTP " + std::to_string(status);
      }
      std::shared_ptr<WebRequest> request = std::move(it->second);
      running.erase(it);
      finish(*request, std::move(r));
    }
    std::free(data);
    std::free(error);
  }
};

std::shared_ptr<WebRequest> WebRequest::get(const std::string& url, std::size_t maxBytes,
                                            double timeoutSeconds) {
  auto r = std::make_shared<WebRequest>(url, maxBytes, checkedTimeout(timeoutSeconds));
  WebWorker::get().start(r);
  return r;
}

WebResult WebRequest::fetch(const std::string& url, std::size_t maxBytes, double timeoutSeconds) {
  checkedTimeout(timeoutSeconds);
  // The page cannot wait for the network without giving the frame back: blocking reads are
  // for local and packaged files here; downloads go through get().
  WebResult r =
      isNetworkAddress(url)
          ? failure("a blocking download cannot run in the page (use a request awaited in a sequence)")
          : readWithoutNetwork(url, maxBytes);
  report(url, r);
  return r;
}

WaitAwaiter WebRequest::wait(const std::shared_ptr<WebRequest>& r) {
  return waitUntil([r] { return !r || r->done(); });
}

// Nothing can be waited for inside a frame: requests still running end on their own.
void WebRequest::waitIdle() {}

}  // namespace eng

extern "C" EMSCRIPTEN_KEEPALIVE void sh_fetch_done(int id, int status, uint8_t* data, int length,
                                                   char* error) {
  eng::WebWorker::get().done(id, status, data, static_cast<std::size_t>(length > 0 ? length : 0), error);
}
