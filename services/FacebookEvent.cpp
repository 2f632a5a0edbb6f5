/*
 * Activates the app events at once when the SDK is already up, and otherwise from its
 * initialization callback, so a first launch and a return from the background share one path.
 */
#include "services/FacebookEvent.h"

#include <ctime>

#include "engine/services/social.h"

ENG_DEFINE_COMPONENT(FacebookEvent) { b.op("LogEvent", &FacebookEvent::LogEvent); }

void FacebookEvent::activate() {
  eng::SocialAppEvents& social = eng::Social::appEvents();
  if (social.isInitialized())
    social.activateApp();
  else
    social.initialize([] { eng::Social::appEvents().activateApp(); });
}

void FacebookEvent::LogEvent() {
  const std::time_t now = std::time(nullptr);
  std::tm local{};
  localtime_r(&now, &local);
  // The format yields 19 characters plus the terminator, well within the buffer.
  char text[64];
  std::strftime(text, sizeof text, "%Y-%m-%d %H:%M:%S", &local);
  eng::Social::appEvents().logAppEvent("TestingAppEvent", 10.0, {{"TestEvent", "Log Event"}, {"Time", text}});
}
