#pragma once
// The settings store: integer values under string keys, kept in one small text file in the
// writable data directory ("settings.txt"), written atomically (temporary file, flush,
// rename) on save, application pause and quit. A line that cannot be read is skipped with a
// log line, never a crash.
//
// Keys are short ASCII words: 1 to maxKeyLength letters, digits, '_', '.' or '-' (so a
// package identifier is a key). Any other key is refused: at load (the line is skipped and
// kept in the ".bad" copy of the file) and by setInt.
#include <map>
#include <string>
#include <string_view>

namespace eng {

class Settings {
 public:
  // Opens (or reopens) the store backed by `file`; reads what is there.
  static void open(const std::string& file);
  // The store's file; empty when none is open (values then live in memory only).
  static const std::string& file();

  static constexpr std::size_t maxKeyLength = 64;
  // A file larger than this is not read (nor saved over): a few hundred keys fit many times.
  static constexpr std::size_t maxFileBytes = 1u << 20;
  static bool validKey(std::string_view key);

  static int getInt(const std::string& key, int defaultValue = 0);
  static void setInt(const std::string& key, int value);
  static bool hasKey(const std::string& key);
  static void deleteKey(const std::string& key);
  static void deleteAll();
  // Writes the file now; false (and a log line) when it could not be written, or when
  // another running game owns the data directory (Platform::savingAllowed()).
  static bool save();
  static const std::map<std::string, int>& all();
  // Forgets every value and the file (tests).
  static void reset();
};

}  // namespace eng
