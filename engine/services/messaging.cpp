/*
 * Provides the desktop messaging service and the one slot that holds the current service.
 * service() fills an empty slot on demand, so the first call after reset() builds a new object
 * with collection off and no subscribers. Subscribers are called directly, on the thread that
 * subscribes or delivers.
 */
#include "engine/services/messaging.h"

#include <random>

#include "engine/log.h"
#include "engine/services/service_events.h"
#include "engine/settings.h"

namespace eng {

namespace {

class DesktopMessaging final : public MessagingService {
 public:
  std::shared_ptr<const DependencyCheck> checkAndFixDependencies() override {
    auto check = std::make_shared<DependencyCheck>();
    check->status = Settings::getInt("MessagingStatus", 0);
    check->done = true;
    return check;
  }
  void setAnalyticsCollectionEnabled(bool on) override {
    collecting_ = on;
    ServiceEvents::record("analytics", "collection", {{"enabled", on}});
    // collecting_ is already true here, so the event passes the check in logAnalyticsEvent().
    // Switching on twice records app_open twice.
    if (on) logAnalyticsEvent("app_open", Json::object());
  }
  bool analyticsCollectionEnabled() const override { return collecting_; }
  void logAnalyticsEvent(const std::string& name, Json parameters) override {
    if (!collecting_) return;
    ServiceEvents::record("analytics", "event", {{"name", name}, {"parameters", std::move(parameters)}});
  }
  void deliver(const PushMessage& m) {
    if (message_) message_(m);
  }
  void onTokenReceived(std::function<void(const std::string&)> f) override {
    token_ = std::move(f);
    if (!token_) return;
    // Not the game's random source: a token must not shift a seeded run.
    std::random_device device;
    token_("desktop-" + std::to_string(device()) + std::to_string(device()));
  }

 private:
  bool collecting_ = false;
};

std::unique_ptr<MessagingService>& slot() {
  // The holder is never deleted, so it stays usable while other statics are torn down at exit.
  static auto* s = new std::unique_ptr<MessagingService>;
  return *s;
}

}  // namespace

MessagingService& Messaging::service() {
  if (!slot()) slot() = std::make_unique<DesktopMessaging>();
  return *slot();
}
void Messaging::setService(std::unique_ptr<MessagingService> s) { slot() = std::move(s); }
void Messaging::deliverMessage(const PushMessage& m) {
  // With another implementation in the slot the cast gives null and the message is dropped.
  if (auto* d = dynamic_cast<DesktopMessaging*>(&service())) d->deliver(m);
}
void Messaging::reset() { slot().reset(); }

}  // namespace eng
