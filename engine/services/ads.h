#pragma once
// The mobile ads SDK as the game sees it: rewarded videos only. One shared rewarded-video
// service per process (MobileAds::rewardedVideo()); the game asks whether a video is loaded,
// loads one for an ad unit, and shows it; the service answers with events, always on the
// engine's main thread (a phone port posts the SDK's callbacks there).
//
// Event order, as a phone SDK raises them: a load ends in `loaded` or `failedToLoad`; a show
// raises `opening`, then `started`; a video watched to the end raises `rewarded` and, when the
// player closes it, `closed`; a video closed early raises `closed` alone. `leftApplication`
// comes when the player follows the ad out of the game (the desktop stand-in never leaves).
//
// The desktop stand-in plays the game's house video (HousePromotion) full screen: about
// five seconds with a countdown, a progress bar and a close control (the back key closes it
// too); a video watched to the end shows its end card for two seconds and closes. Its behaviour comes from
// settings-store keys, read at each load:
//   "AdsFill"   0 (default) every load fills; N > 0 the next N loads fail with "No fill"
//               first; -1 no load ever fills.
// and the platform's network reachability (the key "NetworkOff" = 1 forces it off): an
// offline load fails with "Network error". A load takes adLoadSeconds of real time.
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/object.h"

namespace eng {

class GameObject;

// A request for an ad; the game sends the default one.
struct AdRequest {
  std::vector<std::string> keywords;
  static AdRequest defaultRequest() { return {}; }
};

struct AdReward {
  std::string type;
  double amount = 0;
};

// What a subscriber hears; any member may be empty.
struct RewardedVideoEvents {
  std::function<void()> loaded;
  std::function<void(const std::string& message)> failedToLoad;
  std::function<void()> opening;
  std::function<void()> started;
  std::function<void(const AdReward& reward)> rewarded;
  std::function<void()> closed;
  std::function<void()> leftApplication;
};

class RewardedVideoService {
 public:
  virtual ~RewardedVideoService() = default;

  virtual bool isLoaded() const = 0;
  // Starts loading a video for the ad unit; a load already under way, or a video already
  // loaded or showing, makes this a no-op.
  virtual void loadAd(const AdRequest& request, const std::string& adUnitId) = 0;
  // Shows the loaded video; without one, logs and does nothing.
  virtual void show() = 0;
  virtual bool showing() const = 0;

  // Subscribers, in subscription order. The id removes them again.
  int subscribe(RewardedVideoEvents events);
  void unsubscribe(int id);

 protected:
  void raiseLoaded();
  void raiseFailedToLoad(const std::string& message);
  void raiseOpening();
  void raiseStarted();
  void raiseRewarded(const AdReward& reward);
  void raiseClosed();
  void raiseLeftApplication();

 private:
  template <class F>
  void raise(const char* name, F&& call);
  std::vector<std::pair<int, RewardedVideoEvents>> subscribers_;
  int nextId_ = 1;
};

class MobileAds {
 public:
  // Seconds a desktop load takes, and the length of the desktop video.
  static constexpr float adLoadSeconds = 1.f;
  static constexpr float videoSeconds = 5.f;
  static constexpr float endCardSeconds = 2.f;  // a watched video closes itself after this

  // The SDK's one-time set-up with the application's identifier (the start-up flow calls it
  // with the configured "ads_app_id"). True at the first call of a run; a later call is
  // logged and changes nothing. Loading before it works: the SDK sets itself up on first use.
  static bool initialize(const std::string& applicationId);
  static bool initialized();
  static int initializeCount();  // calls that set the SDK up in this run (0 or 1)

  // The shared rewarded-video service: the desktop stand-in unless a test put another in.
  static RewardedVideoService& rewardedVideo();
  static void setRewardedVideo(std::unique_ptr<RewardedVideoService> service);
  // The shared service if one exists, without making one.
  static RewardedVideoService* currentRewardedVideo();

  // The configured identifiers (platform.cfg "ads_app_id" and "ads_rewarded_unit").
  static std::string configuredApplicationId();
  static std::string configuredRewardedUnitId();

  // A fresh SDK: not set up, the desktop stand-in with nothing loaded (engine reset).
  static void reset();
};

}  // namespace eng
