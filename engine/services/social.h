#pragma once
// A social network's app events: initialise (with a completion callback), activate the app
// (records a launch) and log an app event with a name, an optional value and text
// parameters. The desktop stand-in is ready at once and records what it is told (see
// ServiceEvents); its application identifier is the text setting "social_app_id".
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>

namespace eng {

class SocialAppEvents {
 public:
  virtual ~SocialAppEvents() = default;
  virtual bool isInitialized() const = 0;
  virtual void initialize(std::function<void()> done) = 0;
  virtual void activateApp() = 0;
  virtual void logAppEvent(const std::string& name, std::optional<double> value,
                           const std::map<std::string, std::string>& parameters) = 0;
};

class Social {
 public:
  static SocialAppEvents& appEvents();  // the desktop stand-in unless a test put another in
  static void setAppEvents(std::unique_ptr<SocialAppEvents> s);
  static void reset();
};

}  // namespace eng
