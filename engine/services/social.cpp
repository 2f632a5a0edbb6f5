/*
 * Records social app events on a desktop through ServiceEvents, behind a slot that is filled when
 * first asked for. The only state kept is whether initialize() has run, and reset() loses it with
 * the object.
 */
#include "engine/services/social.h"

#include "engine/platform.h"
#include "engine/services/service_events.h"

namespace eng {

namespace {

class DesktopSocial final : public SocialAppEvents {
 public:
  bool isInitialized() const override { return initialized_; }
  void initialize(std::function<void()> done) override {
    initialized_ = true;
    ServiceEvents::record("social", "initialize", {{"appId", Platform::configText("social_app_id", "")}});
    // Runs before initialize() returns, with initialized_ already true, so the callback can check
    // isInitialized(). An empty function is skipped.
    if (done) done();
  }
  void activateApp() override { ServiceEvents::record("social", "activate"); }
  void logAppEvent(const std::string& name, std::optional<double> value,
                   const std::map<std::string, std::string>& parameters) override {
    Json details = {{"name", name}, {"parameters", parameters}};
    // Without a value the key is left out, which keeps "no value" distinct from 0.
    if (value) details["value"] = *value;
    ServiceEvents::record("social", "app_event", std::move(details));
  }

 private:
  bool initialized_ = false;
};

std::unique_ptr<SocialAppEvents>& slot() {
  static auto* s = new std::unique_ptr<SocialAppEvents>;
  return *s;
}

}  // namespace

SocialAppEvents& Social::appEvents() {
  if (!slot()) slot() = std::make_unique<DesktopSocial>();
  return *slot();
}
void Social::setAppEvents(std::unique_ptr<SocialAppEvents> s) { slot() = std::move(s); }
void Social::reset() { slot().reset(); }

}  // namespace eng
