#pragma once
// The engine's log: levelled lines to stderr, plus sinks (a test captures lines with LogCapture).
#include <functional>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

namespace eng {

enum class LogLevel { Error = 0, Warn = 1, Info = 2, Debug = 3 };

class Log {
 public:
  static void setLevel(LogLevel level);
  static LogLevel level();
  static bool parseLevel(std::string_view text, LogLevel& out);
  static bool enabled(LogLevel level) { return static_cast<int>(level) <= static_cast<int>(level_); }

  static void write(LogLevel level, std::string_view message);
  static void error(std::string_view m) { write(LogLevel::Error, m); }
  static void warn(std::string_view m) { write(LogLevel::Warn, m); }
  static void info(std::string_view m) { write(LogLevel::Info, m); }
  static void debug(std::string_view m) { write(LogLevel::Debug, m); }

  // A sink sees every line at or above the current level; returns an id for removal.
  using Sink = std::function<void(LogLevel, std::string_view)>;
  static int addSink(Sink sink);
  static void removeSink(int id);
  // Whether lines are also printed to stderr (tests may silence it).
  static void setConsole(bool on);

  // --trace-sql: the game's query layer logs each statement text before it runs.
  static void setSqlTrace(bool on) { sqlTrace_ = on; }
  static bool sqlTrace() { return sqlTrace_; }

 private:
  static inline LogLevel level_ = LogLevel::Info;
  static inline bool sqlTrace_ = false;
};

// Collects log lines while it lives; tests read them back.
class LogCapture {
 public:
  LogCapture();
  ~LogCapture();
  LogCapture(const LogCapture&) = delete;
  LogCapture& operator=(const LogCapture&) = delete;
  std::vector<std::string> lines() const;
  bool contains(std::string_view fragment) const;
  std::size_t count(std::string_view fragment) const;
  void clear();

 private:
  int id_;
  mutable std::mutex mutex_;
  std::vector<std::string> lines_;
};

}  // namespace eng
