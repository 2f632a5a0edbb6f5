/*
 * Delivers rewarded-video events to subscribers and, on the desktop, simulates loading and showing
 * an ad with a small state machine. loadAd and show only start a phase; AdPlayer, a component on
 * an object that outlives scenes, calls tick each frame to advance the timer and raise the later
 * events. Service and player point at each other, so whichever is torn down first clears the
 * other's link. MobileAds keeps the shared service and the set-up record in one process-wide
 * state, which reset returns to its start.
 */
#include "engine/services/ads.h"

#include <algorithm>

#include "engine/input.h"
#include "engine/log.h"
#include "engine/platform.h"
#include "engine/scene.h"
#include "engine/services/ads_video.h"
#include "engine/settings.h"
#include "engine/time.h"

namespace eng {

// --- events -------------------------------------------------------------------------

int RewardedVideoService::subscribe(RewardedVideoEvents events) {
  // Ids start at 1 and rise with each call, so an unsubscribed id is not handed to a later
  // subscriber. raise depends on this when it looks each id up again.
  subscribers_.emplace_back(nextId_, std::move(events));
  return nextId_++;
}

void RewardedVideoService::unsubscribe(int id) {
  std::erase_if(subscribers_, [id](const auto& s) { return s.first == id; });
}

// A handler may subscribe or unsubscribe while an event is raised: the event goes to the
// subscribers of the moment it was raised that are still subscribed.
template <class F>
void RewardedVideoService::raise(const char* name, F&& call) {
  Log::debug(std::string("ads: rewarded video ") + name);
  // Walks a snapshot of ids because a handler may grow or shrink the vector, which would break
  // iterators into it. With subscribers 1, 2 and 3, if 1 removes 2 and adds 4, then 3 still hears
  // this event, 2 is skipped and 4 waits for the next one.
  std::vector<int> ids;
  ids.reserve(subscribers_.size());
  for (const auto& s : subscribers_) ids.push_back(s.first);
  for (int id : ids) {
    auto it =
        std::find_if(subscribers_.begin(), subscribers_.end(), [id](const auto& s) { return s.first == id; });
    if (it == subscribers_.end()) continue;
    RewardedVideoEvents copy = it->second;  // the handler may unsubscribe itself
    try {
      call(copy);
    } catch (const std::exception& e) {
      Log::error(std::string("ads: a ") + name + " handler failed: " + e.what());
    }
  }
}

void RewardedVideoService::raiseLoaded() {
  raise("loaded", [](RewardedVideoEvents& e) {
    if (e.loaded) e.loaded();
  });
}
void RewardedVideoService::raiseFailedToLoad(const std::string& message) {
  raise("failed to load", [&](RewardedVideoEvents& e) {
    if (e.failedToLoad) e.failedToLoad(message);
  });
}
void RewardedVideoService::raiseOpening() {
  raise("opening", [](RewardedVideoEvents& e) {
    if (e.opening) e.opening();
  });
}
void RewardedVideoService::raiseStarted() {
  raise("started", [](RewardedVideoEvents& e) {
    if (e.started) e.started();
  });
}
void RewardedVideoService::raiseRewarded(const AdReward& reward) {
  raise("rewarded", [&](RewardedVideoEvents& e) {
    if (e.rewarded) e.rewarded(reward);
  });
}
void RewardedVideoService::raiseClosed() {
  raise("closed", [](RewardedVideoEvents& e) {
    if (e.closed) e.closed();
  });
}
void RewardedVideoService::raiseLeftApplication() {
  raise("left the application", [](RewardedVideoEvents& e) {
    if (e.leftApplication) e.leftApplication();
  });
}

// --- the desktop stand-in -------------------------------------------------------------

namespace {

class DesktopRewardedVideo;

// Drives the stand-in each frame (real time) and owns the full-screen video. Lives on an
// object that survives scene loads; made when the stand-in first needs it.
class AdPlayer final : public Component {
  ENG_COMPONENT(AdPlayer)
 public:
  DesktopRewardedVideo* owner = nullptr;
  HousePromotion video;
  void update() override;
  void onDestroy() override;
};

class DesktopRewardedVideo final : public RewardedVideoService {
 public:
  ~DesktopRewardedVideo() override {
    // owner is cleared before the object is destroyed, so that AdPlayer::onDestroy does not call
    // abandon on a service already in its destructor.
    if (AdPlayer* p = player_.get()) {
      p->owner = nullptr;
      World::get().destroy(p->gameObject());
    }
  }

  bool isLoaded() const override { return state_ == State::Loaded; }
  bool showing() const override { return state_ == State::Showing || state_ == State::Finished; }

  void loadAd(const AdRequest&, const std::string& adUnitId) override {
    if (state_ != State::Idle) {
      Log::debug("ads: a rewarded video is already loading, loaded or showing");
      return;
    }
    if (!MobileAds::initialized()) {
      Log::info("ads: set up on first use");
      MobileAds::initialize(MobileAds::configuredApplicationId());
    }
    // The outcome is decided now, from the settings of the moment of the request.
    const int fill = Settings::getInt("AdsFill", 0);
    if (Platform::reachability() == Reachability::NotReachable) {
      failure_ = "Network error";
    } else if (fill < 0) {
      failure_ = "No fill";
    } else if (failuresGiven_ < fill) {
      // With AdsFill at 2, a fresh service fails its first two online loads (0 < 2, 1 < 2) and
      // fills the third. Offline loads take the first branch and do not use up the count.
      ++failuresGiven_;
      failure_ = "No fill";
    } else {
      // Empty means success to tick, so a message left from an earlier failed load must go.
      failure_.clear();
    }
    Log::info("ads: loading a rewarded video for unit " + adUnitId);
    state_ = State::Loading;
    timer_ = 0.f;
    // Without a player nothing calls tick, and the load would stay in Loading.
    ensurePlayer();
  }

  void show() override {
    if (state_ != State::Loaded) {
      Log::warn("ads: show asked with no rewarded video loaded");
      return;
    }
    AdPlayer* p = ensurePlayer();
    state_ = State::Showing;
    timer_ = 0.f;
    startedRaised_ = false;
    if (p) p->video.open();
    raiseOpening();
  }

  void tick(float dt, HousePromotion& video) {
    switch (state_) {
      case State::Loading:
        timer_ += dt;
        if (timer_ >= MobileAds::adLoadSeconds) {
          if (failure_.empty()) {
            // The state changes before each load event, so a loaded handler can call show()
            // directly and a failedToLoad handler can call loadAd() again without being turned
            // away.
            state_ = State::Loaded;
            raiseLoaded();
          } else {
            state_ = State::Idle;
            raiseFailedToLoad(failure_);
          }
        }
        break;
      case State::Showing:
        if (!startedRaised_) {
          startedRaised_ = true;
          raiseStarted();
        }
        timer_ += dt;
        video.play(timer_);
        // Tested before the end of the video: a back key in the very frame that reaches
        // videoSeconds closes without a reward.
        if (Input::backKeyDown()) {
          close();
        } else if (timer_ >= MobileAds::videoSeconds) {
          state_ = State::Finished;
          video.play(timer_);
          raiseRewarded(AdReward{"Reward", 1});
        }
        break;
      case State::Finished:
        // The end card closes itself after a moment: the game has resumed behind it.
        timer_ += dt;
        // timer_ runs on from the video rather than restarting, so the card closes about 5 + 2 = 7
        // seconds after show.
        if (Input::backKeyDown() || timer_ >= MobileAds::videoSeconds + MobileAds::endCardSeconds) close();
        break;
      default:
        break;
    }
  }

  // The close control and the back key.
  void close() {
    // Both the close button and tick lead here; the guard lets closed be raised at most once per
    // show, whichever arrives first.
    if (!showing()) return;
    state_ = State::Idle;
    if (AdPlayer* p = player_.get()) p->video.close();
    raiseClosed();
  }

  // Called by AdPlayer::onDestroy. Forgetting the player makes the next loadAd build a new one;
  // failure_ and timer_ can stay, since loadAd sets them again.
  void abandon() {
    player_.reset();
    state_ = State::Idle;
  }

 private:
  enum class State { Idle, Loading, Loaded, Showing, Finished };

  AdPlayer* ensurePlayer() {
    if (AdPlayer* p = player_.get()) return p;
    GameObject* o = GameObject::create("RewardedVideoAd");
    World::get().dontDestroyOnLoad(o);
    auto* p = o->addComponent<AdPlayer>();
    p->owner = this;
    p->video.build(o, [this] { close(); });
    player_ = p;
    return p;
  }

  State state_ = State::Idle;
  float timer_ = 0.f;
  std::string failure_;
  int failuresGiven_ = 0;
  bool startedRaised_ = false;
  Ref<AdPlayer> player_;
};

void AdPlayer::update() {
  // Unscaled time keeps the ad running when the game sets its time scale to zero.
  if (owner) owner->tick(Time::unscaledDeltaTime(), video);
}

void AdPlayer::onDestroy() {
  // Removed with the world (engine reset): whatever was loading or showing is dropped
  // without events, since their listeners go with the same world.
  if (DesktopRewardedVideo* o = owner) {
    owner = nullptr;
    o->abandon();
  }
}

struct AdsState {
  std::unique_ptr<RewardedVideoService> rewarded;
  bool initialized = false;
  int initializeCount = 0;
  std::string applicationId;
};

// Never destroyed: the service's teardown touches the world, which static destruction may
// already have taken down.
AdsState& state() {
  static AdsState* s = new AdsState;
  return *s;
}

}  // namespace

ENG_DEFINE_COMPONENT(AdPlayer) {}

// --- MobileAds ------------------------------------------------------------------------

bool MobileAds::initialize(const std::string& applicationId) {
  AdsState& s = state();
  if (s.initialized) {
    Log::info("ads: already set up in this run");
    return false;
  }
  s.initialized = true;
  ++s.initializeCount;
  s.applicationId = applicationId;
  Log::info("ads: set up for application " + applicationId);
  return true;
}

bool MobileAds::initialized() { return state().initialized; }
int MobileAds::initializeCount() { return state().initializeCount; }

RewardedVideoService& MobileAds::rewardedVideo() {
  AdsState& s = state();
  if (!s.rewarded) s.rewarded = std::make_unique<DesktopRewardedVideo>();
  // The reference ends with the service: setRewardedVideo and reset both destroy it, along with
  // its subscribers.
  return *s.rewarded;
}

RewardedVideoService* MobileAds::currentRewardedVideo() { return state().rewarded.get(); }

void MobileAds::setRewardedVideo(std::unique_ptr<RewardedVideoService> service) {
  // Passing null makes the next rewardedVideo() call create a desktop service again.
  state().rewarded = std::move(service);
}

std::string MobileAds::configuredApplicationId() {
  return Platform::configText("ads_app_id", Platform::productTag() + "-desktop-house-ads");
}

std::string MobileAds::configuredRewardedUnitId() {
  return Platform::configText("ads_rewarded_unit", Platform::productTag() + "-desktop-rewarded-video");
}

void MobileAds::reset() {
  AdsState& s = state();
  // Takes the player object down too, through the desktop service's destructor; clearing the rest
  // lets initialize return true again.
  s.rewarded.reset();
  s = AdsState{};
}

}  // namespace eng
