#pragma once
// Starts push messaging and analytics once a run: when the service's dependency check says it
// is available, analytics collection goes on and the token and message events are logged.
// The registration token is logged shortened: it addresses this device and stays out of logs.
#include <string>

#include "engine/scene.h"
#include "engine/sequence.h"

namespace eng {
struct PushMessage;
}

class GameEvents : public eng::Component {
  ENG_COMPONENT(GameEvents)

 public:
  static inline eng::Ref<GameEvents> instance;

  bool messagingReady = false;  // the dependency check found the service available

  void awake() override;
  void onDestroy() override;
  void OnTokenReceived(const std::string& token);
  void OnMessageReceived(const eng::PushMessage& message);

 private:
  eng::Sequence startMessaging();
};
