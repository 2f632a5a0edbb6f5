// Cross-promotion against a promotion server on loopback: the first download and its cache,
// later starts served from the cache, a raised version bringing the new bundle, every fault
// mode of the server leaving the cache intact while frames go on, the offline paths, the
// buttons (list order, icons, hostile package names, store pages) and the bundle reader.
#include <chrono>
#include <filesystem>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "engine/atomic_file.h"
#include "engine/input.h"
#include "engine/json.h"
#include "engine/services/bundle.h"
#include "engine/ui.h"
#include "services/CrossPromotionAds.h"
#include "services/ShowCrossPromoGames.h"
#include "tests/data_support.h"
#include "tests/promo_server.h"

namespace {

namespace fs = std::filesystem;
using promotest::Fault;
using promotest::listJson;
using promotest::makeBundle;
using promotest::PromoServer;

const std::vector<std::pair<std::string, std::string>> kGames = {
    {"com.velmorra.reefrun", "Reef Run"},
    {"com.velmorra.sharkhunt", "Shark Hunt"},
    {"com.velmorra.deepdive", "Deep Dive"},  // no icon in the first bundle
};

eng::GameObject* promoButton(eng::GameObject* parent) {
  auto* b = eng::GameObject::create("PromoButton", parent);
  b->tag = "prototype";
  b->addComponent<eng::RectTransform>()->sizeDelta = {200.f, 240.f};
  b->addComponent<eng::Image>();
  b->addComponent<eng::Button>();
  auto* icon = eng::GameObject::create("Icon", b);
  icon->addComponent<eng::RectTransform>()->place({0.5f, 1.f}, {0.f, 0.f}, {160.f, 160.f});
  icon->addComponent<eng::Image>();
  auto* name = eng::GameObject::create("Name", b);
  name->addComponent<eng::RectTransform>()->place({0.5f, 0.f}, {0.f, 0.f}, {200.f, 60.f});
  name->addComponent<eng::Text>();
  return b;
}

class Promotion : public datatest::DataFixture {
 protected:
  void SetUp() override {
    DataFixture::SetUp();
    eng::Platform::setOpenUrlEnabled(false);
    eng::Platform::setConfigText("promo_host", server.address());
    eng::Settings::setInt("PromoTimeoutSeconds", 1);
    server.list = listJson(1, kGames);
    server.bundle = makeBundle({"reefrun", "sharkhunt"}, root_ / "scratch1");
  }
  void TearDown() override {
    eng::Platform::clearConfigOverrides();
    DataFixture::TearDown();
  }

  // A fresh start of the game with the promotion panel (closed).
  void newRun() {
    eng::Engine::reset();
    eng::GameObject::create("CrossPromotionAds")->addComponent<CrossPromotionAds>();
    auto* canvas = eng::GameObject::create("PromoCanvas");
    canvas->addComponent<eng::Canvas>();
    panel = eng::GameObject::create("PromoPanel", canvas, false);
    panel->addComponent<eng::RectTransform>()->stretch();
    content = eng::GameObject::create("Content", panel);
    content->addComponent<eng::RectTransform>()->place({0.5f, 0.5f}, {0.f, 0.f}, {1000.f, 560.f});
    loading = eng::GameObject::create("Loading", panel);
    loading->addComponent<eng::RectTransform>();
    auto* show = panel->addComponent<ShowCrossPromoGames>();
    show->PrototypeButton = promoButton;
    show->PrototypeContent = content;
    show->PrototypeLoading = loading;
  }
  // Opens the panel and runs frames until the downloads are over; the frames that ran while
  // one was under way.
  int openAndSettle() {
    panel->setActive(true);
    return settle();
  }
  int settle() {
    int during = 0;
    const auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (promo().downloading() && std::chrono::steady_clock::now() < giveUp) {
      eng::Engine::frame();
      ++during;
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    eng::Engine::frames(2);  // removals of replaced buttons
    return during;
  }
  static CrossPromotionAds& promo() { return *CrossPromotionAds::instance; }

  // The labels of the live buttons, in the container's order.
  std::vector<std::string> buttons() const {
    std::vector<std::string> out;
    for (eng::GameObject* b : content->children())
      if (!b->removalPending() && b->activeInHierarchy())
        out.push_back(b->child("Name")->getComponent<eng::Text>()->text);
    return out;
  }
  fs::path listFile() const { return data_ / "Resources" / "crosspromotion.json"; }
  fs::path bundleFile() const { return data_ / "Resources" / "crosspromotionbundle.bundle"; }
  // A first run that fills the cache (version 1, icons for the first two games).
  void primeCache() {
    newRun();
    openAndSettle();
    ASSERT_EQ(buttons().size(), 2u);
    server.listRequests = server.bundleRequests = 0;
  }

  PromoServer server;
  eng::GameObject *panel = nullptr, *content = nullptr, *loading = nullptr;
};

TEST_F(Promotion, TheFirstRunDownloadsCachesAndShowsOneButtonPerGameWithAnIconInListOrder) {
  newRun();
  openAndSettle();
  EXPECT_EQ(buttons(), (std::vector<std::string>{"Reef Run", "Shark Hunt"}));
  EXPECT_TRUE(promo().isAllGamesInstalled);
  EXPECT_FALSE(loading->activeSelf());
  EXPECT_EQ(datatest::bytesOf(listFile()), server.list);  // byte for byte
  EXPECT_EQ(promotest::fileBytes(bundleFile()), server.bundle);
  EXPECT_EQ(eng::Settings::getInt("JsonVersionOnDevice"), 1);
  EXPECT_EQ(server.listRequests, 1);
  EXPECT_EQ(server.bundleRequests, 2);  // once to show, once for the cache
  // Icons come from the bundle; the second button sits right of the first.
  auto* first = content->children()[0];
  auto* second = content->children()[1];
  ASSERT_NE(first->child("Icon")->getComponent<eng::Image>()->sprite, nullptr);
  EXPECT_EQ(first->child("Icon")->getComponent<eng::Image>()->sprite->name, "reefrun");
  EXPECT_LT(eng::UI::rectOf(first).x, eng::UI::rectOf(second).x);
}

TEST_F(Promotion, ALaterStartShowsTheCacheAndFetchesNoBundleUntilTheVersionRises) {
  primeCache();
  newRun();
  openAndSettle();
  EXPECT_EQ(buttons(), (std::vector<std::string>{"Reef Run", "Shark Hunt"}));
  EXPECT_EQ(server.listRequests, 1);
  EXPECT_EQ(server.bundleRequests, 0);

  server.list = listJson(2, kGames, true);  // "Version" as a string of digits
  server.bundle = makeBundle({"reefrun", "sharkhunt", "deepdive"}, root_ / "scratch2");
  newRun();
  openAndSettle();
  EXPECT_EQ(buttons(), (std::vector<std::string>{"Reef Run", "Shark Hunt", "Deep Dive"}));
  EXPECT_EQ(server.bundleRequests, 2);
  EXPECT_EQ(promotest::fileBytes(bundleFile()), server.bundle);
  EXPECT_EQ(eng::Settings::getInt("JsonVersionOnDevice"), 2);
}

TEST_F(Promotion, EveryServerFaultLeavesTheCacheIntactAndTheFramesRunning) {
  struct Case {
    const char* what;
    Fault list, bundle;
    int version;  // of the served list
  };
  const Case cases[] = {
      {"list 404", Fault::NotFound, Fault::None, 2},
      {"list 500", Fault::ServerError, Fault::None, 2},
      {"list stalls", Fault::Stall, Fault::None, 2},
      {"list truncated", Fault::Truncated, Fault::None, 2},
      {"list oversized", Fault::Oversized, Fault::None, 2},
      {"list malformed", Fault::MalformedJson, Fault::None, 2},
      {"bundle 404", Fault::None, Fault::NotFound, 2},
      {"bundle 500", Fault::None, Fault::ServerError, 2},
      {"bundle stalls", Fault::None, Fault::Stall, 2},
      {"bundle truncated", Fault::None, Fault::Truncated, 2},
      {"bundle oversized", Fault::None, Fault::Oversized, 2},
      {"bundle not a zip", Fault::None, Fault::NotAZip, 2},
      {"version goes down", Fault::None, Fault::None, 0},
  };
  eng::Settings::setInt("PromoListMaxKB", 16);
  eng::Settings::setInt("PromoBundleMaxKB", 256);
  primeCache();
  const std::vector<uint8_t> goodBundle = promotest::fileBytes(bundleFile());
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    server.list = listJson(c.version, kGames);
    server.bundle = makeBundle({"reefrun", "sharkhunt", "deepdive"}, root_ / "scratch2");
    server.listFault = c.list;
    server.bundleFault = c.bundle;
    server.listRequests = server.bundleRequests = 0;
    newRun();
    const int during = openAndSettle();
    if (c.list == Fault::Stall || c.bundle == Fault::Stall) {
      EXPECT_GT(during, 100);  // frames went on through the second of waiting
    }
    EXPECT_EQ(buttons(), (std::vector<std::string>{"Reef Run", "Shark Hunt"}));
    EXPECT_EQ(promotest::fileBytes(bundleFile()), goodBundle);
    EXPECT_EQ(eng::Settings::getInt("JsonVersionOnDevice"), 1);
    // The list file is always a readable list: the old one, or the new one when it was good.
    eng::Json cached = eng::parseJson(datatest::bytesOf(listFile()));
    ASSERT_FALSE(cached.is_discarded());
    EXPECT_EQ(cached["Version"], c.list == Fault::None ? c.version : 1);
    EXPECT_EQ(server.bundleRequests, c.bundle == Fault::None ? 0 : 1);
    EXPECT_FALSE(fs::exists(eng::AtomicFile::tempPathOf(listFile().string())));
    EXPECT_FALSE(fs::exists(eng::AtomicFile::tempPathOf(bundleFile().string())));
    // Back to the primed state for the next case.
    server.listFault = server.bundleFault = Fault::None;
    server.list = listJson(1, kGames);
    std::ofstream(listFile(), std::ios::binary | std::ios::trunc) << server.list;
  }
}

// A bundle of a higher version whose one image is a decompression bomb is refused: the cached
// icons stay, on disk and on the buttons, and the version does not move.
TEST_F(Promotion, ADecompressionBombBundleIsRefusedAndTheCacheStays) {
  primeCache();
  const std::vector<uint8_t> goodBundle = promotest::fileBytes(bundleFile());
  server.list = listJson(2, kGames);
  server.bundle = promotest::fileBytes(fs::path(SH_SOURCE_DIR) / "fuzz" / "seeds" / "fuzz_bundle" /
                                       "image-data-inflating-past-its-header.bundle");
  newRun();
  openAndSettle();
  EXPECT_GE(server.bundleRequests, 1);
  EXPECT_EQ(buttons(), (std::vector<std::string>{"Reef Run", "Shark Hunt"}));
  EXPECT_EQ(promotest::fileBytes(bundleFile()), goodBundle);
  EXPECT_EQ(eng::Settings::getInt("JsonVersionOnDevice"), 1);
}

TEST_F(Promotion, ACacheThatCannotBeWrittenIsLoggedAndTheVersionStays) {
  fs::create_directories(bundleFile());  // a directory where the bundle file goes
  newRun();
  eng::LogCapture log;
  openAndSettle();
  EXPECT_EQ(buttons(), (std::vector<std::string>{"Reef Run", "Shark Hunt"}));  // shown from the download
  EXPECT_TRUE(log.contains("IOException while AssetBundle Write: "));
  EXPECT_EQ(eng::Settings::getInt("JsonVersionOnDevice"), 0);
}

TEST_F(Promotion, HostilePackageNamesGetNoButtonAndNeverReachTheStorePageOpener) {
  server.list = listJson(1, {{"com.velmorra.sharkhunt\\\"; rm -rf ~", "Evil"},
                             {"javascript:alert(1)", "Script"},
                             {"com.velmorra.reefrun/../../etc", "Path"},
                             {"com.velmorra.reefrun?x=1", "Query"},
                             {"com..reefrun", "Empty part"},
                             {"com.velmorra.reefrun", "Reef Run"}});
  newRun();
  eng::LogCapture log;
  openAndSettle();
  EXPECT_EQ(buttons(), (std::vector<std::string>{"Reef Run"}));
  EXPECT_EQ(log.count("is not a package identifier; skipped"), 5u);
  content->children()[0]->getComponent<eng::Button>()->click();
  EXPECT_EQ(eng::Platform::lastOpenedUrl(), "market://details?id=com.velmorra.reefrun");
  promo().OnClick("com.velmorra.x&id=evil");
  EXPECT_EQ(eng::Platform::lastOpenedUrl(), "market://details?id=com.velmorra.reefrun");
}

TEST_F(Promotion, OfflineTheCacheShowsAndWithoutOneOnlyTheLoadingIndicator) {
  eng::Settings::setInt("NetworkOff", 1);
  newRun();
  openAndSettle();
  EXPECT_TRUE(loading->activeSelf());
  EXPECT_TRUE(buttons().empty());
  EXPECT_FALSE(promo().isAllGamesInstalled);

  eng::Settings::setInt("NetworkOff", 0);
  primeCache();
  eng::Settings::setInt("NetworkOff", 1);
  newRun();
  loading->setActive(true);
  openAndSettle();
  EXPECT_EQ(buttons(), (std::vector<std::string>{"Reef Run", "Shark Hunt"}));
  EXPECT_FALSE(loading->activeSelf());
  EXPECT_EQ(server.listRequests + server.bundleRequests, 0);
}

TEST_F(Promotion, ShowingThePanelAgainRebuildsTheButtonsWithoutDuplicates) {
  primeCache();
  for (int i = 0; i < 2; ++i) {
    panel->setActive(false);
    openAndSettle();
    std::vector<eng::GameObject*> tagged;
    eng::World::get().findAllWithTag("prototype", tagged);
    EXPECT_EQ(tagged.size(), 2u);
    EXPECT_EQ(buttons().size(), 2u);
  }
}

TEST_F(Promotion, TheMenuExitPanelShowsTheGamesWithTheServerUpAndFromTheCacheWithItDown) {
  auto menuServer = std::make_unique<PromoServer>();
  menuServer->list = server.list;
  menuServer->bundle = server.bundle;
  eng::Platform::setConfigText("promo_host", menuServer->address());
  eng::Settings::setInt("Story", 1);  // the home screen at once, without the introduction
  prepareWorking();
  auto shownGames = [&] {
    eng::Engine::reset();
    eng::Settings::setInt("Story", 1);  // the introduction has played: the home screen is up
    loadScene(0, 2);
    eng::Input::injectBackKey();  // the home screen's back key opens the exit panel
    eng::Engine::frames(1);
    content = eng::World::get().find("ExitPanel/Box/PromoContent");
    EXPECT_NE(content, nullptr);
    if (content) settle();
    return content ? buttons() : std::vector<std::string>{};
  };
  EXPECT_EQ(shownGames(), (std::vector<std::string>{"Reef Run", "Shark Hunt"}));
  EXPECT_EQ(menuServer->bundleRequests, 2);
  menuServer.reset();  // the server is down at the next start
  EXPECT_EQ(shownGames(), (std::vector<std::string>{"Reef Run", "Shark Hunt"}));
  EXPECT_FALSE(eng::World::get().find("ExitPanel/Box/PromoContent/PromoLoading"));
  EXPECT_TRUE(eng::World::get().find("ExitPanel/Box/MoreGames")) << "the games show without their heading";
  // The box has opened again to hold them.
  const eng::Rect box = eng::UI::rectOf(eng::World::get().find("ExitPanel/Box"));
  const eng::Rect games = eng::UI::rectOf(content);
  EXPECT_GE(games.height, 200.f);
  EXPECT_TRUE(games.y >= box.y && games.y + games.height <= box.y + box.height)
      << "the games spill out of the box";
}

TEST(AssetBundleReading, TakesPngsByFileNameAndRefusesWhatItCannotRead) {
  const fs::path scratch = fs::temp_directory_path() / ("sharkhunt_bundle_" + std::to_string(::getpid()));
  std::string error;
  auto good = eng::AssetBundle::fromBytes(makeBundle({"reefrun", "sharkhunt"}, scratch), error);
  ASSERT_NE(good, nullptr) << error;
  EXPECT_EQ(good->names(), (std::vector<std::string>{"reefrun", "sharkhunt"}));  // README.txt is not an asset
  ASSERT_NE(good->sprite("reefrun"), nullptr);
  EXPECT_EQ(good->sprite("reefrun")->width, 16);
  EXPECT_EQ(good->sprite("reefrun")->pixels.size(), 16u * 16u * 4u);
  EXPECT_FALSE(good->contains("icons/reefrun"));

  struct Bad {
    const char* what;
    std::vector<uint8_t> bytes;
    bool refusedBeforeDecoding = false;
  };
  std::vector<uint8_t> cut = makeBundle({"reefrun", "sharkhunt"}, scratch);
  cut.resize(cut.size() / 2);
  // PNGs the decoder must not see: a first image-data chunk that is empty (it would copy from
  // a null buffer) and one that claims a gigabyte in a tiny file (it would allocate it).
  const fs::path seeds = fs::path(SH_SOURCE_DIR) / "fuzz" / "seeds" / "fuzz_bundle";
  const std::string emptyData = datatest::bytesOf(seeds / "empty-first-image-data.bundle");
  const std::string hugeChunk = datatest::bytesOf(seeds / "chunk-longer-than-the-file.bundle");
  // One pixel by its header, 32 MB of image data once inflated (a decompression bomb).
  const std::string bomb = datatest::bytesOf(seeds / "image-data-inflating-past-its-header.bundle");
  const Bad bad[] = {
      {"empty", {}},
      {"text", {'h', 'e', 'l', 'l', 'o'}},
      {"cut short", cut},
      {"an empty first image-data chunk", std::vector<uint8_t>(emptyData.begin(), emptyData.end()), true},
      {"a chunk longer than the file", std::vector<uint8_t>(hugeChunk.begin(), hugeChunk.end()), true},
      {"image data inflating past its header", std::vector<uint8_t>(bomb.begin(), bomb.end()), true}};
  for (const Bad& b : bad) {
    SCOPED_TRACE(b.what);
    error.clear();
    EXPECT_EQ(eng::AssetBundle::fromBytes(b.bytes, error), nullptr);
    EXPECT_FALSE(error.empty());
    if (b.refusedBeforeDecoding) {
      EXPECT_EQ(error.find("does not decode"), std::string::npos) << error;
    }
  }
  fs::remove_all(scratch);
}

}  // namespace
