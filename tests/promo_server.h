#pragma once
// A promotion server on loopback for the tests: it serves the list and the icon bundle at the
// game's addresses, each in a fault mode of the test's choice, and counts the requests. Bundles
// are made here too: a zip of small PNG squares, one per asset name.
#include <httplib.h>
#include <zip.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wunused-function"
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"
#define STB_IMAGE_WRITE_IMPLEMENTATION
#define STB_IMAGE_WRITE_STATIC
#include <stb_image_write.h>
#pragma GCC diagnostic pop

namespace promotest {

enum class Fault {
  None,
  NotFound,       // 404
  ServerError,    // 500
  Stall,          // no answer until the server stops (past any sensible time limit)
  Truncated,      // announces the whole body, sends half, hangs up
  Oversized,      // a body far above the download cap
  MalformedJson,  // the list is not JSON
  NotAZip,        // the bundle is not a zip
};

// A list in the served format: "Version" and the parallel "PackagesURL" / "PackagesNAME".
inline std::string listJson(int version, const std::vector<std::pair<std::string, std::string>>& games,
                            bool versionAsText = false) {
  std::string urls, names;
  for (const auto& [package, name] : games) {
    urls += std::string(urls.empty() ? "" : ",") + "{\"name\":\"" + package + "\"}";
    names += std::string(names.empty() ? "" : ",") + "{\"name\":\"" + name + "\"}";
  }
  const char* quote = versionAsText ? "\"" : "";
  std::string out = "{\"Version\":";
  out += quote;
  out += std::to_string(version);
  out += quote;
  out += ",\"PackagesURL\":[" + urls + "],\"PackagesNAME\":[" + names + "]}";
  return out;
}

inline std::vector<uint8_t> fileBytes(const std::filesystem::path& p) {
  std::ifstream in(p, std::ios::binary);
  return std::vector<uint8_t>((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

// A zip of PNG squares `side` pixels wide named `<name>.png` (under "icons/"), made in
// `scratch`.
inline std::vector<uint8_t> makeBundle(const std::vector<std::string>& names,
                                       const std::filesystem::path& scratch, int side = 16) {
  std::filesystem::create_directories(scratch);
  const std::filesystem::path file = scratch / "bundle.zip";
  std::filesystem::remove(file);
  int err = 0;
  zip_t* za = zip_open(file.c_str(), ZIP_CREATE | ZIP_TRUNCATE, &err);
  std::vector<std::vector<uint8_t>> pngs;  // alive until zip_close
  pngs.reserve(names.size() + 1);
  for (std::size_t n = 0; n < names.size(); ++n) {
    std::vector<uint8_t> rgba(static_cast<std::size_t>(side * side * 4));
    for (std::size_t i = 0; i < rgba.size(); i += 4) {
      rgba[i] = static_cast<uint8_t>(40 * n);
      rgba[i + 1] = static_cast<uint8_t>(i * 7 / 5);  // a ramp, so the PNG does not pack to nothing
      rgba[i + 2] = 200;
      rgba[i + 3] = 255;
    }
    std::vector<uint8_t>& png = pngs.emplace_back();
    stbi_write_png_to_func(
        [](void* ctx, void* data, int size) {
          auto* out = static_cast<std::vector<uint8_t>*>(ctx);
          out->insert(out->end(), static_cast<uint8_t*>(data), static_cast<uint8_t*>(data) + size);
        },
        &png, side, side, 4, rgba.data(), side * 4);
    zip_source_t* src = zip_source_buffer(za, png.data(), png.size(), 0);
    zip_file_add(za, ("icons/" + names[n] + ".png").c_str(), src, ZIP_FL_OVERWRITE);
  }
  static const char readme[] = "icons of the maker's games";
  zip_file_add(za, "README.txt", zip_source_buffer(za, readme, sizeof readme - 1, 0), ZIP_FL_OVERWRITE);
  zip_close(za);
  return fileBytes(file);
}

class PromoServer {
 public:
  static constexpr const char* listPath =
      "/games/android/crosspromotion/newcrosspromotion/gamespromotion.JSON";
  static constexpr const char* bundlePath =
      "/games/android/crosspromotion/newcrosspromotion/crosspromotionbundle.bundle";

  PromoServer() {
    server_.Get(listPath, [this](const httplib::Request&, httplib::Response& res) {
      ++listRequests;
      serve(res, listFault, list, "application/json");
    });
    server_.Get(bundlePath, [this](const httplib::Request&, httplib::Response& res) {
      ++bundleRequests;
      serve(res, bundleFault, std::string(bundle.begin(), bundle.end()), "application/octet-stream");
    });
    port_ = server_.bind_to_any_port("127.0.0.1");
    thread_ = std::thread([this] { server_.listen_after_bind(); });
    while (!server_.is_running()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  ~PromoServer() {
    {
      std::lock_guard lock(mutex_);
      stopping_ = true;
    }
    released_.notify_all();
    server_.stop();
    thread_.join();
  }

  std::string address() const { return "http://127.0.0.1:" + std::to_string(port_); }

  // What is served; set these between runs, not while a request is being answered.
  std::string list;
  std::vector<uint8_t> bundle;
  Fault listFault = Fault::None, bundleFault = Fault::None;
  std::atomic<int> listRequests{0}, bundleRequests{0};

 private:
  void serve(httplib::Response& res, Fault fault, const std::string& body, const char* type) {
    switch (fault) {
      case Fault::NotFound:
        res.status = 404;
        res.set_content("not here", "text/plain");
        return;
      case Fault::ServerError:
        res.status = 500;
        res.set_content("server trouble", "text/plain");
        return;
      case Fault::Stall: {
        std::unique_lock lock(mutex_);
        released_.wait_for(lock, std::chrono::seconds(20), [this] { return stopping_; });
        res.set_content(body, type);
        return;
      }
      case Fault::Truncated: {
        const std::string whole = body;
        res.set_content_provider(whole.size(), type, [whole](size_t offset, size_t, httplib::DataSink& sink) {
          if (offset == 0) sink.write(whole.data(), whole.size() / 2);
          return false;  // hang up half way
        });
        return;
      }
      case Fault::Oversized:
        res.set_content(std::string(8u << 20, 'x'), type);
        return;
      case Fault::MalformedJson:
        res.set_content("{\"Version\": 3, \"PackagesURL\": [", type);
        return;
      case Fault::NotAZip:
        res.set_content("PK but not really a zip archive", type);
        return;
      case Fault::None:
        res.set_content(body, type);
        return;
    }
  }

  httplib::Server server_;
  int port_ = 0;
  std::thread thread_;
  std::mutex mutex_;
  std::condition_variable released_;
  bool stopping_ = false;
};

}  // namespace promotest
