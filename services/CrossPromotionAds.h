#pragma once
// The cross-promotion service: one instance for the whole run. It downloads the list of the
// maker's other games (JSON) and the bundle of their icons, caches both under the data
// directory's "Resources/", and builds one button per listed game whose icon is in the bundle
// on the panel that asks (see ShowCrossPromoGames); a tap opens the game's store page. It also
// keeps the application's focus state, which the rewarded-video service reads before it
// shows a video.
//
// Downloads run off the main thread and are awaited in timed sequences; decoding a bundle
// (downloaded or cached) and writing the cache run on the background thread, so no frame
// waits for them. The list is
// fetched when the panel first opens in a run (the cached copy, if any, shows at once), and
// the bundle only when the list's "Version" is above "JsonVersionOnDevice". Every cache file
// is replaced atomically and only by a download that reads back as a list or a bundle: a
// broken download never replaces a good cache.
//
// Settings: the server's address is the text setting "promo_host" (platform.cfg; without one
// nothing is downloaded and the panel shows what the cache holds); the integer
// settings "PromoListMaxKB" (default 64), "PromoBundleMaxKB" (4096) and "PromoTimeoutSeconds"
// (15) bound each download.
#include <memory>
#include <string>

#include "engine/scene.h"
#include "engine/sequence.h"

namespace eng {
class AssetBundle;
}

class CrossPromotionAds : public eng::Component {
  ENG_COMPONENT(CrossPromotionAds)

 public:
  static inline eng::Ref<CrossPromotionAds> instance;
  // Before the panels, so an active panel finds the service when it first shows.
  static constexpr int startOrder = -200;
  static constexpr const char* listPath =
      "/games/android/crosspromotion/newcrosspromotion/gamespromotion.JSON";
  static constexpr const char* bundleFile = "crosspromotionbundle";

  std::string androidJSONUrl, bundleURL;  // from the host setting
  std::string jsonPath, bundlePath;       // the cache files
  eng::Template PrototypeButton;          // child 0 an image, child 1 a text
  eng::Ref<eng::GameObject> PrototypeContent, PrototypeLoading;
  std::shared_ptr<eng::AssetBundle> bundle;
  int JsonVersion = 0;
  bool isAllGamesInstalled = false;  // at least one button was built for the last request
  bool isPaused = false;             // the application is paused or has lost focus

  void awake() override;
  void onApplicationPause(bool paused) override { isPaused = paused; }
  void onApplicationFocus(bool focused) override { isPaused = !focused; }

  void Show(eng::GameObject* RefObj, const eng::Template& RefButton, eng::GameObject* RefContent,
            eng::GameObject* RefLoading);
  eng::Sequence GetJSONFile();
  eng::Sequence GetAssetBundle(int version);
  eng::Sequence SaveAssetBundle(int version);
  void ShowCrossPromoGames();
  void ShowGamesIfFilesExistAtPath();
  void OnClick(std::string pckgName);
  void DestroyAll();
  bool InternetStatus() const;

  // Buttons built by the last ShowCrossPromoGames (tests and the state snapshot).
  int buttonCount = 0;
  // A download, a cache write or a cache read is under way.
  bool downloading() const { return listInFlight_ || bundleInFlight_ || saveInFlight_ || cacheLoadInFlight_; }

 private:
  bool panelShown() const;
  eng::Sequence LoadCachedBundle();
  void layOut(eng::GameObject* button, int index) const;
  eng::Ref<eng::GameObject> panel_;  // the panel that asked
  int bundleVersion_ = -1;           // the version `bundle` was downloaded as; -1 from the cache
  bool listInFlight_ = false;        // a list download is under way
  bool listFresh_ = false;           // the list was fetched and cached in this run
  bool bundleInFlight_ = false;      // a bundle download for display is under way
  bool saveInFlight_ = false;        // a bundle download for the cache is under way
  bool cacheLoadInFlight_ = false;   // the cached bundle is being read
  bool cachedBundleUnusable_ = false;
};
