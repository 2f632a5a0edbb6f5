/*
 * Keeps a single object for the run and, after a short wait, does all the notification work in one
 * pass through Initialize. The order there matters: the badge is read before it is reset, because
 * its value tells how the game was launched, and the settings flag is written last, after the
 * schedule call. The returns for a reminder launch or an unready service leave that flag
 * untouched.
 */
#include "services/LocalNotification.h"

#include "engine/log.h"
#include "engine/platform.h"
#include "engine/services/notifications.h"
#include "engine/settings.h"

ENG_DEFINE_COMPONENT(LocalNotification) {
  b.field("notificationTitle", &LocalNotification::notificationTitle);
  b.field("notificationText", &LocalNotification::notificationText);
  b.field("firstTriggerInSecond", &LocalNotification::firstTriggerInSecond);
  b.field("intervalSeconds", &LocalNotification::intervalSeconds);
  b.field("profileName", &LocalNotification::profileName);
  b.op("Initialize", &LocalNotification::Initialize);
  b.instance(&LocalNotification::instance);
}

// Gives the choice in seconds; the 0 after the switch is reached only by a value outside the enum.
int LocalNotification::delayOf(State1 s) {
  switch (s) {
    case State1::thirtyMinutes:
      return 1800;
    case State1::twoMinute:
      return 120;
    case State1::fiveMinute:
      return 300;
  }
  return 0;
}

int LocalNotification::intervalOf(State2 s) {
  switch (s) {
    case State2::oneDay:
      return 86400;
    case State2::oneMinute:
      return 60;
    case State2::fiveMinute:
      return 300;
  }
  return 0;
}

void LocalNotification::start() {
  if (instance && instance.get() != this) {
    eng::World::get().destroy(gameObject());
    return;
  }
  instance = this;
  eng::World::get().dontDestroyOnLoad(gameObject());
  startSequence(initializeSoon());
}

eng::Sequence LocalNotification::initializeSoon() {
  co_await eng::waitSeconds(0.5f);
  Initialize();
}

void LocalNotification::Initialize() {
  const std::string package = eng::Platform::packageIdentifier();
  std::map<std::string, std::string> userData;
  // Trailing slashes are dropped because bannerPath begins with one. A setting made only of
  // slashes ends up empty and adds no image.
  std::string host = eng::Platform::configText("banner_host", "");
  while (!host.empty() && host.back() == '/') host.pop_back();
  if (!host.empty()) userData["image_url"] = host + bannerPath + package + ".webp";

  eng::NotificationService& service = eng::Notifications::service();
  const bool ready = service.initialize(true, 0, false);
  // A launch from the reminder (badge 1) only clears the badge.
  const bool fromReminder = service.badgeNumber() == 1;
  service.setBadgeNumber(0);
  if (fromReminder) return;
  if (!ready) {
    eng::Log::info(
        "LocalNotification: notifications are not available; the reminder waits for the next start");
    return;
  }
  if (eng::Settings::getInt(package, 0) != 0) return;

  eng::RepeatingNotification n;
  // With the default choices the reminder first comes after 1800 seconds and then every 86400.
  n.firstTriggerSeconds = delayOf(firstTriggerInSecond);
  n.intervalSeconds = intervalOf(intervalSeconds);
  n.title = notificationTitle;
  n.text = notificationText;
  n.id = ScheduledNotificationId;
  n.userData = std::move(userData);
  n.profileName = profileName;
  // This is the value that a later Initialize compares with 1 to recognize a launch from the
  // reminder.
  n.badgeNumber = 1;
  service.scheduleRepeating(n);
  eng::Settings::setInt(package, 1);
}
