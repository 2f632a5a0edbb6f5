#pragma once
// Files that are either wholly the old version or wholly the new one, even after a crash or
// a power cut: the bytes go into a temporary file beside the target, are flushed to disk,
// the temporary is renamed over the target, and the directory is flushed so that the rename
// itself lasts. The settings file, the player's copy of the game database, the database
// tool and the download caches are written this way; the temporary is never a symbolic link
// or anything but a regular file. Needs nothing but the C library, so build tools can use it
// too.
#include <cstddef>
#include <string>
#include <string_view>

namespace eng {

class AtomicFile {
 public:
  // The temporary beside a target: path + ".tmp".
  static std::string tempPathOf(const std::string& path);

  // Writes bytes to path through its temporary, creating the parent directory. False with
  // a message in error when any step fails; the temporary is removed and an existing file
  // at path is left as it was.
  static bool write(const std::string& path, std::string_view bytes, std::string& error);

  // Moves a finished temporary (one that another writer made, such as SQLite) over path the
  // same way: flush it, rename it, flush the directory. On failure the temporary is removed.
  static bool commit(const std::string& temp, const std::string& path, std::string& error);

  // --- the data directory's own files
  // Each of these refuses a symbolic link (it could point anywhere outside the directory)
  // and anything that is not a regular file (a FIFO would block the game, a device never
  // end), saying why in `error`.

  // Opens path for writing with the open(2) flags given (O_WRONLY or O_RDWR, O_CREAT,
  // O_APPEND...; O_TRUNC is done here, once the file is known to be a regular one).
  // The descriptor, or -1.
  static int openRegular(const std::string& path, int flags, std::string& error);
  // Reads a regular file of at most maxBytes whole. False with error otherwise; `missing`
  // tells a file that is not there from one that could not be read.
  static bool readRegular(const std::string& path, std::size_t maxBytes, std::string& out, std::string& error,
                          bool* missing = nullptr);
};

}  // namespace eng
