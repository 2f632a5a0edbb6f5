#pragma once
// On a panel that shows the promotion: each time the panel opens it asks the cross-promotion
// service for the buttons, with its own template, container and loading indicator. Its quit
// control leaves the game: on Android through the quit-helper plugin (its class is the text
// setting "quit_helper_class"), elsewhere by quitting the application.
#include "engine/scene.h"

class ShowCrossPromoGames : public eng::Component {
  ENG_COMPONENT(ShowCrossPromoGames)

 public:
  eng::Template PrototypeButton;
  eng::Ref<eng::GameObject> PrototypeContent, PrototypeLoading;

  void onEnable() override;
  void QuitApplication();
};
