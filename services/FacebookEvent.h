#pragma once
// Reports launches and returns from the background to the social network's app events, and
// offers a test event.
#include "engine/scene.h"

class FacebookEvent : public eng::Component {
  ENG_COMPONENT(FacebookEvent)

 public:
  void awake() override { activate(); }
  void onApplicationPause(bool paused) override {
    if (!paused) activate();
  }
  void LogEvent();

 private:
  void activate();
};
