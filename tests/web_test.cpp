// Web requests against a small server on loopback: bodies, HTTP errors, the size cap, the
// timeout, refused connections, redirects, local and packaged files, the handoff to the main
// thread and addresses kept out of the log.
#include "engine/services/web.h"

#include <gtest/gtest.h>
#include <httplib.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <condition_variable>
#include <filesystem>
#include <fstream>
#include <memory>
#include <mutex>
#include <string>
#include <thread>

#include "engine/backend/headless/HeadlessBackend.h"
#include "engine/engine.h"
#include "engine/log.h"
#include "engine/platform.h"
#include "engine/scene.h"
#include "engine/sequence.h"

using namespace eng;
namespace fs = std::filesystem;

namespace {

constexpr std::size_t kCap = 1024;

// The loopback server every test of the suite talks to.
class TestServer {
 public:
  TestServer() {
    server_.Get("/ok", [](const httplib::Request&, httplib::Response& res) {
      res.set_content("hello shark", "text/plain");
    });
    server_.Get("/missing", [](const httplib::Request&, httplib::Response& res) {
      res.status = 404;
      res.set_content("no such shark", "text/plain");
    });
    server_.Get("/big", [](const httplib::Request&, httplib::Response& res) {
      res.set_content(std::string(4 * kCap, 'x'), "application/octet-stream");
    });
    // No length announced up front: only counting the bytes catches it.
    server_.Get("/big-chunked", [](const httplib::Request&, httplib::Response& res) {
      res.set_chunked_content_provider("application/octet-stream",
                                       [](size_t offset, httplib::DataSink& sink) {
                                         if (offset >= 8 * kCap) {
                                           sink.done();
                                           return true;
                                         }
                                         std::string chunk(256, 'y');
                                         return sink.write(chunk.data(), chunk.size());
                                       });
    });
    // Never answers until the suite ends.
    server_.Get("/hang", [this](const httplib::Request&, httplib::Response& res) {
      std::unique_lock lock(mutex_);
      released_.wait_for(lock, std::chrono::seconds(10), [this] { return release_; });
      res.set_content("late", "text/plain");
    });
    server_.Get(R"(/redirect/(\d+))", [](const httplib::Request& req, httplib::Response& res) {
      int n = std::stoi(req.matches[1]);
      if (n == 0)
        res.set_content("arrived", "text/plain");
      else
        res.set_redirect("/redirect/" + std::to_string(n - 1));
    });
    server_.Get("/to-file", [](const httplib::Request&, httplib::Response& res) {
      res.set_redirect("file:///etc/hostname");
    });
    server_.Get(R"(/echo/(\w+))", [](const httplib::Request& req, httplib::Response& res) {
      res.set_content(req.matches[1].str(), "text/plain");
    });
    port_ = server_.bind_to_any_port("127.0.0.1");
    thread_ = std::thread([this] { server_.listen_after_bind(); });
  }
  ~TestServer() {
    {
      std::lock_guard lock(mutex_);
      release_ = true;
    }
    released_.notify_all();
    server_.stop();
    thread_.join();
  }
  std::string url(const std::string& path) const {
    return "http://127.0.0.1:" + std::to_string(port_) + path;
  }

 private:
  httplib::Server server_;
  int port_ = 0;
  std::thread thread_;
  std::mutex mutex_;
  std::condition_variable released_;
  bool release_ = false;
};

// A loopback port with nobody listening on it.
int closedPort() {
  int fd = ::socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in a{};
  a.sin_family = AF_INET;
  a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  ::bind(fd, reinterpret_cast<sockaddr*>(&a), sizeof a);
  socklen_t len = sizeof a;
  ::getsockname(fd, reinterpret_cast<sockaddr*>(&a), &len);
  ::close(fd);
  return ntohs(a.sin_port);
}

WebResult pollUntilDone(const std::string& url, std::size_t cap, double timeout) {
  auto r = WebRequest::get(url, cap, timeout);
  EXPECT_EQ(r->url(), url);
  for (int i = 0; i < 30000 && !r->done(); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(1));
  EXPECT_TRUE(r->done());
  return r->done() ? r->result() : WebResult{};
}

class WebRequests : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { server = new TestServer(); }
  static void TearDownTestSuite() {
    WebRequest::waitIdle();
    delete server;
    server = nullptr;
  }
  void SetUp() override {
    dir_ = fs::temp_directory_path() / ("sharkhunt_web_" + std::to_string(::getpid()) + "_" +
                                        ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(dir_);
    fs::create_directories(dir_ / "share");
    std::ofstream(dir_ / "share" / "Velmorra", std::ios::binary) << std::string("SQLite format 3\0db", 18);
    std::ofstream(dir_ / "notes.txt") << "tide tables";
    std::ofstream(dir_ / "large.bin") << std::string(kCap + 1, 'z');
    std::ofstream(dir_ / "secret.txt") << "outside the archive";
    Platform::reset();
    Platform::setDataPath((dir_ / "share").string());
  }
  void TearDown() override {
    WebRequest::waitIdle();
    Platform::reset();
    fs::remove_all(dir_);
  }
  std::string file(const std::string& name) const { return (dir_ / name).string(); }

  static TestServer* server;
  fs::path dir_;
};
TestServer* WebRequests::server = nullptr;

TEST_F(WebRequests, EachKindOfAnswerArrivesBothPolledAndBlocking) {
  struct Case {
    const char* what;
    std::string url;
    double timeout;
    bool ok;
    long status;
    std::string body;   // checked when the request is expected to succeed or answer with a body
    std::string error;  // a fragment of the error text; empty: none expected
  };
  const Case cases[] = {
      {"a body", server->url("/ok"), 5, true, 200, "hello shark", ""},
      {"not found keeps its body", server->url("/missing"), 5, false, 404, "no such shark", "HTTP 404"},
      {"over the cap", server->url("/big"), 5, false, -1, "", "response too large"},
      {"over the cap, no length up front", server->url("/big-chunked"), 5, false, -1, "",
       "response too large"},
      {"no answer in time", server->url("/hang"), 0.5, false, 0, "", "timed out"},
      {"connection refused", "http://127.0.0.1:" + std::to_string(closedPort()) + "/ok", 5, false, 0, "",
       "onnect"},
      {"three redirects are followed", server->url("/redirect/3"), 5, true, 200, "arrived", ""},
      {"a fourth is not", server->url("/redirect/4"), 5, false, -1, "", "edirect"},
      {"no redirect to a local file", server->url("/to-file"), 5, false, -1, "", "file"},
      {"a local file", "file://" + file("notes.txt"), 5, true, 200, "tide tables", ""},
      {"a missing local file", "file://" + file("gone.txt"), 5, false, 0, "", "cannot read file"},
      {"a local file over the cap", "file://" + file("large.bin"), 5, false, 0, "", "response too large"},
      {"a local folder", "file://" + dir_.string(), 5, false, 0, "", "not a regular file"},
      {"a packaged file", Platform::streamingAssetAddress("Velmorra"), 5, true, 200,
       std::string("SQLite format 3\0db", 18), ""},
      {"a packaged file that is missing", Platform::streamingAssetAddress("Nope"), 5, false, 0, "",
       "cannot read"},
      {"a packaged name climbing out", Platform::streamingAssetAddress("../secret.txt"), 5, false, 0, "",
       "bad packaged file name"},
      {"a packaged name with a folder", Platform::streamingAssetAddress("sub/Velmorra"), 5, false, 0, "",
       "bad packaged file name"},
      {"a packaged name that is dots", Platform::streamingAssetAddress(".."), 5, false, 0, "",
       "bad packaged file name"},
      {"other schemes", "ftp://127.0.0.1/x", 5, false, 0, "", "unsupported address"},
      {"no scheme", "/etc/hostname", 5, false, 0, "", "unsupported address"},
  };
  for (bool blocking : {false, true}) {
    for (const Case& c : cases) {
      SCOPED_TRACE(std::string(c.what) + (blocking ? " (fetch)" : " (polled)"));
      WebResult r =
          blocking ? WebRequest::fetch(c.url, kCap, c.timeout) : pollUntilDone(c.url, kCap, c.timeout);
      EXPECT_EQ(r.ok(), c.ok) << r.error;
      if (c.status >= 0) {
        EXPECT_EQ(r.status, c.status);
      }
      if (c.ok || !c.body.empty()) {
        EXPECT_EQ(r.text(), c.body);
      } else {
        EXPECT_TRUE(r.bytes.empty());  // no partial body is handed out
      }
      if (c.error.empty()) {
        EXPECT_EQ(r.error, "");
      } else {
        EXPECT_NE(r.error.find(c.error), std::string::npos) << r.error;
      }
    }
  }
}

// Waits for a request inside a sequence, as game code does.
class Downloader : public Component {
  ENG_COMPONENT(Downloader)
 public:
  std::string text;
  bool finished = false;
  Sequence download(std::string url) {
    auto r = WebRequest::get(url);
    co_await WebRequest::wait(r);
    text = r->result().text();
    finished = true;
  }
};
ENG_DEFINE_COMPONENT(Downloader) {}

TEST_F(WebRequests, SequenceAwaitsTheResultOnTheMainThread) {
  Engine::reset();
  Engine::setBackend(std::make_unique<HeadlessBackend>(60.0));
  auto* d = GameObject::create("downloader")->addComponent<Downloader>();
  d->startSequence(d->download(server->url("/ok")));
  // One whose object goes away while it waits: its sequence ends, the request runs out safely.
  auto* gone = GameObject::create("gone")->addComponent<Downloader>();
  gone->startSequence(gone->download(server->url("/echo/late")));
  World::get().destroy(gone->gameObject());
  for (int i = 0; i < 5000 && !d->finished; ++i) {
    Engine::frame();
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  EXPECT_TRUE(d->finished);
  EXPECT_EQ(d->text, "hello shark");
  Engine::reset();
}

TEST_F(WebRequests, QueuedRequestsAllFinishWithTheirOwnAnswers) {
  std::vector<std::shared_ptr<WebRequest>> kept;
  for (int i = 0; i < 16; ++i) {
    auto r = WebRequest::get(server->url("/echo/n" + std::to_string(i)));
    if (i % 4 == 3) continue;  // the caller lost interest: the request still runs safely
    kept.push_back(r);
  }
  WebRequest::waitIdle();
  ASSERT_EQ(kept.size(), 12u);
  for (auto& r : kept) {
    ASSERT_TRUE(r->done());
    EXPECT_EQ(r->result().text(), r->url().substr(r->url().rfind('/') + 1));
  }
}

TEST_F(WebRequests, LogShowsAddressesWithoutQueryOrPassword) {
  LogCapture log;
  WebRequest::fetch(server->url("/missing?key=SECRET123"), kCap, 5);
  WebRequest::fetch("http://shark:hunter2@127.0.0.1:" + std::to_string(closedPort()) + "/x?token=SECRET123",
                    kCap, 5);
  pollUntilDone(server->url("/missing?key=SECRET123#frag"), kCap, 5);
  EXPECT_EQ(log.count(server->url("/missing") + " failed"), 2u);
  EXPECT_FALSE(log.contains("SECRET123"));
  EXPECT_FALSE(log.contains("hunter2"));
}

TEST(AddressForLog, DropsCredentialsQueryAndFragment) {
  struct Case {
    const char* in;
    const char* out;
  };
  const Case cases[] = {
      {"https://example.com/promo.json?key=abc", "https://example.com/promo.json"},
      {"https://user:pw@example.com:8443/a?b#c", "https://example.com:8443/a"},
      {"http://user@host", "http://host"},
      {"https://example.com/a@b/c", "https://example.com/a@b/c"},
      {"mailto:help@example.com?subject=hi", "mailto:help@example.com"},
      {"file:///data/Velmorra", "file:///data/Velmorra"},
      {"", ""},
  };
  for (const Case& c : cases) EXPECT_EQ(addressForLog(c.in), c.out) << c.in;
}

}  // namespace
