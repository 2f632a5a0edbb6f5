#include "engine/services/service_events.h"

#include <fstream>

#include "engine/log.h"
#include "engine/platform.h"

namespace eng {

std::string ServiceEvents::path() { return Platform::persistentDataPath() + "/" + fileName; }

void ServiceEvents::record(const std::string& service, const std::string& event, Json details) {
  static bool warned = false;
  if (!details.is_object()) details = Json::object();
  details["service"] = service;
  details["event"] = event;
  const std::string file = path();
  std::ofstream out(file, std::ios::app | std::ios::binary);
  out << details.dump(-1, ' ', false, Json::error_handler_t::replace) << '\n';
  out.flush();
  if (!out && !warned) {
    warned = true;
    Log::warn("services: cannot write " + file + "; service events are not recorded");
  }
}

}  // namespace eng
