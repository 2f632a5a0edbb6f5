/*
 * Steps a prepared SQLite statement row by row, owns it until it is finalized, and turns columns
 * into in-range integers or strings. A column may be fetched only after read() has returned true,
 * which checkColumn() enforces. Bad numbers do not stop a read: they are replaced and logged once,
 * through a set that all readers share.
 */
#include "data/RowReader.h"

#include <sqlite3.h>

#include <cmath>
#include <limits>
#include <set>
#include <string>
#include <utility>

#include "data/DatabaseError.h"
#include "engine/log.h"

namespace {
// Bad stored values already said on this connection: statement, column and what was wrong.
std::set<std::string>& reported() {
  static std::set<std::string> s;
  return s;
}

void reportOnce(const std::string& text, int k, const std::string& what, int32_t readAs) {
  // The value is part of the key, so a second, different bad value in the same column is logged as
  // well.
  if (!reported().insert(text + '\n' + std::to_string(k) + '\n' + what).second) return;
  eng::Log::warn("game database: column " + std::to_string(k) + " of " + text + " holds " + what +
                 "; read as " + std::to_string(readAs));
}
}  // namespace

void RowReader::forgetReported() { reported().clear(); }

// The prefix keeps these keys apart from those of reportOnce(), which begin with the statement
// text.
bool RowReader::firstReport(const std::string& key) { return reported().insert("damage\n" + key).second; }

RowReader::RowReader(sqlite3_stmt* statement, std::string text)
    : statement_(statement), text_(std::move(text)) {}

// The source is left without a statement, so only one reader ever finalizes it.
RowReader::RowReader(RowReader&& other) noexcept
    : statement_(std::exchange(other.statement_, nullptr)),
      text_(std::move(other.text_)),
      onRow_(std::exchange(other.onRow_, false)) {}

RowReader& RowReader::operator=(RowReader&& other) noexcept {
  if (this != &other) {
    // The statement held so far must be finalized before its pointer is overwritten, or it would
    // leak.
    close();
    statement_ = std::exchange(other.statement_, nullptr);
    text_ = std::move(other.text_);
    onRow_ = std::exchange(other.onRow_, false);
  }
  return *this;
}

RowReader::~RowReader() { close(); }

bool RowReader::read() {
  // Cleared first, so that after the end or an error the getters refuse to read.
  onRow_ = false;
  if (!statement_) return false;
  int rc = sqlite3_step(statement_);
  if (rc == SQLITE_ROW) return onRow_ = true;
  if (rc == SQLITE_DONE) return false;
  // The message is copied before close(), because the connection is reached through the statement.
  std::string message = sqlite3_errmsg(sqlite3_db_handle(statement_));
  close();
  throw DatabaseError("game database read failed: " + message + " (" + text_ + ")");
}

void RowReader::checkColumn(int k) const {
  if (!onRow_) throw DatabaseError("game database read past the last row (" + text_ + ")");
  if (k < 0 || k >= sqlite3_column_count(statement_))
    throw DatabaseError("game database row has no column " + std::to_string(k) + " (" + text_ + ")");
}

int32_t RowReader::getInt32(int k, int32_t lo, int32_t hi) const {
  checkColumn(k);
  const auto nearest = [&](long long v) { return static_cast<int32_t>(v < lo ? lo : (v > hi ? hi : v)); };
  switch (sqlite3_column_type(statement_, k)) {
    case SQLITE_INTEGER: {
      const sqlite3_int64 v = sqlite3_column_int64(statement_, k);
      // Compared as 64-bit before narrowing: with 0..21 a stored 25 gives 21 and is reported.
      const int32_t in = nearest(v);
      if (in != v) reportOnce(text_, k, "the out-of-range value " + std::to_string(v), in);
      return in;
    }
    case SQLITE_FLOAT: {
      const double d = sqlite3_column_double(statement_, k);
      // Range-checked before the cast: a huge or NaN double has no integer to become.
      const int32_t in = std::isnan(d)                  ? nearest(0)
                         : d <= static_cast<double>(lo) ? lo
                         : d >= static_cast<double>(hi) ? hi
                                                        : nearest(std::llround(d));
      // Reported even when the double is whole, such as 2.0; 2.6 within 0..3 is read as 3.
      reportOnce(text_, k, "the fraction " + std::to_string(d), in);
      return in;
    }
    case SQLITE_NULL:
      reportOnce(text_, k, "null", nearest(0));
      // Zero is clamped too, so a range starting at 1 gives 1.
      return nearest(0);
    default:
      reportOnce(text_, k, "a text or blob where a number belongs", nearest(0));
      return nearest(0);
  }
}

std::string RowReader::getString(int k) const {
  checkColumn(k);
  // The text is fetched before its byte count, since the conversion can change the length. Using
  // the count keeps embedded zero bytes.
  const unsigned char* t = sqlite3_column_text(statement_, k);
  return t ? std::string(reinterpret_cast<const char*>(t),
                         static_cast<std::size_t>(sqlite3_column_bytes(statement_, k)))
           : std::string();
}

void RowReader::close() {
  if (statement_) sqlite3_finalize(statement_);
  // Makes a second close() harmless, such as the destructor's after an explicit one.
  statement_ = nullptr;
  onRow_ = false;
}
