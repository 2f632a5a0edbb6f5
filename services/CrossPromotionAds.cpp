/*
 * Turns a panel's request into buttons by way of two cached files, the list and the icon bundle,
 * fetching what is absent. Show picks the route; the sequences then chain, the list fetch starting
 * a bundle fetch when the version has risen, and the bundle fetch starting a save. Routes with
 * something to draw meet in ShowCrossPromoGames, which builds from the list file and the decoded
 * bundle in memory. Background jobs hand their results back through shared objects, which a
 * sequence reads only after its wait.
 */
#include "services/CrossPromotionAds.h"

#include <charconv>
#include <filesystem>
#include <fstream>
#include <vector>

#include "data/Names.h"
#include "engine/atomic_file.h"
#include "engine/json.h"
#include "engine/log.h"
#include "engine/platform.h"
#include "engine/services/background.h"
#include "engine/services/bundle.h"
#include "engine/services/web.h"
#include "engine/settings.h"
#include "engine/ui.h"

ENG_DEFINE_COMPONENT(CrossPromotionAds) {
  b.order(CrossPromotionAds::startOrder);
  b.field("JsonVersion", &CrossPromotionAds::JsonVersion);
  b.field("isAllGamesInstalled", &CrossPromotionAds::isAllGamesInstalled);
  b.field("isPaused", &CrossPromotionAds::isPaused);
  b.field("buttonCount", &CrossPromotionAds::buttonCount);
  b.op("ShowCrossPromoGames", &CrossPromotionAds::ShowCrossPromoGames);
  b.op("ShowGamesIfFilesExistAtPath", &CrossPromotionAds::ShowGamesIfFilesExistAtPath);
  b.op("OnClick", &CrossPromotionAds::OnClick);
  b.op("DestroyAll", &CrossPromotionAds::DestroyAll);
  b.instance(&CrossPromotionAds::instance);
}

namespace {

namespace fs = std::filesystem;

constexpr int kListMaxKB = 64, kBundleMaxKB = 4096, kTimeoutSeconds = 15;

// A positive integer setting, or its default (with a log line when the stored one is not).
int positiveSetting(const char* key, int fallback) {
  const int v = eng::Settings::getInt(key, fallback);
  if (v > 0) return v;
  eng::Log::warn(std::string("CrossPromotionAds: ") + key + " must be above 0; using " +
                 std::to_string(fallback));
  return fallback;
}
std::size_t listMaxBytes() {
  // The setting is in KB and the limit in bytes: 64 gives 65536. The cast comes before the
  // multiplication, so a large setting is not multiplied as an int.
  return static_cast<std::size_t>(positiveSetting("PromoListMaxKB", kListMaxKB)) * 1024;
}
std::size_t bundleMaxBytes() {
  return static_cast<std::size_t>(positiveSetting("PromoBundleMaxKB", kBundleMaxKB)) * 1024;
}
double timeoutSeconds() { return positiveSetting("PromoTimeoutSeconds", kTimeoutSeconds); }

bool exists(const std::string& path) {
  // With the error_code overload a failed lookup gives false instead of throwing. A directory
  // counts as absent too.
  std::error_code ec;
  return fs::is_regular_file(path, ec);
}

// "Version" as a number or a string of decimal digits.
bool readVersion(const eng::Json& v, int& out) {
  if (v.is_number_integer()) {
    const long long n = v.get<long long>();
    // The range is tested before the cast, so narrowing to int keeps the value.
    if (n < 0 || n > INT32_MAX) return false;
    out = static_cast<int>(n);
    return true;
  }
  if (!v.is_string()) return false;
  const std::string& s = v.get_ref<const std::string&>();
  // Parsing stops at the first character that is no digit, so the end must be reached as well:
  // "12" passes, "12a" and " 12" fail. "-3" parses but falls to the last test, and a number too
  // large for an int sets ec.
  auto [ptr, ec] = std::from_chars(s.data(), s.data() + s.size(), out, 10);
  return !s.empty() && ec == std::errc() && ptr == s.data() + s.size() && out >= 0;
}

// A promotion list: an object with a readable "Version" and a "PackagesURL" array.
bool parseList(const std::string& text, eng::Json& list, int& version, std::string& why) {
  list = eng::parseJson(text);
  // The checks go from the outside in, because members may be looked up only once the value is
  // known to be an object. `why` gets a short phrase for the caller's log line.
  if (list.is_discarded() || !list.is_object()) {
    why = "not a JSON object";
    return false;
  }
  if (!list.contains("Version") || !readVersion(list["Version"], version)) {
    why = "no readable Version";
    return false;
  }
  if (!list.contains("PackagesURL") || !list["PackagesURL"].is_array()) {
    why = "no PackagesURL list";
    return false;
  }
  return true;
}

bool readFile(const std::string& path, std::size_t maxBytes, std::string& out, std::string& why) {
  // Opened at its end, so that tellg gives the size; the seek back to 0 is needed before reading.
  std::ifstream in(path, std::ios::binary | std::ios::ate);
  if (!in) {
    why = "cannot read " + path;
    return false;
  }
  const std::streamoff size = in.tellg();
  // Tested before the resize, so an oversized file never has memory set aside for it.
  if (size < 0 || static_cast<std::size_t>(size) > maxBytes) {
    why = path + " is larger than " + std::to_string(maxBytes) + " bytes";
    return false;
  }
  out.resize(static_cast<std::size_t>(size));
  in.seekg(0);
  if (!in.read(out.data(), size)) {
    why = "cannot read " + path;
    return false;
  }
  return true;
}

// Replaces `path` by `bytes` atomically; empty on success, else why not. Runs on the
// background thread.
std::string writeCacheFile(const std::string& path, const std::vector<uint8_t>& bytes) {
  std::string error;
  eng::AtomicFile::write(path, std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()),
                         error);
  return error;
}

// What a decoding job leaves for the sequence that waits on it: a bundle, or none and the reason.
struct DecodedBundle {
  std::shared_ptr<eng::AssetBundle> bundle;
  std::string error;
};

// Marks a download as under way for the life of the sequence that makes it, however it ends.
struct InFlight {
  // The object lives in the sequence's frame, so every co_return clears the flag just as running
  // off the end does. The flag is held by reference and must outlive the sequence.
  explicit InFlight(bool& flag) : flag_(flag) { flag_ = true; }
  ~InFlight() { flag_ = false; }
  InFlight(const InFlight&) = delete;
  bool& flag_;
};

std::string hostAddress() {
  // Trailing slashes are dropped because listPath starts with one, so the two join with a single
  // slash. An empty result means that no server is set.
  std::string host = eng::Platform::configText("promo_host", "");
  while (!host.empty() && host.back() == '/') host.pop_back();
  return host;
}

}  // namespace

// ---------------------------------------------------------------------------------------
// Life

void CrossPromotionAds::awake() {
  if (const std::string host = hostAddress(); !host.empty()) {
    androidJSONUrl = host + listPath;
    // Keeps the path up to and including its last slash, so the bundle is fetched from the
    // directory that holds the list.
    const std::string dir = std::string(listPath).substr(0, std::string(listPath).rfind('/') + 1);
    bundleURL = host + dir + bundleFile + eng::AssetBundle::extension;
  }
  const std::string resources = eng::Platform::persistentDataPath() + "/Resources/";
  jsonPath = resources + "crosspromotion.json";
  bundlePath = resources + bundleFile + eng::AssetBundle::extension;
  // The first one serves the run; a later copy stays in its scene unused.
  if (instance) return;
  instance = this;
  eng::World::get().dontDestroyOnLoad(gameObject());
}

bool CrossPromotionAds::InternetStatus() const {
  return eng::Platform::reachability() != eng::Reachability::NotReachable;
}

bool CrossPromotionAds::panelShown() const { return panel_ && panel_->activeInHierarchy(); }

// ---------------------------------------------------------------------------------------
// Asking for the promotion

void CrossPromotionAds::Show(eng::GameObject* RefObj, const eng::Template& RefButton,
                             eng::GameObject* RefContent, eng::GameObject* RefLoading) {
  // The panel and its parts are remembered because the buttons may be built well after this call,
  // when a download ends.
  panel_ = RefObj;
  PrototypeButton = RefButton;
  PrototypeContent = RefContent;
  PrototypeLoading = RefLoading;
  isAllGamesInstalled = false;
  // Without a network or an address only the cache can serve, so no download is started on this
  // route.
  if (!InternetStatus() || androidJSONUrl.empty()) {
    if (androidJSONUrl.empty())
      eng::Log::info("CrossPromotionAds: no promotion server is set (promo_host); showing the cache");
    ShowGamesIfFilesExistAtPath();
    return;
  }
  // With no list on disk there is nothing to draw yet. The fetched list's version then decides
  // whether the bundle is fetched too.
  if (!exists(jsonPath)) {
    if (!listInFlight_) startSequence(GetJSONFile());
    return;
  }
  if (exists(bundlePath) || bundle) {
    ShowCrossPromoGames();
    // The cached list shows at once; once a run the list is fetched again, so that a raised
    // version brings the new bundle.
    if (!listInFlight_ && !listFresh_) startSequence(GetJSONFile());
    return;
  }
  // Here a list is cached but there is no bundle on disk or in memory, as when a run ended between
  // the two downloads. The version comes from the file, so that the bundle is recorded under it.
  std::string text, why;
  eng::Json list;
  if (!readFile(jsonPath, listMaxBytes(), text, why) || !parseList(text, list, JsonVersion, why)) {
    eng::Log::warn("CrossPromotionAds: the cached list is unusable (" + why + "); fetching it again");
    if (!listInFlight_) startSequence(GetJSONFile());
    return;
  }
  if (!bundleInFlight_) startSequence(GetAssetBundle(JsonVersion));
}

void CrossPromotionAds::ShowGamesIfFilesExistAtPath() {
  // Failed downloads end here, and the panel may have been closed in the meantime; then nothing is
  // touched.
  if (!panelShown()) return;
  if (!exists(jsonPath)) {
    // Without a list no button can be built, so the loading object is shown instead.
    if (PrototypeLoading) PrototypeLoading->setActive(true);
    return;
  }
  if (bundle || exists(bundlePath)) ShowCrossPromoGames();
}

// ---------------------------------------------------------------------------------------
// Downloads

eng::Sequence CrossPromotionAds::GetJSONFile() {
  const InFlight busy(listInFlight_);
  auto request = eng::WebRequest::get(androidJSONUrl, listMaxBytes(), timeoutSeconds());
  co_await eng::WebRequest::wait(request);
  const eng::WebResult& got = request->result();
  if (!got.ok()) {
    eng::Log::warn("CrossPromotionAds: the list download failed: " + got.error);
    ShowGamesIfFilesExistAtPath();
    co_return;
  }
  eng::Json list;
  int version = 0;
  std::string why;
  // Parsed before anything is stored, so an unusable reply leaves both JsonVersion and the cached
  // file as they were.
  if (!parseList(got.text(), list, version, why)) {
    eng::Log::warn("CrossPromotionAds: the downloaded list is unusable (" + why + "); the cache stays");
    ShowGamesIfFilesExistAtPath();
    co_return;
  }
  JsonVersion = version;
  // The job gets this shared string and its own copies of the path and the bytes, so the
  // background thread touches no member of the component.
  auto failure = std::make_shared<std::string>();
  auto job = eng::BackgroundJob::run(
      [path = jsonPath, bytes = got.bytes, failure] { *failure = writeCacheFile(path, bytes); });
  co_await eng::BackgroundJob::wait(job);
  // Leaving here keeps listFresh_ false, so a later Show that finds the cache fetches the list
  // once more.
  if (!failure->empty()) {
    eng::Log::error("IOException while Json Write: " + *failure);
    co_return;
  }
  listFresh_ = true;
  // The setting is the version SaveAssetBundle last recorded, or 0. With 3 on the device, a list
  // of version 4 fetches the bundle, while version 3 only redraws from what is there.
  if (eng::Settings::getInt(keys::jsonVersionOnDevice, 0) < JsonVersion) {
    // The old bundle stays until the new one has been written in its place.
    if (!bundleInFlight_) startSequence(GetAssetBundle(JsonVersion));
  } else if (exists(bundlePath) || bundle) {
    ShowCrossPromoGames();
  }
}

// Brings the bundle into memory for the panel. The cache file and the version setting are left to
// SaveAssetBundle, which is started only after a bundle has decoded.
eng::Sequence CrossPromotionAds::GetAssetBundle(int version) {
  const InFlight busy(bundleInFlight_);
  auto request = eng::WebRequest::get(bundleURL, bundleMaxBytes(), timeoutSeconds());
  co_await eng::WebRequest::wait(request);
  if (!request->result().ok()) {
    eng::Log::warn("CrossPromotionAds: the bundle download failed: " + request->result().error);
    ShowGamesIfFilesExistAtPath();
    co_return;
  }
  auto decoded = std::make_shared<DecodedBundle>();
  auto job = eng::BackgroundJob::run([bytes = request->result().bytes, decoded] {
    decoded->bundle = eng::AssetBundle::fromBytes(bytes, decoded->error);
  });
  co_await eng::BackgroundJob::wait(job);
  if (!decoded->bundle) {
    eng::Log::warn("CrossPromotionAds: the downloaded bundle is unusable (" + decoded->error +
                   "); the cache stays");
    ShowGamesIfFilesExistAtPath();
    co_return;
  }
  // A bundle of a higher version replaces one loaded earlier in the run.
  if (!bundle || bundleVersion_ < version) {
    bundle = decoded->bundle;
    bundleVersion_ = version;
    if (panelShown()) ShowCrossPromoGames();
  }
  startSequence(SaveAssetBundle(version));
}

// Downloads the bundle for the cache file. The version is recorded last, so after a failed
// download, decode or write the setting still has its old value and a newer list asks for the
// bundle again.
eng::Sequence CrossPromotionAds::SaveAssetBundle(int version) {
  const InFlight busy(saveInFlight_);
  auto request = eng::WebRequest::get(bundleURL, bundleMaxBytes(), timeoutSeconds());
  co_await eng::WebRequest::wait(request);
  if (!request->result().ok()) {
    eng::Log::warn("CrossPromotionAds: the bundle download for the cache failed: " + request->result().error);
    co_return;
  }
  struct Outcome {
    std::string unusable, ioFailure;
  };
  auto outcome = std::make_shared<Outcome>();
  auto job = eng::BackgroundJob::run([path = bundlePath, bytes = request->result().bytes, outcome] {
    // The bytes must decode as a bundle before they may replace the file; the decoded result
    // itself is dropped.
    if (!eng::AssetBundle::fromBytes(bytes, outcome->unusable)) return;
    outcome->ioFailure = writeCacheFile(path, bytes);
  });
  co_await eng::BackgroundJob::wait(job);
  if (!outcome->unusable.empty()) {
    eng::Log::warn("CrossPromotionAds: the downloaded bundle is unusable (" + outcome->unusable +
                   "); the cache stays");
    co_return;
  }
  if (!outcome->ioFailure.empty()) {
    eng::Log::error("IOException while AssetBundle Write: " + outcome->ioFailure);
    co_return;
  }
  // The file that failed to load earlier has now been replaced, so ShowCrossPromoGames may try the
  // cache again.
  cachedBundleUnusable_ = false;
  eng::Settings::setInt(keys::jsonVersionOnDevice, version);
}

// ---------------------------------------------------------------------------------------
// The buttons

void CrossPromotionAds::DestroyAll() {
  std::vector<eng::GameObject*> old;
  // Buttons are found by tag, not from a list kept here, so one without tags::prototype would stay
  // on the panel.
  eng::World::get().findAllWithTag(tags::prototype, old);
  for (eng::GameObject* o : old) eng::World::get().destroy(o);
}

eng::Sequence CrossPromotionAds::LoadCachedBundle() {
  const InFlight busy(cacheLoadInFlight_);
  auto decoded = std::make_shared<DecodedBundle>();
  auto job = eng::BackgroundJob::run(
      [path = bundlePath, decoded] { decoded->bundle = eng::AssetBundle::fromFile(path, decoded->error); });
  co_await eng::BackgroundJob::wait(job);
  if (!bundle) {  // a download may have brought one meanwhile
    if (decoded->bundle) {
      bundle = decoded->bundle;
      // The cached bundle counts as -1 and versions read from a list are at least 0, so any
      // downloaded bundle replaces it.
      bundleVersion_ = -1;
    } else {
      // Keeps the call below from starting this load again; without it a bad file would be read
      // over and over.
      cachedBundleUnusable_ = true;
      eng::Log::warn("CrossPromotionAds: the cached bundle is unusable (" + decoded->error + ")");
    }
  }
  ShowCrossPromoGames();
}

void CrossPromotionAds::ShowCrossPromoGames() {
  if (!panelShown()) return;
  // Both files are there but nothing is decoded yet, so the work passes to LoadCachedBundle, which
  // calls back here. Returning before DestroyAll leaves the earlier buttons in place until then.
  if (exists(jsonPath) && exists(bundlePath) && !bundle && !cachedBundleUnusable_) {
    // The cached icons decode on the background thread; the buttons follow.
    if (!cacheLoadInFlight_) startSequence(LoadCachedBundle());
    return;
  }
  if (PrototypeLoading) PrototypeLoading->setActive(false);
  // Cleared before the list is read, so an unusable list leaves an empty panel and a count of 0,
  // not stale buttons.
  DestroyAll();
  buttonCount = 0;
  if (!exists(jsonPath)) {
    eng::Log::warn("Show Game Error AsssetBundle Not Exist: ");
    return;
  }
  std::string text, why;
  eng::Json list;
  int version = 0;
  if (!readFile(jsonPath, listMaxBytes(), text, why) || !parseList(text, list, version, why)) {
    eng::Log::warn("CrossPromotionAds: the cached list is unusable (" + why + ")");
    return;
  }
  const eng::Json& urls = list["PackagesURL"];
  // Stands in for a missing or malformed name array: the buttons are still built, with blank
  // labels.
  const eng::Json empty = eng::Json::array();
  const eng::Json& names =
      list.contains("PackagesNAME") && list["PackagesNAME"].is_array() ? list["PackagesNAME"] : empty;
  eng::Log::info("games count:  " + std::to_string(urls.size()));
  if (!PrototypeButton || !PrototypeContent) {
    eng::Log::warn("CrossPromotionAds: the panel has no button template or container");
    return;
  }
  for (std::size_t i = 0; i < urls.size(); ++i) {
    const eng::Json& entry = urls[i];
    // A bad entry is skipped on its own, so the rest of the list still gets its buttons.
    if (!entry.is_object() || !entry.contains("name") || !entry["name"].is_string()) {
      eng::Log::warn("CrossPromotionAds: entry " + std::to_string(i) + " has no package name; skipped");
      continue;
    }
    const std::string p = entry["name"].get<std::string>();
    if (!eng::Platform::isPackageIdentifier(p)) {
      eng::Log::warn("CrossPromotionAds: entry " + std::to_string(i) +
                     " is not a package identifier; skipped");
      continue;
    }
    std::vector<std::string> parts;
    for (std::size_t start = 0;;) {
      const std::size_t dot = p.find('.', start);
      // For the last part `dot` is npos, and substr cuts the oversized length at the end of the
      // string.
      parts.push_back(p.substr(start, dot - start));
      if (dot == std::string::npos) break;
      start = dot + 1;
    }
    // The third part names the icon: "com.maker.game" and "com.maker.game.lite" both look up
    // "game". With fewer than three parts, or no such icon, there is no button.
    if (parts.size() < 3 || !bundle || !bundle->contains(parts[2])) continue;

    isAllGamesInstalled = true;
    eng::GameObject* button = eng::World::get().instantiate(PrototypeButton, PrototypeContent.get());
    const auto& kids = button->children();
    // Children are taken by position. A template with fewer than two still gives a working button,
    // with its contents left as they are.
    if (kids.size() >= 2) {
      if (auto* icon = kids[0]->getComponent<eng::Image>()) icon->sprite = bundle->sprite(parts[2]);
      if (auto* label = kids[1]->getComponent<eng::Text>()) {
        // Names pair with URLs by their index in the list, not by the button count, so a skipped
        // entry does not shift the labels after it.
        const bool named = i < names.size() && names[i].is_object() && names[i].contains("name") &&
                           names[i]["name"].is_string();
        label->text = named ? names[i]["name"].get<std::string>() : std::string();
      }
    }
    button->transform().localScale = glm::vec3(1.f);
    // Placed by the number of buttons built so far, so skipped entries leave no gaps.
    layOut(button, buttonCount);
    if (auto* b = button->getComponent<eng::Button>())
      b->addListener([p] {
        // The tap finds the service through `instance`, so the listener holds only its own copy of
        // the package name.
        if (CrossPromotionAds* c = CrossPromotionAds::instance.get()) c->OnClick(p);
      });
    ++buttonCount;
  }
}

// Buttons fill the container in rows, left to right, each row centred.
void CrossPromotionAds::layOut(eng::GameObject* button, int index) const {
  auto* rt = button->getComponent<eng::RectTransform>();
  auto* content = PrototypeContent ? PrototypeContent->getComponent<eng::RectTransform>() : nullptr;
  if (!rt || !content) return;
  constexpr float gap = 24.f;
  const glm::vec2 cell = rt->sizeDelta;
  const float width = content->rect().width;
  // One gap is added to the width because the last column needs none after it. Width 600 and cells
  // of 120 give 624 / 144, so 4 columns. At least 1 is kept, since the index is divided by it.
  const int columns = std::max(1, static_cast<int>((width + gap) / (cell.x + gap)));
  const int row = index / columns, column = index % columns;
  // The width of a full row: 4 * 120 + 3 * 24 = 552, which leaves 24 on each side of 600. A
  // shorter last row starts at that same left edge.
  const float used = columns * cell.x + (columns - 1) * gap;
  // Rows go down towards negative y: with cells 100 high, row 0 is at -24 and row 1 at -148.
  rt->place({0.f, 1.f}, {(width - used) * 0.5f + column * (cell.x + gap), -gap - row * (cell.y + gap)}, cell);
}

void CrossPromotionAds::OnClick(std::string pckgName) {
  // Checked here as well as in the button loop, because "OnClick" is also bound as an operation
  // and its argument need not come from a button.
  if (!eng::Platform::isPackageIdentifier(pckgName)) {
    eng::Log::warn(
        "CrossPromotionAds: not opening a store page for something that is not a package identifier");
    return;
  }
  eng::Platform::openUrl("market://details?id=" + pckgName);
}
