#pragma once
// Schedules the repeating reminder once per installation: half a second after the first one
// is created, it sets the notification service up, clears the badge (a launch from the
// reminder does nothing more), and schedules the reminder unless the settings key named by
// the package identifier says it already was. The banner image comes from the text setting
// "banner_host" (without one the reminder carries no image).
#include <string>

#include "engine/scene.h"
#include "engine/sequence.h"

enum class State1 { thirtyMinutes = 0, twoMinute = 1, fiveMinute = 2 };
enum class State2 { oneDay = 0, oneMinute = 1, fiveMinute = 2 };

class LocalNotification : public eng::Component {
  ENG_COMPONENT(LocalNotification)

 public:
  static inline eng::Ref<LocalNotification> instance;
  static constexpr int LocalNotificationId = 1;
  static constexpr int ScheduledNotificationId = 2;
  static constexpr const char* bannerPath = "/games/android/notificationbanner/";

  std::string notificationTitle = "The sharks are back!";
  std::string notificationText = "Your boat is waiting. Come and hunt today's sharks.";
  State1 firstTriggerInSecond = State1::thirtyMinutes;
  State2 intervalSeconds = State2::oneDay;
  std::string profileName = "default";

  static int delayOf(State1 s);
  static int intervalOf(State2 s);

  void start() override;
  void Initialize();

 private:
  eng::Sequence initializeSoon();
};
