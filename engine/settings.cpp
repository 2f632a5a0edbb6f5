#include "engine/settings.h"

#include <cerrno>
#include <charconv>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "engine/atomic_file.h"
#include "engine/log.h"
#include "engine/platform.h"

namespace eng {

namespace {

namespace fs = std::filesystem;

std::map<std::string, int> values;
std::string path;
// Set when the file is there but could not be read: saving would replace values we never saw.
bool unreadable = false;
// Said once per run: the store is not saved because another game owns the directory.
bool notSavedSaid = false;

// Only this many unreadable lines are reported one by one; the rest go into a summary.
constexpr int kReportedBadLines = 10;

// A decimal integer in int range: an optional minus sign and digits, nothing else.
bool parseValue(std::string_view text, int& out) {
  if (text.empty()) return false;
  const char* end = text.data() + text.size();
  auto [ptr, ec] = std::from_chars(text.data(), end, out, 10);
  return ec == std::errc() && ptr == end;
}

// Reads `text` into `into`; returns the number of lines that could not be read.
int parseFile(const std::string& file, const std::string& text, std::map<std::string, int>& into) {
  int bad = 0;
  auto reject = [&](int lineNo, const char* why) {
    ++bad;
    if (bad <= kReportedBadLines)
      Log::warn("settings: " + file + " line " + std::to_string(lineNo) + " skipped (" + why + ")");
  };
  std::size_t pos = 0;
  int lineNo = 0;
  while (pos < text.size()) {
    ++lineNo;
    std::size_t nl = text.find('\n', pos);
    bool terminated = nl != std::string::npos;
    std::string_view line(text.data() + pos, (terminated ? nl : text.size()) - pos);
    pos = terminated ? nl + 1 : text.size();
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    if (line.empty()) continue;
    // Every line the store writes ends in a newline: a last line without one was cut off in
    // the middle and its value may be only the first digits of the real one.
    if (!terminated) {
      reject(lineNo, "cut off");
      continue;
    }
    std::size_t tab = line.find('\t');
    if (tab == std::string_view::npos) {
      reject(lineNo, "no tab between key and value");
      continue;
    }
    std::string_view key = line.substr(0, tab);
    int value = 0;
    if (!Settings::validKey(key)) {
      reject(lineNo, "the key is not a short ASCII word");
      continue;
    }
    if (!parseValue(line.substr(tab + 1), value)) {
      reject(lineNo, "value is not an integer in range");
      continue;
    }
    into[std::string(key)] = value;
  }
  if (bad > kReportedBadLines)
    Log::warn("settings: " + file + ": " + std::to_string(bad - kReportedBadLines) +
              " more unreadable lines skipped");
  return bad;
}

}  // namespace

void Settings::open(const std::string& f) {
  values.clear();
  path = f;
  unreadable = false;
  if (path.empty()) return;

  // A temporary file is only ever left behind by a save that did not finish: the file it was
  // meant to replace is still the last complete one. Only the game that holds the data
  // directory cleans up; in another one the "leftover" may be a save under way.
  std::error_code ec;
  const std::string tmp = AtomicFile::tempPathOf(path);
  if (Platform::savingAllowed() && fs::exists(fs::symlink_status(tmp, ec))) {
    Log::warn("settings: removing " + tmp + " left over from an unfinished save; keeping " + path);
    fs::remove(tmp, ec);  // a link itself, never what it points at
    if (ec) Log::error("settings: cannot remove " + tmp + ": " + ec.message());
  }

  std::string text, error;
  bool missing = false;
  if (!AtomicFile::readRegular(path, maxFileBytes, text, error, &missing)) {
    if (missing) {
      Log::info("settings: no file at " + path + " yet; starting with no values");
      return;
    }
    unreadable = true;
    Log::error("settings: cannot read " + path + " (" + error +
               "); values live in memory only and it is left untouched");
    return;
  }
  int bad = parseFile(path, text, values);
  if (bad > 0 && Platform::savingAllowed()) {
    // The next save drops the unreadable lines: keep the file as it was for a look by hand.
    const std::string copy = path + ".bad";
    std::string copyError;
    if (AtomicFile::write(copy, text, copyError))
      Log::warn("settings: kept a copy of the damaged file at " + copy);
    else
      Log::error("settings: cannot keep a copy of the damaged file: " + copyError);
  }
  Log::debug("settings: read " + std::to_string(values.size()) + " values from " + path);
}

const std::string& Settings::file() { return path; }

bool Settings::validKey(std::string_view key) {
  if (key.empty() || key.size() > maxKeyLength) return false;
  for (char c : key)
    if (!((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' ||
          c == '.' || c == '-'))
      return false;
  return true;
}

int Settings::getInt(const std::string& key, int defaultValue) {
  auto it = values.find(key);
  return it == values.end() ? defaultValue : it->second;
}

void Settings::setInt(const std::string& key, int value) {
  if (!validKey(key)) {
    Log::error("settings: refusing a key that is not 1 to " + std::to_string(maxKeyLength) +
               " letters, digits, '_', '.' or '-'");
    return;
  }
  values[key] = value;
}

bool Settings::hasKey(const std::string& key) { return values.count(key) > 0; }

void Settings::deleteKey(const std::string& key) { values.erase(key); }

void Settings::deleteAll() { values.clear(); }

bool Settings::save() {
  if (path.empty()) return true;  // a store in memory only has nothing to write
  if (unreadable) {
    Log::error("settings: not saving over " + path + ", which could not be read");
    return false;
  }
  if (!Platform::savingAllowed()) {
    if (!notSavedSaid) Log::warn("settings: another running game owns " + path + "; not saved");
    notSavedSaid = true;
    return false;
  }

  std::string text;
  for (auto& [k, v] : values) {
    text += k;
    text += '\t';
    text += std::to_string(v);
    text += '\n';
  }

  // A file that already holds exactly these values is left as it is: the write and its two
  // flushes to the disk were most of a short run's end (a quit changes nothing most times).
  std::string error;
  if (std::string held; AtomicFile::readRegular(path, maxFileBytes, held, error) && held == text) return true;
  error.clear();
  if (!AtomicFile::write(path, text, error)) {
    Log::error("settings: " + error);
    return false;
  }
  return true;
}

const std::map<std::string, int>& Settings::all() { return values; }

void Settings::reset() {
  values.clear();
  path.clear();
  unreadable = false;
}

}  // namespace eng
