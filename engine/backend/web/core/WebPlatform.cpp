// The platform's address opening in the browser: http and https in a new tab, a mailto: in
// the mail application (the page stays), a store address as the store's web page. The game
// opens addresses right after a tap, within the browser's leave to open a window.
#include <emscripten.h>

namespace eng {

bool webOpenAddress(const char* url);

// clang-format off
EM_JS(int, sh_open_address, (const char* url), {
  let address = UTF8ToString(url);
  // (No backslashes in here: the macro's text loses them.)
  const store = "market://details?id=";
  if (address.indexOf(store) === 0 && /^[A-Za-z0-9_.]+$/.test(address.substring(store.length)))
    address = "https://play.google.com/store/apps/details?id=" + address.substring(store.length);
  if (/^mailto:/i.test(address)) {
    window.location.href = address;
    return 1;
  }
  if (!/^https?:/i.test(address)) return 0;
  // Without a recent tap the browser blocks a new tab (and, with noopener, never says so).
  if (navigator.userActivation && !navigator.userActivation.isActive) return 0;
  window.open(address, "_blank", "noopener,noreferrer");
  return 1;
});
// clang-format on

bool webOpenAddress(const char* url) { return sh_open_address(url) != 0; }

}  // namespace eng
