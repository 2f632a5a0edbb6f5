// The reminder notification, messaging and analytics, the social app events and the social
// pages, against the desktop stand-ins, which record into the data directory's events file.
#include <fstream>
#include <string>
#include <vector>

#include "engine/json.h"
#include "engine/services/messaging.h"
#include "engine/services/service_events.h"
#include "services/FacebookAndTwitter.h"
#include "services/FacebookEvent.h"
#include "services/GameEvents.h"
#include "services/LocalNotification.h"
#include "tests/data_support.h"

namespace {

// Judges the service components by the traces they leave: JSON lines in the events file, saved
// settings, captured log lines and the last opened address. A typical test puts a component on a
// bare object, runs a few frames where its start code or a delay has to pass, then reads the
// traces back, mostly through recorded(). Settings and the events file outlive Engine::reset(), so
// a second start inside a test sees what the first one saved. Tests that loop over cases remove
// the events file themselves before each case.
class Services : public datatest::DataFixture {
 protected:
  void SetUp() override {
    DataFixture::SetUp();
    // With opening switched off, the requested address is still kept in lastOpenedUrl(), which the
    // page test reads.
    eng::Platform::setOpenUrlEnabled(false);
  }
  void TearDown() override {
    // A banner_host left over from one test would reach the next, and the check for empty userData
    // would then fail.
    eng::Platform::clearConfigOverrides();
    DataFixture::TearDown();
  }
  // The recorded lines of one service (and event, when given).
  static std::vector<eng::Json> recorded(const std::string& service, const std::string& event = {}) {
    std::vector<eng::Json> out;
    // A missing file gives a failed stream and the loop never runs, so a service that recorded
    // nothing reads as an empty list.
    std::ifstream in(eng::ServiceEvents::path());
    for (std::string line; std::getline(in, line);) {
      eng::Json j = eng::parseJson(line);
      EXPECT_FALSE(j.is_discarded()) << line;
      // The defaults turn a line without a service or event key into a non-match; with no event
      // argument every event of the service matches.
      if (j.value("service", "") == service && (event.empty() || j.value("event", "") == event))
        out.push_back(j);
    }
    return out;
  }
  // A start of the game with the reminder component; half a second later it has run.
  static LocalNotification* startWithReminder(State1 first = State1::thirtyMinutes,
                                              State2 every = State2::oneDay) {
    // Drops the objects of the previous start but keeps the settings, so two calls play two
    // launches of one installation.
    eng::Engine::reset();
    auto* n = eng::GameObject::create("LocalNotification")->addComponent<LocalNotification>();
    // Set before any frame runs, because scheduling happens during the frames below and must use
    // these values.
    n->firstTriggerInSecond = first;
    n->intervalSeconds = every;
    // 40 frames at 60 a second are about 0.67 s, past the half-second delay.
    eng::Engine::frames(40);
    return n;
  }
  // The package name doubles as the settings key that marks the reminder as scheduled: 0 or
  // missing means not yet, 1 means done.
  static std::string packageKey() { return eng::Platform::packageIdentifier(); }
};

TEST_F(Services, TheReminderIsScheduledOnceAnInstallationWithTheChosenTimes) {
  struct Case {
    State1 first;
    State2 every;
    int delay, interval;
  };
  // Named choices become seconds, so thirtyMinutes is 30 * 60 = 1800 and oneDay is 24 * 3600 =
  // 86400. The last row casts raw numbers into the enums and expects 0 for both times.
  const Case cases[] = {{State1::thirtyMinutes, State2::oneDay, 1800, 86400},
                        {State1::twoMinute, State2::oneMinute, 120, 60},
                        {State1::fiveMinute, State2::fiveMinute, 300, 300},
                        {static_cast<State1>(7), static_cast<State2>(9), 0, 0}};
  eng::Platform::setConfigText("banner_host", "https://cdn.example.com/");
  for (const Case& c : cases) {
    SCOPED_TRACE(c.delay);
    // Key and file both have to go: a key still at 1 would stop this case from scheduling, and an
    // old line would raise the count to 2.
    eng::Settings::deleteKey(packageKey());
    std::filesystem::remove(eng::ServiceEvents::path());
    startWithReminder(c.first, c.every);
    auto scheduled = recorded("notifications", "schedule");
    ASSERT_EQ(scheduled.size(), 1u);
    EXPECT_EQ(scheduled[0]["firstTriggerSeconds"], c.delay);
    EXPECT_EQ(scheduled[0]["intervalSeconds"], c.interval);
    EXPECT_EQ(scheduled[0]["id"], LocalNotification::ScheduledNotificationId);
    EXPECT_EQ(scheduled[0]["badgeNumber"], 1);
    EXPECT_EQ(scheduled[0]["profileName"], "default");
    EXPECT_EQ(scheduled[0]["userData"]["image_url"],
              "https://cdn.example.com/games/android/notificationbanner/" + packageKey() + ".webp");
    EXPECT_EQ(eng::Settings::getInt(packageKey()), 1);
    startWithReminder(c.first, c.every);  // a later start
    // Still one line, because the first start left the key at 1 and the second one then schedules
    // nothing.
    EXPECT_EQ(recorded("notifications", "schedule").size(), 1u);
  }
}

TEST_F(Services, ALaunchFromTheReminderOnlyClearsTheBadgeAndAServiceNotReadyTriesAgainNextStart) {
  // A set badge makes the start clear it and skip scheduling. The package key stays 0, so a later
  // start can still schedule.
  eng::Settings::setInt("NotificationBadge", 1);
  startWithReminder();
  EXPECT_EQ(eng::Settings::getInt("NotificationBadge"), 0);
  EXPECT_TRUE(recorded("notifications", "schedule").empty());
  EXPECT_EQ(eng::Settings::getInt(packageKey()), 0);

  // The failed attempt must leave the package key at 0; if it were marked as done, the third start
  // below would schedule nothing.
  eng::Settings::setInt("NotificationsOff", 1);
  startWithReminder();
  EXPECT_TRUE(recorded("notifications", "schedule").empty());
  EXPECT_EQ(eng::Settings::getInt(packageKey()), 0);

  eng::Settings::setInt("NotificationsOff", 0);
  startWithReminder();
  EXPECT_EQ(recorded("notifications", "schedule").size(), 1u);
  EXPECT_TRUE(recorded("notifications", "schedule")[0]["userData"].empty());  // no banner host set
}

TEST_F(Services, ASecondSceneKeepsTheFirstReminderAndMessagingComponents) {
  auto* firstReminder = eng::GameObject::create("LocalNotification")->addComponent<LocalNotification>();
  auto* firstEvents = eng::GameObject::create("GameEvents")->addComponent<GameEvents>();
  // Lets the first pair finish starting and claim the instances before any rival appears.
  eng::Engine::frames(2);
  eng::GameObject* later = eng::GameObject::create("Later");
  later->addComponent<LocalNotification>();
  eng::GameObject* laterEvents = eng::GameObject::create("LaterEvents");
  laterEvents->addComponent<GameEvents>();
  eng::Engine::frames(40);
  EXPECT_EQ(LocalNotification::instance.get(), firstReminder);
  EXPECT_EQ(GameEvents::instance.get(), firstEvents);
  // A duplicate takes its whole game object with it, not just the component, so the name can no
  // longer be found.
  EXPECT_EQ(eng::World::get().find("Later"), nullptr);
  EXPECT_EQ(eng::World::get().find("LaterEvents"), nullptr);
  EXPECT_EQ(recorded("notifications", "schedule").size(), 1u);
  EXPECT_EQ(recorded("analytics", "collection").size(), 1u);
}

TEST_F(Services, AnalyticsCollectsOnlyOnceTheDependencyCheckSaysTheServiceIsThere) {
  struct Case {
    int status;
    bool collecting;
  };
  for (const Case& c : {Case{0, true}, Case{2, false}}) {
    SCOPED_TRACE(c.status);
    eng::Engine::reset();
    std::filesystem::remove(eng::ServiceEvents::path());
    // Has to be set before GameEvents is created, since the dependency check runs within its first
    // frames.
    eng::Settings::setInt("MessagingStatus", c.status);
    eng::LogCapture log;
    // Logged while collection is still off, so it must be dropped in both cases, not held back and
    // sent later.
    eng::Messaging::service().logAnalyticsEvent("before_start", eng::Json::object());
    eng::GameObject::create("GameEvents")->addComponent<GameEvents>();
    eng::Engine::frames(2);
    eng::Messaging::service().logAnalyticsEvent("level_start", {{"level", 3}});
    EXPECT_EQ(GameEvents::instance->messagingReady, c.collecting);
    EXPECT_EQ(eng::Messaging::service().analyticsCollectionEnabled(), c.collecting);
    const auto events = recorded("analytics", "event");
    EXPECT_EQ(events.size(), c.collecting ? 2u : 0u);  // app_open and level_start, never before_start
    // EXPECT does not stop the test, so the size is checked again to keep events[1] in range.
    if (c.collecting && events.size() == 2) {
      EXPECT_EQ(events[1]["name"], "level_start");
      EXPECT_EQ(events[1]["parameters"]["level"], 3);
    }
    EXPECT_EQ(log.contains("status 2"), !c.collecting);
    EXPECT_EQ(log.contains("Received Registration Token: "), c.collecting);
    EXPECT_FALSE(log.contains("desktop-"));  // the token itself stays out of the log
  }
}

TEST_F(Services, AReceivedMessageIsLoggedWithItsSenderAndData) {
  eng::GameObject::create("GameEvents")->addComponent<GameEvents>();
  eng::Engine::frames(2);
  // Capturing starts after the component's first frames, which keeps the start's own lines, such
  // as the token line, out of the exact comparison below.
  eng::LogCapture log;
  eng::Messaging::deliverMessage({"maker", {{"offer", "double coins"}, {"world", "2"}}});
  const std::vector<std::string> expected = {"Received a new message from: maker", "from: maker",
                                             "data:", "  offer: double coins", "  world: 2"};
  std::vector<std::string> lines;
  for (const std::string& l : log.lines())
    if (l.find("ads:") == std::string::npos) lines.push_back(l);
  EXPECT_EQ(lines, expected);
}

TEST_F(Services, LaunchesAndResumesActivateTheAppAndTheTestEventCarriesItsParameters) {
  auto* fb = eng::GameObject::create("FacebookEvent")->addComponent<FacebookEvent>();
  // No frame has run yet: both lines are recorded while the component is being added.
  EXPECT_EQ(recorded("social", "initialize").size(), 1u);
  EXPECT_EQ(recorded("social", "activate").size(), 1u);
  eng::Engine::applicationPause(true);
  eng::Engine::applicationPause(false);
  EXPECT_EQ(recorded("social", "activate").size(), 2u);
  EXPECT_EQ(recorded("social", "initialize").size(), 1u);  // set up once
  fb->LogEvent();
  auto events = recorded("social", "app_event");
  ASSERT_EQ(events.size(), 1u);
  EXPECT_EQ(events[0]["name"], "TestingAppEvent");
  EXPECT_EQ(events[0]["value"], 10.0);
  EXPECT_EQ(events[0]["parameters"]["TestEvent"], "Log Event");
  EXPECT_EQ(events[0]["parameters"]["Time"].get<std::string>().size(), 19u);  // YYYY-MM-DD hh:mm:ss
}

TEST_F(Services, TheSocialPagesAreSettingsOpenedThroughThePlatform) {
  auto* pages = eng::GameObject::create("Pages")->addComponent<FacebookAndTwitter>();
  // No twitter_page is set at this point, so the built-in address is used.
  pages->Twitter();
  EXPECT_EQ(eng::Platform::lastOpenedUrl(), FacebookAndTwitter::defaultTwitter);
  eng::Platform::setConfigText("facebook_page", "https://www.facebook.com/ReefStudio");
  pages->FacebookLike();
  EXPECT_EQ(eng::Platform::lastOpenedUrl(), "https://www.facebook.com/ReefStudio");
  // The page has been opened once already, yet the new value takes effect: the setting is read on
  // each call. A file address is refused with a log line, while the https one above went through.
  eng::Platform::setConfigText("twitter_page", "file:///etc/passwd");
  eng::LogCapture log;
  pages->Twitter();
  EXPECT_TRUE(log.contains("not opening"));
}

}  // namespace
