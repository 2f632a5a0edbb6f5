/*
 * Replaces a file by filling a temporary beside it, flushing that and renaming it over the target;
 * it also reads files back under a size cap. A write runs through openRegular, writeAll and fsync
 * to renameOver, while commit joins with a temporary that is already filled and so starts at
 * syncFile. The flush has to come before the rename, or a crash could leave the target's name on
 * data that never reached the disk. Failures come back as false or -1 with a message in error.
 */
#include "engine/atomic_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>

namespace eng {

namespace {

// Reads errno, so it has to run before a later call such as close or unlink can overwrite it.
std::string failed(const std::string& what, const std::string& file) {
  return what + " " + file + ": " + std::strerror(errno);
}

bool writeAll(int fd, std::string_view bytes) {
  const char* p = bytes.data();
  std::size_t left = bytes.size();
  while (left > 0) {
    // write may take fewer bytes than it was given: if 4 of 10 are accepted, the next round offers
    // the remaining 6.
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
  // fsync acts on the file and not on what this descriptor wrote, so a read-only one is enough to
  // flush another writer's bytes.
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
  // A bare file name has an empty parent path, which stands for the current directory.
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
  // The error_code overload does not throw. If the directory could not be made, the open below
  // fails and reports it.
  if (!parent.empty()) std::filesystem::create_directories(parent, ec);

  const std::string temp = tempPathOf(path);
  const int fd = openRegular(temp, O_WRONLY | O_CREAT | O_TRUNC, error);
  if (fd < 0) return false;
  bool ok = writeAll(fd, bytes);
  if (!ok) error = failed("writing failed for", temp);
  if (ok && ::fsync(fd) != 0) {
    error = failed("cannot flush", temp);
    ok = false;
  }
  // close comes first in the condition so that it runs after a failure too; its own error counts
  // only when no earlier one is already in the message.
  if (::close(fd) != 0 && ok) {
    error = failed("cannot close", temp);
    ok = false;
  }
  if (ok) ok = renameOver(temp, path, error);
  if (!ok) ::unlink(temp.c_str());
  return ok;
}

int AtomicFile::openRegular(const std::string& path, int flags, std::string& error) {
  // Not following a link, and not waiting for a reader at a FIFO: it is refused below.
  const int fd = ::open(path.c_str(), (flags & ~O_TRUNC) | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC, 0644);
  if (fd < 0) {
    // ENXIO: a FIFO that nothing reads.
    error = errno == ELOOP   ? path + " is a symbolic link; refused"
            : errno == ENXIO ? path + " is not a regular file; refused"
                             : failed("cannot write", path);
    return -1;
  }
  // Checked on the open descriptor and not on the path, so the file examined is the one that gets
  // written.
  struct stat st {};
  if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
    error = path + " is not a regular file; refused";
    ::close(fd);
    return -1;
  }
  ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
  if ((flags & O_TRUNC) && ::ftruncate(fd, 0) != 0) {
    error = failed("cannot empty", path);
    ::close(fd);
    return -1;
  }
  return fd;
}

bool AtomicFile::readRegular(const std::string& path, std::size_t maxBytes, std::string& out,
                             std::string& error, bool* missing) {
  if (missing) *missing = false;
  const int fd = ::open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) {
    // ENOTDIR counts as missing too: a parent in the path is itself not a directory, so the file
    // cannot exist.
    if (missing) *missing = errno == ENOENT || errno == ENOTDIR;
    error = errno == ELOOP ? path + " is a symbolic link; refused" : failed("cannot open", path);
    return false;
  }
  struct stat st {};
  bool ok = ::fstat(fd, &st) == 0 && S_ISREG(st.st_mode);
  if (!ok) {
    error = path + " is not a regular file; refused";
  } else if (static_cast<unsigned long long>(st.st_size) > maxBytes) {
    error = path + " is larger than " + std::to_string(maxBytes) + " bytes; refused";
    ok = false;
  }
  // A failed open has returned above with out untouched; any failure from here on leaves it empty.
  out.clear();
  // Read to the end, but never past the cap (the file may grow while it is read).
  char buf[16384];
  while (ok) {
    const ssize_t n = ::read(fd, buf, sizeof buf);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) {
      error = failed("cannot read", path);
      ok = false;
    } else if (n == 0) {
      break;
    } else if (out.size() + static_cast<std::size_t>(n) > maxBytes) {
      // Tested before appending, so out never exceeds the cap: with maxBytes 20000, 16384 bytes
      // held and 5000 more read, the sum 21384 is refused. Exactly maxBytes passes.
      error = path + " is larger than " + std::to_string(maxBytes) + " bytes; refused";
      ok = false;
    } else {
      out.append(buf, static_cast<std::size_t>(n));
    }
  }
  ::close(fd);
  if (!ok) out.clear();
  return ok;
}

bool AtomicFile::commit(const std::string& temp, const std::string& path, std::string& error) {
  // The && keeps a temporary that could not be flushed from ever replacing the target.
  const bool ok = syncFile(temp, error) && renameOver(temp, path, error);
  if (!ok) ::unlink(temp.c_str());
  return ok;
}

}  // namespace eng
