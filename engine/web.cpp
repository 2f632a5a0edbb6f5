// Placeholder until web requests land.
#include "engine/web.h"

namespace eng {
// The request is born finished: `done_` is set together with the error, so `fetch` can take the
// result at once and nothing is ever left running.
std::shared_ptr<WebRequest> WebRequest::get(const std::string& url, std::size_t maxBytes, double timeout) {
  auto r = std::make_shared<WebRequest>(url, maxBytes, timeout);
  r->result_.error = "web requests are not available";
  r->done_ = true;
  return r;
}
WebResult WebRequest::fetch(const std::string& url, std::size_t maxBytes, double timeout) {
  return get(url, maxBytes, timeout)->result();
}
void WebRequest::waitIdle() {}
}  // namespace eng
