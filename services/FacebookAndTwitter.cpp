/*
 * Both operations read their address from the settings at the tap, with a built-in default, and
 * share one way of opening it.
 */
#include "services/FacebookAndTwitter.h"

#include "engine/log.h"
#include "engine/platform.h"

ENG_DEFINE_COMPONENT(FacebookAndTwitter) {
  b.op("Twitter", &FacebookAndTwitter::Twitter);
  b.op("FacebookLike", &FacebookAndTwitter::FacebookLike);
}

void FacebookAndTwitter::Twitter() { open(eng::Platform::configText("twitter_page", defaultTwitter)); }

void FacebookAndTwitter::FacebookLike() { open(eng::Platform::configText("facebook_page", defaultFacebook)); }

void FacebookAndTwitter::open(const std::string& address) {
  // A refusal is logged without the address, and the notice is optional.
  if (eng::Platform::openUrl(address)) return;
  eng::Log::warn("social page: the address could not be opened");
  if (openFailedNotice) openFailedNotice->setActive(true);
}
