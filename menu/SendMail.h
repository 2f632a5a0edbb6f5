#pragma once
// The feedback and rating panel of the menu: a feedback mail with the device's details in
// the player's mail application, and the game's store page for a rating. Both open through
// the platform's open-address operation; an address that cannot be opened shows a notice.
#include <string>

#include "engine/scene.h"

class SendMail : public eng::Component {
  ENG_COMPONENT(SendMail)

 public:
  SendMail();

  std::string PackageName;  // the application's package identifier (a platform setting)
  std::string email = "feedback@velmorra-games.com";
  eng::Ref<eng::GameObject> openFailedNotice;  // shown when no handler takes the address

  // controls
  void EmailUs();
  void GiveStar();
  void HidePanel();

  // The feedback mail's address: subject and device details, escaped.
  std::string feedbackAddress() const;
  // Standard URL escaping with "+" written as "%20".
  static std::string MyEscapeURL(const std::string& text);

 private:
  void open(const std::string& address);
};
