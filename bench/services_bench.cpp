// The menu while the promotion downloads: the real menu scene with its exit panel open, the
// list and a bundle of 48 icons of 256 x 256 from the loopback promotion server (or, with the
// server down, from the cache), frames run on the real clock until the downloads, the bundle
// decoding and the cache writes are over. The counters give the longest frame and the frames
// that ran meanwhile.
#ifdef SH_BENCH_HTTPLIB
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <memory>
#include <string>
#include <thread>

#include "bench/game_bench_setup.h"
#include "data/Names.h"
#include "engine/engine.h"
#include "engine/input.h"
#include "engine/log.h"
#include "engine/platform.h"
#include "engine/scenes.h"
#include "engine/settings.h"
#include "scenes/Scenes.h"
#include "services/CrossPromotionAds.h"
#include "tests/promo_server.h"

namespace {

namespace fs = std::filesystem;

void BM_MenuFramesWhilePromotionDownloads(benchmark::State& state) {
  GameBenchSetup setup("sharkhunt_promo_bench");
  const fs::path& dir = setup.dir;
  eng::Settings::setInt(keys::story, 1);  // straight to the home screen, as on a return to the menu

  auto server = std::make_unique<promotest::PromoServer>();
  std::vector<std::pair<std::string, std::string>> games;
  std::vector<std::string> icons;
  for (int i = 0; i < 48; ++i) {
    games.emplace_back("com.velmorra.game" + std::to_string(i), "Game " + std::to_string(i));
    icons.push_back("game" + std::to_string(i));
  }
  server->list = promotest::listJson(1, games);
  server->bundle = promotest::makeBundle(icons, dir / "scratch", 256);
  const double bundleKb = static_cast<double>(server->bundle.size()) / 1024.0;
  eng::Platform::setConfigText("promo_host", server->address());
  const bool fromCache = state.range(0) == 1;

  double longest = 0, frames = 0, buttons = 0;
  auto openPanel = [&] {
    eng::Engine::reset();
    eng::SceneManager::loadNow(0);
    eng::Engine::frames(2);
    eng::Input::injectBackKey();  // opens the exit panel and its promotion
    const auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    do {
      const auto t0 = std::chrono::steady_clock::now();
      eng::Engine::frame();
      const double ms =
          std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count();
      longest = std::max(longest, ms);
      ++frames;
      std::this_thread::sleep_for(std::chrono::milliseconds(2));
    } while (CrossPromotionAds::instance && CrossPromotionAds::instance->downloading() &&
             std::chrono::steady_clock::now() < giveUp);
    buttons = CrossPromotionAds::instance ? CrossPromotionAds::instance->buttonCount : 0;
  };
  if (fromCache) {  // a first run fills the cache, then the server goes down
    openPanel();
    server.reset();
    longest = frames = 0;
  }
  for (auto _ : state) {
    if (!fromCache) {
      fs::remove_all(dir / "Resources");
      eng::Settings::deleteKey(keys::jsonVersionOnDevice);
    }
    openPanel();
  }
  state.counters["longest_frame_ms"] = longest;
  state.counters["frames_per_download"] = frames / static_cast<double>(state.iterations());
  state.counters["buttons"] = buttons;
  state.counters["bundle_kb"] = bundleKb;

  eng::Platform::clearConfigOverrides();
}
BENCHMARK(BM_MenuFramesWhilePromotionDownloads)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->Iterations(5);

}  // namespace
#endif
