/*
 * Keeps one messaging object across scene loads and runs its set-up as a sequence, so the
 * dependency check is awaited without blocking a frame. The two callbacks are registered only
 * after a zero status. messagingReady records that, and the destroy step uses it to know whether
 * there is anything to take back.
 */
#include "services/GameEvents.h"

#include "engine/log.h"
#include "engine/services/messaging.h"

ENG_DEFINE_COMPONENT(GameEvents) {
  b.field("messagingReady", &GameEvents::messagingReady);
  b.instance(&GameEvents::instance);
}

void GameEvents::awake() {
  if (instance && instance.get() != this) {
    eng::World::get().destroy(gameObject());
    return;
  }
  instance = this;
  eng::World::get().dontDestroyOnLoad(gameObject());
  startSequence(startMessaging());
}

void GameEvents::onDestroy() {
  // A duplicate destroyed in awake fails the instance test here; without it, its removal would
  // clear the callbacks of the surviving object.
  if (instance.get() != this || !messagingReady) return;
  eng::MessagingService& service = eng::Messaging::service();
  service.onTokenReceived(nullptr);
  service.onMessageReceived(nullptr);
}

eng::Sequence GameEvents::startMessaging() {
  std::shared_ptr<const eng::DependencyCheck> check = eng::Messaging::service().checkAndFixDependencies();
  // The lambda holds its own shared pointer, so the result outlives every poll of the wait.
  auto finished = [check] { return check->done; };
  co_await eng::waitUntil(finished);
  if (check->status != 0) {
    eng::Log::error("GameEvents: Could not resolve all messaging dependencies: status " +
                    std::to_string(check->status));
    co_return;
  }
  messagingReady = true;
  eng::MessagingService& service = eng::Messaging::service();
  service.setAnalyticsCollectionEnabled(true);
  // Both callbacks capture this, which is why onDestroy replaces them with null.
  service.onMessageReceived([this](const eng::PushMessage& m) { OnMessageReceived(m); });
  service.onTokenReceived([this](const std::string& token) { OnTokenReceived(token); });
}

void GameEvents::OnTokenReceived(const std::string& token) {
  // A token of 6 characters or fewer is shown as dots alone, so it is never logged whole;
  // "abcdefgh" becomes "abcdef...".
  const std::string shown = token.size() > 6 ? token.substr(0, 6) + "..." : std::string("...");
  eng::Log::info("Received Registration Token: " + shown);
}

void GameEvents::OnMessageReceived(const eng::PushMessage& message) {
  eng::Log::info("Received a new message from: " + message.from);
  if (!message.from.empty()) eng::Log::info("from: " + message.from);
  if (!message.data.empty()) {
    eng::Log::info("data:");
    for (const auto& [key, value] : message.data) eng::Log::info("  " + key + ": " + value);
  }
}
