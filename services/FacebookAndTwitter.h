#pragma once
// Opens the maker's pages on the social networks: the text settings "twitter_page" and
// "facebook_page" (http or https addresses; others are refused by the platform).
#include "engine/scene.h"

class FacebookAndTwitter : public eng::Component {
  ENG_COMPONENT(FacebookAndTwitter)

 public:
  static constexpr const char* defaultTwitter = "https://twitter.com/VelmorraGames";
  static constexpr const char* defaultFacebook = "https://www.facebook.com/VelmorraGames";
  void Twitter();
  void FacebookLike();
};
