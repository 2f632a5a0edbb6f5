// Rewarded videos: the desktop ads stand-in (events in a phone SDK's order, fill and network
// settings, the full-screen video) and the rewarded-video service on the real gameplay scene
// (continues paid through the video, early closes, pause, load retries, telling the player).
#include <memory>
#include <string>
#include <vector>

#include "engine/services/ads.h"
#include "engine/services/android.h"
#include "menu/RewardCoinsGems.h"
#include "services/CrossPromotionAds.h"
#include "services/GameNotice.h"
#include "services/RewardVideoAds.h"
#include "tests/play_support.h"

namespace {

using playtest::PlayScene;

constexpr int kFps = 60;
// Two spare frames cover the truncation and the frame on which the event itself fires; 2 s gives
// 122 frames.
int framesFor(float seconds) { return static_cast<int>(seconds * kFps) + 2; }

bool videoOnScreen() {
  // The screen object may not exist before a video has been shown, so null counts as not on
  // screen.
  eng::GameObject* s = eng::World::get().find("RewardedVideoAd/Screen");
  return s && s->activeInHierarchy();
}

// Every event of the shared service, as text, in order.
struct EventLog {
  std::vector<std::string> events;
  int id = 0;
  // The handlers capture this, so a log must stay where it was built and unsubscribe before it
  // goes away.
  EventLog() {
    eng::RewardedVideoEvents on;
    on.loaded = [this] { events.push_back("loaded"); };
    on.failedToLoad = [this](const std::string& m) { events.push_back("failed: " + m); };
    on.opening = [this] { events.push_back("opening"); };
    on.started = [this] { events.push_back("started"); };
    on.rewarded = [this](const eng::AdReward&) { events.push_back("rewarded"); };
    on.closed = [this] { events.push_back("closed"); };
    on.leftApplication = [this] { events.push_back("left"); };
    id = eng::MobileAds::rewardedVideo().subscribe(std::move(on));
  }
  ~EventLog() {
    // The service can be gone before the log is, so the current one is asked for and a null skips
    // the call.
    if (auto* s = eng::MobileAds::currentRewardedVideo()) s->unsubscribe(id);
  }
};

// A service the test drives by hand: it counts loads and shows and raises what it is told.
class ScriptedVideo final : public eng::RewardedVideoService {
 public:
  // Set by the test: loadAd() only counts, so a request stays open until the test sets this and
  // calls raiseLoaded().
  bool loaded = false;
  int loads = 0, shows = 0;
  bool isLoaded() const override { return loaded; }
  void loadAd(const eng::AdRequest&, const std::string&) override { ++loads; }
  void show() override {
    // Uses the video up as the desktop service does, but raises no reward or close; the test
    // raises those itself.
    ++shows;
    loaded = false;
  }
  bool showing() const override { return false; }
  using RewardedVideoService::raiseClosed;
  using RewardedVideoService::raiseFailedToLoad;
  using RewardedVideoService::raiseLoaded;
  using RewardedVideoService::raiseRewarded;
};

class VideoScene : public PlayScene {
 protected:
  // Plays with the desktop stand-in; its first video has loaded when this returns.
  void playWithVideoLoaded() {
    startPlaying();
    // The scene asks for its first video when it starts, so waiting one load time is enough and no
    // loadAd() call is needed here.
    frames(framesFor(eng::MobileAds::adLoadSeconds));
    ASSERT_TRUE(eng::MobileAds::rewardedVideo().isLoaded());
  }
  // Plays with a scripted service instead.
  ScriptedVideo& playScripted() {
    auto v = std::make_unique<ScriptedVideo>();
    ScriptedVideo& ref = *v;
    // Must come before the scene starts, so that the scene's first load request and its event
    // handlers land on this service. Ownership moves to MobileAds; the returned reference holds
    // until the service is replaced.
    eng::MobileAds::setRewardedVideo(std::move(v));
    startPlaying();
    return ref;
  }
  // Dereferences the instance unchecked, so a scene with the service must have started first.
  static RewardVideoAds& ads() { return *RewardVideoAds::instance; }
};

// --- the desktop stand-in ----------------------------------------------------------------

enum class Then { Nothing, WatchAndClose, WatchToTheEndCard, CloseEarly, BackKeyEarly };

TEST_F(VideoScene, TheDesktopVideoRaisesItsEventsInAPhoneSdksOrder) {
  struct Case {
    const char* what;
    int fill;
    bool offline;
    int loads;
    Then then;
    std::vector<std::string> expected;
  };
  // The number after the offline flag is how often the test asks for a video. With a fill of 2 the
  // first two requests fail and the third loads, which takes three requests; -1 never fills and 0
  // fills at once.
  const Case cases[] = {
      {"watched to the end",
       0,
       false,
       1,
       Then::WatchAndClose,
       {"loaded", "opening", "started", "rewarded", "closed"}},
      {"end card closes itself",
       0,
       false,
       1,
       Then::WatchToTheEndCard,
       {"loaded", "opening", "started", "rewarded", "closed"}},
      {"closed early", 0, false, 1, Then::CloseEarly, {"loaded", "opening", "started", "closed"}},
      {"back key", 0, false, 1, Then::BackKeyEarly, {"loaded", "opening", "started", "closed"}},
      {"fails twice first", 2, false, 3, Then::Nothing, {"failed: No fill", "failed: No fill", "loaded"}},
      {"never fills", -1, false, 2, Then::Nothing, {"failed: No fill", "failed: No fill"}},
      {"offline", 0, true, 1, Then::Nothing, {"failed: Network error"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    eng::Engine::reset();
    eng::Settings::reset();
    eng::Settings::setInt("AdsFill", c.fill);
    eng::Settings::setInt("NetworkOff", c.offline ? 1 : 0);
    // Subscribes before the first load so that its result is caught, and goes away at the end of
    // the pass, before the next case resets the engine.
    EventLog log;
    auto& video = eng::MobileAds::rewardedVideo();
    for (int i = 0; i < c.loads; ++i) {
      video.loadAd(eng::AdRequest::defaultRequest(), "unit");
      // Waits out each request before making the next, so every request has its own result in the
      // log.
      frames(framesFor(eng::MobileAds::adLoadSeconds));
    }
    if (c.then != Then::Nothing) {
      ASSERT_TRUE(video.isLoaded());
      video.show();
      frames(2);
      EXPECT_TRUE(videoOnScreen());
      EXPECT_TRUE(video.showing());
      // Left alone, the video runs for videoSeconds and its end card for endCardSeconds more, so
      // the screen must still be up between the two waits.
      if (c.then == Then::WatchToTheEndCard) {
        frames(framesFor(eng::MobileAds::videoSeconds));
        EXPECT_TRUE(videoOnScreen());
        frames(framesFor(eng::MobileAds::endCardSeconds));
      } else {
        // 2 s is short of the 5 s video, so the two early cases close before the reward.
        // WatchAndClose waits until the reward is earned and closes from the end card.
        frames(framesFor(c.then == Then::WatchAndClose ? eng::MobileAds::videoSeconds : 2.f));
        if (c.then == Then::BackKeyEarly)
          backKey();
        else
          tap("RewardedVideoAd/Screen/CloseButton");
      }
      EXPECT_FALSE(videoOnScreen());
      EXPECT_FALSE(video.showing());
      EXPECT_FALSE(video.isLoaded());  // a shown video is used up
    }
    // Compares whole lists, so a wrong order, a repeated event or an extra one fails as well as a
    // missing one.
    EXPECT_EQ(log.events, c.expected);
  }
}

TEST_F(VideoScene, TheVideoCoversTheGameCountsDownAndOnlyItsCloseControlTakesTaps) {
  startPlaying();
  int underneath = 0;
  auto* canvas = eng::GameObject::create("Under");
  canvas->addComponent<eng::Canvas>();
  auto* b = eng::GameObject::create("Button", canvas);
  b->addComponent<eng::RectTransform>()->stretch();
  b->addComponent<eng::Image>();
  b->addComponent<eng::Button>()->addListener([&] { ++underneath; });
  // Shows that the button works while uncovered; without this, the unchanged count under the video
  // would prove nothing.
  tap("Under/Button");
  ASSERT_EQ(underneath, 1);

  auto& video = eng::MobileAds::rewardedVideo();
  frames(framesFor(eng::MobileAds::adLoadSeconds));  // the scene's service asked for one
  ASSERT_TRUE(video.isLoaded());
  video.show();
  frames(1);
  auto countdown = [] {
    return eng::World::get().find("RewardedVideoAd/Screen/Countdown")->getComponent<eng::Text>()->text;
  };
  EXPECT_EQ(countdown(), "Ad \u00b7 reward in 5");
  // The button fills the screen beneath the video, so this tap would reach it if the video let
  // taps through.
  tap("Under/Button");
  EXPECT_EQ(underneath, 1);
  frames(framesFor(eng::MobileAds::videoSeconds));
  EXPECT_EQ(countdown(), "Reward earned");
  EXPECT_TRUE(videoOnScreen());  // the player closes it
  tap("RewardedVideoAd/Screen/CloseButton");
  EXPECT_FALSE(videoOnScreen());
  // Closing gives the taps back to the game, and the count goes from 1 to 2.
  tap("Under/Button");
  EXPECT_EQ(underneath, 2);
}

// --- continues through the video ---------------------------------------------------------

struct Kind {
  const char* name;
  const char* panel;
  // Settings key of this offer's request; it reads 0 once the continue is paid or its video is
  // closed early.
  const char* key;
  // A member pointer lets one loop open all three offers, whose panels and keys differ but whose
  // video path is the same.
  void (GameUI::*offer)();
};
const Kind kKinds[] = {
    {"life", "LifeContinuePanel", "LifeRevive", &GameUI::showLifeContinueGame},
    {"time", "TimeContinuePanel", "TimeRevive", &GameUI::showTimeContinueGame},
    {"shark", "SharkContinuePanel", "SharkRevive", &GameUI::showSharkContinueGame},
};

TEST_F(VideoScene, AWatchedContinueVideoResumesPlayItsOwnWayAndTheCloseDoesNotEndTheGame) {
  for (const Kind& k : kKinds) {
    SCOPED_TRACE(k.name);
    eng::Engine::reset();
    playWithVideoLoaded();
    // Planted to show that asking for a continue clears the other kinds: this key ends at 0 while
    // ReviveGame is 1, so the video pays the continue and not a diamond.
    eng::Settings::setInt("GemsVideo", 1);  // an unwatched diamond video from the menu
    // From zero, the life continue leaves 1 life and the other two leave 0, which tells the three
    // rewards apart.
    ui().totalLifes = 0;
    (ui().*k.offer)();
    tap(std::string(k.panel) + "/Box/ContinueButton");
    EXPECT_TRUE(videoOnScreen());
    EXPECT_TRUE(ui().gamePaused);
    // The reward arrives when the video ends, not when it is closed, so the checks before the
    // close tap see play resumed with the video still up.
    frames(framesFor(eng::MobileAds::videoSeconds));

    EXPECT_FALSE(active(k.panel));
    EXPECT_FALSE(ui().gamePaused);
    EXPECT_FALSE(ui().gameCantinuePanelShow);
    // The 1 tells the coming close event that the reward was given; the close then sets it back to
    // 0 and does not end the game.
    EXPECT_EQ(eng::Settings::getInt("Rewarded"), 1);
    EXPECT_EQ(eng::Settings::getInt(k.key), 0);  // paid once: the key no longer matches
    EXPECT_EQ(eng::Settings::getInt("GemsVideo"), 0);
    EXPECT_EQ(eng::Settings::getInt("ReviveGame"), 1);
    EXPECT_EQ(ui().totalLifes, std::string(k.name) == "life" ? 1 : 0);
    // The timer is running again during the spare frames of the wait, so it may be off exact half
    // by up to three times timerSpeed.
    if (std::string(k.name) == "time") {  // half the budget back, and the timer runs again
      EXPECT_NEAR(gm().initialTime, gm().levelTime * 0.5f, 3 * gm().timerSpeed);
    }

    tap("RewardedVideoAd/Screen/CloseButton");
    frames(2);
    EXPECT_FALSE(ui().gameOver);
    EXPECT_FALSE(ui().gamePaused);
    // The default of -1 tells a stored 0 from a missing key: the close must really have written
    // the 0.
    EXPECT_EQ(eng::Settings::getInt("Rewarded", -1), 0);
    EXPECT_FALSE(ads().SurePressed);
    // The close asks for the next video by itself, so one load time later it is there without any
    // request from the test.
    frames(framesFor(eng::MobileAds::adLoadSeconds));
    EXPECT_TRUE(eng::MobileAds::rewardedVideo().isLoaded());  // the next one is ready
  }
}

TEST_F(VideoScene, AContinueVideoClosedEarlyEndsTheGameAndBanksTheCoins) {
  playWithVideoLoaded();
  // These 25 on top of the 100 coins in the store make the 125 expected at the end.
  ui().earnedCoins = 25;
  ui().showSharkContinueGame();
  tap("SharkContinuePanel/Box/ContinueButton");
  frames(framesFor(2.f));
  tap("RewardedVideoAd/Screen/CloseButton");
  frames(1);
  EXPECT_TRUE(ui().gameOver);
  EXPECT_FALSE(active("SharkContinuePanel"));
  EXPECT_TRUE(active("GameOverPanel"));
  // Against a default of -1, the 0 here was written and the -1 below means the key was never
  // stored: an early close withdraws the request without ever granting it.
  EXPECT_EQ(eng::Settings::getInt("SharkRevive", -1), 0);
  EXPECT_EQ(eng::Settings::getInt("Rewarded", -1), -1);  // never granted
  EXPECT_EQ(stored("SELECT TotalCoins FROM Store"), 125);
}

TEST_F(VideoScene, AContinueWaitingForAVideoShowsOneAsSoonAsItLoads) {
  ScriptedVideo& v = playScripted();
  ui().showLifeContinueGame();
  tap("LifeContinuePanel/Box/ContinueButton");
  // With nothing loaded, the tap only raises the notice; the request itself stays standing in
  // SurePressed.
  EXPECT_EQ(v.shows, 0);
  EXPECT_EQ(GameNotice::instance->shownText, RewardVideoAds::notAvailableText);
  EXPECT_TRUE(ads().SurePressed);
  EXPECT_TRUE(active("LifeContinuePanel"));  // the offer stays open
  // The flag goes first, so the handler finds isLoaded() true when it serves the waiting request.
  v.loaded = true;
  v.raiseLoaded();
  EXPECT_EQ(v.shows, 1);
}

TEST_F(VideoScene, NoVideoIsShownWhileTheGameIsPausedOrOutOfFocus) {
  ScriptedVideo& v = playScripted();
  // A standing request, so each event or call below would show the video if the pause or the lost
  // focus did not hold it back.
  ads().SurePressed = true;
  v.loaded = true;

  eng::Engine::applicationPause(true);
  EXPECT_FALSE(ads().AddShow2);
  v.raiseLoaded();  // finishes loading while paused
  ads().ShowRewardedVideo();
  EXPECT_EQ(v.shows, 0);
  EXPECT_TRUE(v.loaded);  // kept for later
  eng::Engine::applicationPause(false);

  eng::Engine::applicationFocus(false);
  // Lost focus is seen in a flag of another component, while the pause above is seen in AddShow2.
  // Either state alone must hold the video back.
  EXPECT_TRUE(CrossPromotionAds::instance->isPaused);
  ads().ShowRewardedVideo();
  EXPECT_EQ(v.shows, 0);
  eng::Engine::applicationFocus(true);

  ads().ShowRewardedVideo();
  EXPECT_EQ(v.shows, 1);
}

TEST_F(VideoScene, LoadFailuresAreRequestedAgainOnlyWhileOnline) {
  ScriptedVideo& v = playScripted();
  EXPECT_EQ(v.loads, 1);  // asked for at start, online
  // Online, the handler asks again at once: the count goes from 1 to 2 without a frame being run.
  v.raiseFailedToLoad("No fill");
  EXPECT_EQ(v.loads, 2);
  eng::Settings::setInt("NetworkOff", 1);
  v.raiseFailedToLoad("Network error");
  // Offline the count stays at 2, so a failure does not set off an endless chain of requests.
  EXPECT_EQ(v.loads, 2);
  v.raiseClosed();  // offline: not even a close asks for the next one
  EXPECT_EQ(v.loads, 2);

  // NetworkOff outlives the reset, so the scene loaded below is offline from its start.
  eng::Engine::reset();
  auto offline = std::make_unique<ScriptedVideo>();
  ScriptedVideo& w = *offline;
  eng::MobileAds::setRewardedVideo(std::move(offline));
  loadScene(1);
  EXPECT_EQ(w.loads, 0);  // started offline: nothing asked for
}

TEST_F(VideoScene, WithNoVideoThePlayerIsToldWhyTheWayHisPlatformDoes) {
  struct Case {
    const char* what;
    eng::PlatformKind kind;
    bool offline;
    const char* coinsVideo;  // the pending request
    const char* told;        // nullptr: nothing
    int loadsAfter;          // loads asked for by the request itself
  };
  // Android tells the player through a toast, the desktop through GameNotice, and iOS says
  // nothing. The coins row is silent too, but asks for one more load.
  const Case cases[] = {
      {"android, continue", eng::PlatformKind::Android, false, "0", RewardVideoAds::notAvailableText, 0},
      {"android, offline", eng::PlatformKind::Android, true, "0", RewardVideoAds::offlineText, 0},
      {"desktop, offline", eng::PlatformKind::Desktop, true, "0", RewardVideoAds::offlineText, 0},
      {"ios, continue", eng::PlatformKind::IOS, false, "0", nullptr, 0},
      {"desktop, coins", eng::PlatformKind::Desktop, false, "1", nullptr, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    eng::Engine::reset();
    ScriptedVideo& v = playScripted();
    // The scene's start has already asked for a video, so only the difference belongs to the
    // request under test.
    const int before = v.loads;
    // Switched only after the scene has started and put back at the end of the pass, so each scene
    // starts as the desktop one.
    eng::Platform::setKind(c.kind);
    eng::Settings::setInt("NetworkOff", c.offline ? 1 : 0);
    eng::Settings::setInt("CoinsVideo", std::stoi(c.coinsVideo));
    ads().ShowRewardedVideo();
    const bool android = c.kind == eng::PlatformKind::Android;
    const bool desktop = c.kind == eng::PlatformKind::Desktop;
    const auto& toasts = eng::AndroidBridge::toasts();
    // The exact size also catches a toast on the wrong platform, and one left over from an earlier
    // case.
    EXPECT_EQ(toasts.size(), android && c.told ? 1u : 0u);
    if (android && c.told && !toasts.empty()) {
      EXPECT_EQ(toasts.back(), c.told);
    }
    GameNotice* notice = GameNotice::instance.get();
    // The notice may not exist when nothing has been shown; null then counts as an empty text.
    EXPECT_EQ(notice ? notice->shownText : std::string(), desktop && c.told ? c.told : "");
    EXPECT_EQ(v.loads - before, c.loadsAfter);
    eng::Platform::setKind(eng::PlatformKind::Desktop);
  }
}

TEST_F(VideoScene, TheNoticeGoesAwayAfterAFewSecondsEvenWhenTheGameIsPaused) {
  startPlaying();
  // Scaled time stands still from here on, so the notice can go away only if it counts real frame
  // time.
  eng::Time::setTimeScale(0.f);
  GameNotice::show("Check your internet connection & try again!");
  eng::GameObject* box = eng::World::get().find("GameNotice")->child("Box");
  EXPECT_TRUE(box->activeInHierarchy());
  frames(framesFor(GameNotice::showSeconds));
  EXPECT_FALSE(box->activeInHierarchy());
  EXPECT_EQ(GameNotice::instance->shownText, "");
}

TEST_F(VideoScene, TheAdsSdkIsSetUpOnceARun) {
  // The first call does the setup and returns true. The second returns false even with another id,
  // and the count stays at 1 after the scene's own attempt.
  EXPECT_TRUE(eng::MobileAds::initialize("app-1"));
  EXPECT_FALSE(eng::MobileAds::initialize("app-2"));
  startPlaying();  // the scene's first load finds it set up
  EXPECT_EQ(eng::MobileAds::initializeCount(), 1);
}

// --- coins and diamonds in the menu -------------------------------------------------------

class MenuVideo : public PlayScene {
 protected:
  void startMenu() {
    eng::Platform::setOpenUrlEnabled(false);
    eng::Settings::setInt("Story", 1);  // the home screen at once
    // Fixed balances, written before the scene loads, are the base for the sums below: a coin
    // video brings 100 to 150, a diamond video 2 to 3.
    prepareWorking("UPDATE Store SET TotalCoins=100, TotalDiamonds=2");
    loadScene(0, 2);
  }
  static RewardCoinsGems& rewards() { return *RewardCoinsGems::instance; }
  // A panel that was not found or has gone counts as not shown.
  static bool shown(const eng::Ref<eng::GameObject>& o) { return o && o->activeInHierarchy(); }
};

TEST_F(MenuVideo, EachWatchedVideoPaysItsOwnRewardOnce) {
  struct Case {
    const char* what;
    void (RewardCoinsGems::*offer)();
    const char* offerPanel;
    const char* key;
    long long coins, diamonds;
    // Kept as a member pointer because the panel belongs to the scene, which is built anew for
    // each case; it is looked up only after the reward.
    eng::Ref<eng::GameObject> RewardCoinsGems::*notice;
  };
  // Each row gives both balances, so a video that paid the wrong kind, or both kinds, would fail.
  const Case cases[] = {
      {"coins", &RewardCoinsGems::showRewardCoins, "CoinsVideoPanel", "CoinsVideo", 150, 2,
       &RewardCoinsGems::RewardPanelCoins},
      {"diamonds", &RewardCoinsGems::showRewardGems, "GemsVideoPanel", "GemsVideo", 100, 3,
       &RewardCoinsGems::RewardPanelGems},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    eng::Engine::reset();
    startMenu();
    frames(framesFor(eng::MobileAds::adLoadSeconds));
    (rewards().*c.offer)();
    tap(std::string(c.offerPanel) + "/Box/WatchButton");
    frames(framesFor(eng::MobileAds::videoSeconds));
    EXPECT_EQ(stored("SELECT TotalCoins FROM Store"), c.coins);
    EXPECT_EQ(stored("SELECT TotalDiamonds FROM Store"), c.diamonds);
    EXPECT_EQ(eng::Settings::getInt(c.key), 0);
    EXPECT_FALSE(shown(eng::World::get().find(c.offerPanel)));
    EXPECT_TRUE(shown(rewards().*c.notice));
    tap("RewardedVideoAd/Screen/CloseButton");
    // Long enough for the next video to load and play to its end: a request still pending would
    // start it unasked and pay a second time.
    frames(framesFor(eng::MobileAds::adLoadSeconds + eng::MobileAds::videoSeconds));
    EXPECT_EQ(stored("SELECT TotalCoins FROM Store"), c.coins);  // nothing more after the close
    EXPECT_EQ(stored("SELECT TotalDiamonds FROM Store"), c.diamonds);
    EXPECT_FALSE(RewardVideoAds::instance->RewardPressed);
  }
}

TEST_F(MenuVideo, ACoinVideoClosedEarlyPaysNothingAndTheRequestStaysRecorded) {
  startMenu();
  frames(framesFor(eng::MobileAds::adLoadSeconds));
  rewards().showRewardCoins();
  tap("CoinsVideoPanel/Box/WatchButton");
  frames(framesFor(2.f));
  tap("RewardedVideoAd/Screen/CloseButton");
  frames(2);
  EXPECT_EQ(stored("SELECT TotalCoins FROM Store"), 100);
  // Unlike a continue's key, which drops to 0 on an early close, this one stays at 1 although
  // nothing was paid.
  EXPECT_EQ(eng::Settings::getInt("CoinsVideo"), 1);
  EXPECT_FALSE(shown(rewards().RewardPanelCoins));
  rewards().RewardGems();  // the next request rewrites all three kind keys
  EXPECT_EQ(eng::Settings::getInt("CoinsVideo"), 0);
  EXPECT_EQ(eng::Settings::getInt("GemsVideo"), 1);
  EXPECT_EQ(eng::Settings::getInt("ReviveGame"), 0);
}

TEST_F(MenuVideo, ACoinRequestBeforeAVideoHasLoadedShowsTheLoadingPanelUntilItPlays) {
  startMenu();
  rewards().showRewardCoins();
  // Tapped right after the start, before a load time has passed, so no video can be ready yet.
  tap("CoinsVideoPanel/Box/WatchButton");
  EXPECT_TRUE(shown(rewards().LoadingPanel));
  EXPECT_FALSE(videoOnScreen());
  // No second tap is needed: once the video loads, the waiting request starts it and the loading
  // panel gives way.
  frames(framesFor(eng::MobileAds::adLoadSeconds));
  EXPECT_FALSE(shown(rewards().LoadingPanel));
  EXPECT_TRUE(videoOnScreen());
  frames(framesFor(eng::MobileAds::videoSeconds));
  EXPECT_EQ(stored("SELECT TotalCoins FROM Store"), 150);
}

TEST_F(MenuVideo, AWaitForAVideoThatNeverLoadsIsGivenUpByTheLoadingPanelsClose) {
  // Set before the scene starts, so that its very first load already fails.
  eng::Settings::setInt("AdsFill", -1);
  startMenu();
  rewards().showRewardCoins();
  tap("CoinsVideoPanel/Box/WatchButton");
  // Three load times leave room for failed loads to be asked for again; the panel must still be
  // waiting after them.
  frames(framesFor(3 * eng::MobileAds::adLoadSeconds));
  ASSERT_TRUE(shown(rewards().LoadingPanel));
  EXPECT_FALSE(shown(rewards().ButtonAnimations));
  tap("LoadingPanel/Box/CloseButton");
  EXPECT_FALSE(shown(rewards().LoadingPanel));
  EXPECT_FALSE(shown(rewards().CoinsVideoPanel));
  EXPECT_TRUE(shown(rewards().ButtonAnimations));  // the home screen's controls are back
  // Giving up withdraws the request too, not just the panel, so no reward is left waiting for a
  // later video.
  EXPECT_FALSE(RewardVideoAds::instance->RewardPressed);
  EXPECT_FALSE(videoOnScreen());
}

}  // namespace
