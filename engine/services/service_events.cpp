#include "engine/services/service_events.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "engine/atomic_file.h"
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
  // Appended only to a regular file of the directory's own: never through a link, never
  // into a FIFO (which would block the game until something reads it).
  std::string error;
  const int fd = AtomicFile::openRegular(file, O_WRONLY | O_CREAT | O_APPEND, error);
  bool ok = fd >= 0;
  if (ok) {
    const std::string line = details.dump(-1, ' ', false, Json::error_handler_t::replace) + '\n';
    ok = ::write(fd, line.data(), line.size()) == static_cast<ssize_t>(line.size());
    if (!ok) error = "cannot write " + file + ": " + std::strerror(errno);
    ::close(fd);
  }
  if (!ok && !warned) {
    warned = true;
    Log::warn("services: " + error + "; service events are not recorded");
  }
}

}  // namespace eng
