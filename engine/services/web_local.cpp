/*
 * Answers a request from a file on disk in the same WebResult that a network answer would use.
 * readLocalFile opens the path, checks type and size on the open descriptor, then reads. Each
 * refusal goes through failure(), which leaves the bytes empty.
 */
#include "engine/services/web_local.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cctype>
#include <cerrno>
#include <cstring>
#include <utility>

namespace eng::weblocal {

WebResult failure(std::string error, long status) {
  WebResult r;
  r.status = status;
  r.error = std::move(error);
  return r;
}

bool startsWithNoCase(const std::string& s, std::string_view prefix) {
  if (s.size() < prefix.size()) return false;
  // The cast keeps tolower defined for bytes above 127.
  for (std::size_t i = 0; i < prefix.size(); ++i)
    if (std::tolower(static_cast<unsigned char>(s[i])) != prefix[i]) return false;
  return true;
}

WebResult readLocalFile(const std::string& path, std::size_t maxBytes) {
  if (path.empty() || path.front() != '/') return failure("not an absolute file path");
  int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return failure(std::string("cannot read file: ") + std::strerror(errno));
  struct stat st {};
  if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
    ::close(fd);
    return failure("cannot read file: not a regular file");
  }
  if (static_cast<unsigned long long>(st.st_size) > maxBytes) {
    ::close(fd);
    return failure(kTooLarge);
  }
  // One byte past the size: a file that grew past the cap since fstat is still refused.
  WebResult r;
  r.bytes.resize(static_cast<std::size_t>(st.st_size) + 1);
  std::size_t got = 0;
  // A read may return less than asked, so it repeats until the buffer is full or the file ends.
  while (got < r.bytes.size()) {
    ssize_t n = ::read(fd, r.bytes.data() + got, r.bytes.size() - got);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) {
      // Saved first, because close may overwrite errno.
      int e = errno;
      ::close(fd);
      return failure(std::string("cannot read file: ") + std::strerror(e));
    }
    if (n == 0) break;
    got += static_cast<std::size_t>(n);
  }
  ::close(fd);
  // With a cap and size of 100 the buffer holds 101 bytes, and filling it means refusal.
  if (got > maxBytes) return failure(kTooLarge);
  r.bytes.resize(got);
  r.status = 200;
  return r;
}

}  // namespace eng::weblocal
