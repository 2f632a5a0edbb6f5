/*
 * Builds a "mailto:" address for feedback and a store address for a rating, and hands either one
 * to the platform. EmailUs and GiveStar both end in open(), which logs a warning and shows the
 * notice, if one is set, when the platform reports failure. feedbackAddress fills the body from
 * platform values and escapes it with MyEscapeURL.
 */
#include "menu/SendMail.h"

#include <cstdio>

#include "engine/log.h"
#include "engine/platform.h"

ENG_DEFINE_COMPONENT(SendMail) {
  b.field("PackageName", &SendMail::PackageName);
  b.field("email", &SendMail::email);
  b.op("EmailUs", &SendMail::EmailUs);
  b.op("GiveStar", &SendMail::GiveStar);
  b.op("HidePanel", &SendMail::HidePanel);
}

SendMail::SendMail() : PackageName(eng::Platform::packageIdentifier()) {}

std::string SendMail::MyEscapeURL(const std::string& text) {
  // Unreserved characters stay; spaces become "+" as form escaping writes them, and every
  // "+" is then written "%20" so mail programs show spaces.
  std::string out;
  // Read as unsigned so that a byte above 127 prints as two hex digits, such as C3, and not
  // sign-extended to FFFFFFC3.
  for (unsigned char c : text) {
    if ((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' || c == '_' ||
        c == '.' || c == '~') {
      out += static_cast<char>(c);
    } else if (c == ' ') {
      out += '+';
    } else {
      // Room for "%", two digits and the terminator: a line break becomes "%0A".
      char buf[4];
      std::snprintf(buf, sizeof buf, "%%%02X", c);
      out += buf;
    }
  }
  std::string spaced;
  // A "+" of the text is already "%2B" here, so each "+" left stands for a space: "a b+c" became
  // "a+b%2Bc" and now "a%20b%2Bc".
  for (char c : out) spaced += c == '+' ? std::string("%20") : std::string(1, c);
  return spaced;
}

std::string SendMail::feedbackAddress() const {
  const std::string line(32, '_');
  const std::string model = eng::Platform::deviceModel();
  // The first word is taken as the brand and the second as the model: "Acme X1 Pro" gives "Acme"
  // and "X1". With no space, substr takes the whole string as the brand and the model stays empty.
  const std::size_t space = model.find(' ');
  const std::string brand = model.substr(0, space);
  std::string second;
  if (space != std::string::npos) {
    const std::size_t end = model.find(' ', space + 1);
    second = model.substr(space + 1, end == std::string::npos ? std::string::npos : end - space - 1);
  }
  const std::string os = eng::Platform::operatingSystem();
  const std::string body = "Please Enter your message here\n\n\n\n" + line +
                           "\n\nDevice details:\n\nGame Name:" + eng::Platform::productName() +
                           "\n\nBrand: " + brand + "\n\nModel: " + second +
                           "\n\nAndroid Version: " + os.substr(0, os.find('/')) +
                           "\n\nGame Version: " + eng::Platform::version() + "\n\n" + line + "\n\n";
  // Only subject and body are escaped; "?", "&" and "=" must stay literal because they separate
  // the address's parts.
  return "mailto:" + email + "?subject=" + MyEscapeURL("FEEDBACK/SUGGESTION") + "&body=" + MyEscapeURL(body);
}

void SendMail::open(const std::string& address) {
  if (eng::Platform::openUrl(address)) return;
  eng::Log::warn("feedback: the address could not be opened");
  if (openFailedNotice) openFailedNotice->setActive(true);
}

void SendMail::EmailUs() { open(feedbackAddress()); }

// A desktop has no store application for "market:" addresses: it opens the same page on the
// web.
void SendMail::GiveStar() {
  if (eng::Platform::kind() == eng::PlatformKind::Desktop)
    open("https://play.google.com/store/apps/details?id=" + PackageName);
  else
    open("market://details?id=" + PackageName);
}

void SendMail::HidePanel() { gameObject()->setActive(false); }
