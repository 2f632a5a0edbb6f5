#pragma once
// Opens the maker's pages on the social networks: the text settings "twitter_page" and
// "facebook_page" (http or https addresses; others are refused by the platform).
#include <string>

#include "engine/scene.h"

class FacebookAndTwitter : public eng::Component {
  ENG_COMPONENT(FacebookAndTwitter)

 public:
  static constexpr const char* defaultTwitter = "https://twitter.com/VelmorraGames";
  static constexpr const char* defaultFacebook = "https://www.facebook.com/VelmorraGames";
  // Shown when no application takes the address (as the rate panel does), so the tap is not
  // silently lost.
  eng::Ref<eng::GameObject> openFailedNotice;

  void Twitter();
  void FacebookLike();

 private:
  void open(const std::string& address);
};
