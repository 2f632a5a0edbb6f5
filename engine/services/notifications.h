#pragma once
// Local notifications: initialise, the application's badge number, and a repeating
// notification with user data. The desktop stand-in records what is scheduled (see
// ServiceEvents) and keeps the badge in the settings key "NotificationBadge", as a phone keeps
// it on the icon between launches. It is ready unless the setting "NotificationsOff" is 1 (a
// player who did not allow notifications).
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace eng {

struct RepeatingNotification {
  int firstTriggerSeconds = 0;
  int intervalSeconds = 0;
  std::string title, text;
  int id = 0;
  std::map<std::string, std::string> userData;
  std::string profileName;
  int badgeNumber = 0;
  std::vector<std::string> buttons;
};

class NotificationService {
 public:
  virtual ~NotificationService() = default;
  // True when notifications can be scheduled.
  virtual bool initialize(bool handleReceived, int startId, bool incrementalIds) = 0;
  virtual int badgeNumber() const = 0;
  virtual void setBadgeNumber(int n) = 0;
  virtual void scheduleRepeating(const RepeatingNotification& n) = 0;
};

class Notifications {
 public:
  static NotificationService& service();  // the desktop stand-in unless a test put another in
  static void setService(std::unique_ptr<NotificationService> s);
  static void reset();
};

}  // namespace eng
