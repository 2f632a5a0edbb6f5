#include "services/FacebookAndTwitter.h"

#include "engine/platform.h"

ENG_DEFINE_COMPONENT(FacebookAndTwitter) {
  b.op("Twitter", &FacebookAndTwitter::Twitter);
  b.op("FacebookLike", &FacebookAndTwitter::FacebookLike);
}

void FacebookAndTwitter::Twitter() {
  eng::Platform::openUrl(eng::Platform::configText("twitter_page", defaultTwitter));
}

void FacebookAndTwitter::FacebookLike() {
  eng::Platform::openUrl(eng::Platform::configText("facebook_page", defaultFacebook));
}
