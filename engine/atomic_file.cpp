/*
 * Replaces a file by way of a temporary, using POSIX calls for the flushing. Both public entry
 * points end in renameOver, and they reach it only once the temporary's bytes are flushed, so the
 * target's name never points at unflushed data. Helpers return false and leave a message built
 * from errno.
 */
#include "engine/atomic_file.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>

namespace eng {

namespace {

// Reads errno, so call it straight after the failing call, before a close or unlink can overwrite
// it.
std::string failed(const std::string& what, const std::string& file) {
  return what + " " + file + ": " + std::strerror(errno);
}

bool writeAll(int fd, std::string_view bytes) {
  const char* p = bytes.data();
  std::size_t left = bytes.size();
  while (left > 0) {
    // write may take fewer bytes than asked: if 10 of 25 go out, the next round offers the
    // remaining 15.
    const ssize_t n = ::write(fd, p, left);
    if (n < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    p += n;
    left -= static_cast<std::size_t>(n);
  }
  return true;
}

bool syncFile(const std::string& file, std::string& error) {
  const int fd = ::open(file.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) {
    error = failed("cannot open", file);
    return false;
  }
  const bool ok = ::fsync(fd) == 0;
  if (!ok) error = failed("cannot flush", file);
  ::close(fd);
  return ok;
}

// Makes a rename in the directory of file last: flushes the directory entry. A file system
// that cannot flush directories has nothing more to make durable, so that is not an error.
void syncDirectoryOf(const std::string& file) {
  std::filesystem::path dir = std::filesystem::path(file).parent_path();
  // A bare file name has an empty parent, which means the working directory.
  if (dir.empty()) dir = ".";
  const int fd = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return;
  ::fsync(fd);
  ::close(fd);
}

bool renameOver(const std::string& temp, const std::string& path, std::string& error) {
  if (std::rename(temp.c_str(), path.c_str()) != 0) {
    error = failed("cannot replace", path);
    return false;
  }
  syncDirectoryOf(path);
  return true;
}

}  // namespace

std::string AtomicFile::tempPathOf(const std::string& path) { return path + ".tmp"; }

bool AtomicFile::write(const std::string& path, std::string_view bytes, std::string& error) {
  const std::filesystem::path parent = std::filesystem::path(path).parent_path();
  std::error_code ec;
  // The error code is not examined: if the directory is still missing, the open below fails and
  // supplies the message.
  if (!parent.empty()) std::filesystem::create_directories(parent, ec);

  const std::string temp = tempPathOf(path);
  const int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
  if (fd < 0) {
    error = failed("cannot write", temp);
    return false;
  }
  bool ok = writeAll(fd, bytes);
  if (!ok) error = failed("writing failed for", temp);
  if (ok && ::fsync(fd) != 0) {
    error = failed("cannot flush", temp);
    ok = false;
  }
  // Closes even after a failure, so the descriptor is not leaked; testing ok second keeps the
  // first error's message.
  if (::close(fd) != 0 && ok) {
    error = failed("cannot close", temp);
    ok = false;
  }
  if (ok) ok = renameOver(temp, path, error);
  if (!ok) ::unlink(temp.c_str());
  return ok;
}

bool AtomicFile::commit(const std::string& temp, const std::string& path, std::string& error) {
  // The short circuit keeps an unflushed temporary from being renamed.
  const bool ok = syncFile(temp, error) && renameOver(temp, path, error);
  if (!ok) ::unlink(temp.c_str());
  return ok;
}

}  // namespace eng
