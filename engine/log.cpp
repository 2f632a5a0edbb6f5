/*
 * Filters lines by level and hands them to stderr and to the sinks, in order of sink id. One mutex
 * guards the sinks and the console switch and stays held while the sinks run. A sink must
 * therefore not log, or add or remove sinks, since that would lock the same mutex again.
 */
#include "engine/log.h"

#include <cstdio>
#include <map>

namespace eng {
namespace {
// Being a function-local static, the mutex exists by its first use, even when another static's
// constructor logs.
std::mutex& sinkMutex() {
  static std::mutex m;
  return m;
}
std::map<int, Log::Sink>& sinks() {
  static std::map<int, Log::Sink> s;
  return s;
}
int nextSinkId = 1;
bool console = true;
const char* levelName(LogLevel l) {
  switch (l) {
    case LogLevel::Error:
      return "error";
    case LogLevel::Warn:
      return "warn";
    case LogLevel::Info:
      return "info";
    case LogLevel::Debug:
      return "debug";
  }
  return "?";
}
}  // namespace

void Log::setLevel(LogLevel level) { level_ = level; }
LogLevel Log::level() { return level_; }

// Matches the exact lower-case names; on failure `out` keeps its value.
bool Log::parseLevel(std::string_view text, LogLevel& out) {
  static const std::pair<const char*, LogLevel> names[] = {{"error", LogLevel::Error},
                                                           {"warn", LogLevel::Warn},
                                                           {"info", LogLevel::Info},
                                                           {"debug", LogLevel::Debug}};
  for (auto& [n, l] : names)
    if (text == n) {
      out = l;
      return true;
    }
  return false;
}

void Log::write(LogLevel level, std::string_view message) {
  if (!enabled(level)) return;
  std::lock_guard lock(sinkMutex());
  // A string_view need not end in a null character, so the length is passed along.
  if (console)
    std::fprintf(stderr, "[%s] %.*s\n", levelName(level), static_cast<int>(message.size()), message.data());
  for (auto& [id, sink] : sinks()) sink(level, message);
}

int Log::addSink(Sink sink) {
  std::lock_guard lock(sinkMutex());
  // Ids come from a counter, so removing a sink does not free its id for a later one.
  int id = nextSinkId++;
  sinks()[id] = std::move(sink);
  return id;
}

void Log::removeSink(int id) {
  std::lock_guard lock(sinkMutex());
  sinks().erase(id);
}

void Log::setConsole(bool on) {
  std::lock_guard lock(sinkMutex());
  console = on;
}

LogCapture::LogCapture() {
  // The sink holds `this`, so the capture must stay at its address and unregister before it dies.
  // The text is copied because the view is only lent for the call.
  id_ = Log::addSink([this](LogLevel, std::string_view m) {
    std::lock_guard lock(mutex_);
    lines_.emplace_back(m);
  });
}
// Waits for a write in progress, so no sink call can reach the members once they are being
// destroyed.
LogCapture::~LogCapture() { Log::removeSink(id_); }
std::vector<std::string> LogCapture::lines() const {
  std::lock_guard lock(mutex_);
  return lines_;
}
bool LogCapture::contains(std::string_view f) const { return count(f) > 0; }
// Counts matching lines, not occurrences: a line that holds the fragment twice adds one.
std::size_t LogCapture::count(std::string_view f) const {
  std::lock_guard lock(mutex_);
  std::size_t n = 0;
  for (auto& l : lines_)
    if (l.find(f) != std::string::npos) ++n;
  return n;
}
void LogCapture::clear() {
  std::lock_guard lock(mutex_);
  lines_.clear();
}

}  // namespace eng
