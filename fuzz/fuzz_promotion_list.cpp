// Fuzz target: the cached promotion list, shown the way a start without a network shows it
// (the list file from the cache, the icons from a cached bundle). Whatever the list holds,
// showing it builds at most one button per entry, never a crash, and no address is opened.
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "engine/engine.h"
#include "engine/log.h"
#include "engine/platform.h"
#include "engine/scene.h"
#include "engine/services/bundle.h"
#include "engine/ui.h"
#include "services/CrossPromotionAds.h"
#include "services/ShowCrossPromoGames.h"

namespace fs = std::filesystem;

namespace {

eng::GameObject* promoButton(eng::GameObject* parent) {
  auto* b = eng::GameObject::create("PromoButton", parent);
  b->addComponent<eng::RectTransform>()->sizeDelta = {200.f, 240.f};
  b->addComponent<eng::Image>();
  b->addComponent<eng::Button>();
  eng::GameObject::create("Icon", b)->addComponent<eng::Image>();
  eng::GameObject::create("Name", b)->addComponent<eng::Text>();
  return b;
}

struct Scene {
  eng::GameObject* panel = nullptr;
  eng::GameObject* content = nullptr;
  std::string list;
};

// Once per process: a data directory with a cached bundle, the service and a closed panel.
Scene& scene() {
  static Scene s = [] {
    Scene n;
    eng::Log::setLevel(eng::LogLevel::Error);
    eng::Platform::setOpenUrlEnabled(false);
    const fs::path dir = fs::temp_directory_path() / ("sharkhunt-fuzz-promo-" + std::to_string(::getpid()));
    fs::create_directories(dir / "Resources");
    eng::Platform::setPersistentDataPath(dir.string());
    fs::copy_file(
        fs::path(SH_SOURCE_DIR) / "fuzz/seeds/fuzz_bundle/two-icons.bundle",
        dir / "Resources" / (std::string(CrossPromotionAds::bundleFile) + eng::AssetBundle::extension),
        fs::copy_options::overwrite_existing);
    n.list = (dir / "Resources" / "crosspromotion.json").string();
    std::ofstream(n.list) << R"({"Version": 1, "PackagesURL": []})";
    eng::Engine::reset();
    eng::GameObject::create("CrossPromotionAds")->addComponent<CrossPromotionAds>();
    auto* canvas = eng::GameObject::create("PromoCanvas");
    canvas->addComponent<eng::Canvas>();
    n.panel = eng::GameObject::create("PromoPanel", canvas, false);
    n.panel->addComponent<eng::RectTransform>()->stretch();
    n.content = eng::GameObject::create("Content", n.panel);
    n.content->addComponent<eng::RectTransform>()->place({0.5f, 0.5f}, {0.f, 0.f}, {1000.f, 560.f});
    auto* show = n.panel->addComponent<ShowCrossPromoGames>();
    show->PrototypeButton = promoButton;
    show->PrototypeContent = n.content;
    // The world goes before the engine's own statics do (the game resets it before exit too).
    std::atexit([] { eng::Engine::reset(); });
    return n;
  }();
  return s;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  Scene& s = scene();
  std::ofstream(s.list, std::ios::binary | std::ios::trunc)
      .write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
  s.panel->setActive(true);
  // The cached icons decode on a worker thread the first time; then the list shows at once.
  for (int i = 0; i < 500 && CrossPromotionAds::instance->downloading(); ++i) {
    eng::Engine::frame();
    ::usleep(200);
  }
  eng::Engine::frame();
  if (CrossPromotionAds::instance->buttonCount < 0 ||
      static_cast<std::size_t>(CrossPromotionAds::instance->buttonCount) > size)
    std::abort();
  if (!eng::Platform::lastOpenedUrl().empty()) std::abort();
  s.panel->setActive(false);
  eng::Engine::frame();
  return 0;
}
