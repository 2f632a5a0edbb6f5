/*
 * Answers notification calls on a desktop by logging and recording them; it starts no timer and
 * displays nothing. The badge lives in Settings rather than in the object, so it survives reset()
 * and a change of service. Both of those destroy the current service, so a reference obtained from
 * service() must not be kept across them.
 */
#include "engine/services/notifications.h"

#include "engine/log.h"
#include "engine/services/service_events.h"
#include "engine/settings.h"

namespace eng {

namespace {

class DesktopNotifications final : public NotificationService {
 public:
  bool initialize(bool handleReceived, int startId, bool incrementalIds) override {
    // Only the value 1 turns notifications off: an unset key, 0 or 2 all give true. The result is
    // not remembered, and scheduleRepeating() records whatever it gets, so the caller has to act
    // on false.
    const bool ready = Settings::getInt("NotificationsOff", 0) != 1;
    ServiceEvents::record("notifications", "initialize",
                          {{"handleReceived", handleReceived},
                           {"startId", startId},
                           {"incrementalIds", incrementalIds},
                           {"ready", ready}});
    return ready;
  }
  int badgeNumber() const override { return Settings::getInt("NotificationBadge", 0); }
  void setBadgeNumber(int n) override { Settings::setInt("NotificationBadge", n); }
  void scheduleRepeating(const RepeatingNotification& n) override {
    Log::info("notifications: every " + std::to_string(n.intervalSeconds) + " s from " +
              std::to_string(n.firstTriggerSeconds) + " s: \"" + n.title + "\"");
    // n.badgeNumber is only written to the record; badgeNumber() changes through setBadgeNumber()
    // alone.
    ServiceEvents::record("notifications", "schedule",
                          {{"firstTriggerSeconds", n.firstTriggerSeconds},
                           {"intervalSeconds", n.intervalSeconds},
                           {"title", n.title},
                           {"text", n.text},
                           {"id", n.id},
                           {"userData", n.userData},
                           {"profileName", n.profileName},
                           {"badgeNumber", n.badgeNumber},
                           {"buttons", n.buttons}});
  }
};

std::unique_ptr<NotificationService>& slot() {
  static auto* s = new std::unique_ptr<NotificationService>;
  return *s;
}

}  // namespace

NotificationService& Notifications::service() {
  if (!slot()) slot() = std::make_unique<DesktopNotifications>();
  return *slot();
}
void Notifications::setService(std::unique_ptr<NotificationService> s) { slot() = std::move(s); }
void Notifications::reset() { slot().reset(); }

}  // namespace eng
