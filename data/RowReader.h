#pragma once
// Walks the rows of one select on the game database. Callers read every row, keep what
// the last one gave, and close the reader (the destructor closes it too).
#include <cstdint>
#include <string>

struct sqlite3_stmt;

class RowReader {
 public:
  RowReader() = default;
  RowReader(sqlite3_stmt* statement, std::string text);
  RowReader(RowReader&& other) noexcept;
  RowReader& operator=(RowReader&& other) noexcept;
  RowReader(const RowReader&) = delete;
  RowReader& operator=(const RowReader&) = delete;
  ~RowReader();

  // Advances to the next row; false when there is none. Throws DatabaseError when the
  // database cannot be read.
  bool read();
  // Column k of the current row as a 32-bit integer or as text ("" for null); throws
  // DatabaseError for a column the row does not have. A stored value that is no integer
  // (text, a fraction, null) or lies outside lo..hi is read as the nearest valid one (null
  // and text as the one nearest 0) and said once per connection.
  int32_t getInt32(int k, int32_t lo = INT32_MIN, int32_t hi = INT32_MAX) const;
  std::string getString(int k) const;
  void close();
  // Forgets which bad stored values were already said (a new connection says them afresh).
  static void forgetReported();
  // True the first time `key` is given on this connection: for damage said once.
  static bool firstReport(const std::string& key);

 private:
  void checkColumn(int k) const;
  sqlite3_stmt* statement_ = nullptr;
  std::string text_;  // the statement, for error messages
  bool onRow_ = false;
};
