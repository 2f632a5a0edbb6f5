#include "data/RowReader.h"

#include <sqlite3.h>

#include <limits>
#include <string>
#include <utility>

#include "data/DatabaseError.h"

RowReader::RowReader(sqlite3_stmt* statement, std::string text)
    : statement_(statement), text_(std::move(text)) {}

RowReader::RowReader(RowReader&& other) noexcept
    : statement_(std::exchange(other.statement_, nullptr)),
      text_(std::move(other.text_)),
      onRow_(std::exchange(other.onRow_, false)) {}

RowReader& RowReader::operator=(RowReader&& other) noexcept {
  if (this != &other) {
    close();
    statement_ = std::exchange(other.statement_, nullptr);
    text_ = std::move(other.text_);
    onRow_ = std::exchange(other.onRow_, false);
  }
  return *this;
}

RowReader::~RowReader() { close(); }

bool RowReader::read() {
  onRow_ = false;
  if (!statement_) return false;
  int rc = sqlite3_step(statement_);
  if (rc == SQLITE_ROW) return onRow_ = true;
  if (rc == SQLITE_DONE) return false;
  std::string message = sqlite3_errmsg(sqlite3_db_handle(statement_));
  close();
  throw DatabaseError("game database read failed: " + message + " (" + text_ + ")");
}

void RowReader::checkColumn(int k) const {
  if (!onRow_) throw DatabaseError("game database read past the last row (" + text_ + ")");
  if (k < 0 || k >= sqlite3_column_count(statement_))
    throw DatabaseError("game database row has no column " + std::to_string(k) + " (" + text_ + ")");
}

int32_t RowReader::getInt32(int k) const {
  checkColumn(k);
  sqlite3_int64 v = sqlite3_column_int64(statement_, k);
  if (v > std::numeric_limits<int32_t>::max()) return std::numeric_limits<int32_t>::max();
  if (v < std::numeric_limits<int32_t>::min()) return std::numeric_limits<int32_t>::min();
  return static_cast<int32_t>(v);
}

std::string RowReader::getString(int k) const {
  checkColumn(k);
  const unsigned char* t = sqlite3_column_text(statement_, k);
  return t ? std::string(reinterpret_cast<const char*>(t),
                         static_cast<std::size_t>(sqlite3_column_bytes(statement_, k)))
           : std::string();
}

void RowReader::close() {
  if (statement_) sqlite3_finalize(statement_);
  statement_ = nullptr;
  onRow_ = false;
}
