#pragma once
// Push messaging and analytics: an asynchronous check (and fix) of the service's dependencies
// that yields a status (0: available), the analytics collection switch, analytics events, and
// two events, a registration token received and a message received. Everything a subscriber
// hears comes on the main thread.
//
// The desktop stand-in: the check finishes at the next frame with the status in the setting
// "MessagingStatus" (default 0); analytics events are recorded (see ServiceEvents) only while
// collection is on; a made-up registration token goes to the token subscriber when it
// subscribes; messages
// come from deliverMessage() (tests, tools).
#include <functional>
#include <map>
#include <memory>
#include <string>

#include "engine/json.h"

namespace eng {

struct PushMessage {
  std::string from;
  std::map<std::string, std::string> data;
};

// The outcome of a dependency check, awaited in a sequence with waitUntil.
struct DependencyCheck {
  bool done = false;
  int status = 0;
};

class MessagingService {
 public:
  virtual ~MessagingService() = default;
  virtual std::shared_ptr<const DependencyCheck> checkAndFixDependencies() = 0;
  virtual void setAnalyticsCollectionEnabled(bool on) = 0;
  virtual bool analyticsCollectionEnabled() const = 0;
  virtual void logAnalyticsEvent(const std::string& name, Json parameters = Json::object()) = 0;

  virtual void onTokenReceived(std::function<void(const std::string&)> f) { token_ = std::move(f); }
  void onMessageReceived(std::function<void(const PushMessage&)> f) { message_ = std::move(f); }

 protected:
  std::function<void(const std::string&)> token_;
  std::function<void(const PushMessage&)> message_;
};

class Messaging {
 public:
  static MessagingService& service();  // the desktop stand-in unless a test put another in
  static void setService(std::unique_ptr<MessagingService> s);
  // Desktop: hands a message to the subscriber, as the push service would.
  static void deliverMessage(const PushMessage& m);
  static void reset();
};

}  // namespace eng
