#include "data/ConnectDBTest.h"

#include <sqlite3.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <exception>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "data/DatabaseError.h"
#include "data/ProgressNotice.h"
#include "engine/atomic_file.h"
#include "engine/log.h"
#include "engine/platform.h"
#include "engine/services/web.h"

namespace fs = std::filesystem;

ENG_DEFINE_COMPONENT(ConnectDBTest) {
  // Opens the connection at creation, before any facade of the scene looks at it.
  b.order(-1000);
}

namespace {

// The one connection of the process, shared by every ConnectDBTest.
struct SharedConnection {
  sqlite3* db = nullptr;
  std::string path;
  bool readOnly = false;
  // The open transaction: its depth, whether BEGIN failed, and whether a write in it failed.
  int txDepth = 0;
  bool txRefused = false;
  bool txFailed = false;
  std::string txRefusal;
  ~SharedConnection() { close(); }
  void close() {
    // An open transaction is rolled back by the close; close_v2 waits for readers that are
    // still open before it lets go of the file.
    if (db) sqlite3_close_v2(db);
    db = nullptr;
    path.clear();
    readOnly = false;
    txDepth = 0;
    txRefused = txFailed = false;
    txRefusal.clear();
  }
};

SharedConnection& shared() {
  static SharedConnection s;
  return s;
}

std::string joined(const std::vector<std::string>& parts) {
  std::string out;
  for (std::size_t i = 0; i < parts.size(); ++i) {
    if (i) out += ',';
    out += parts[i];
  }
  return out;
}

void trace(const std::string& text) {
  if (eng::Log::sqlTrace()) eng::Log::write(eng::LogLevel::Info, "sql: " + text);
}

// Compiles one statement on the shared connection. False, with the reason, when it cannot.
bool compile(const std::string& text, sqlite3_stmt*& st, std::string& error) {
  trace(text);
  st = nullptr;
  sqlite3* db = shared().db;
  if (!db) {
    error = "no game database is open";
    return false;
  }
  const char* tail = nullptr;
  if (sqlite3_prepare_v2(db, text.c_str(), static_cast<int>(text.size()), &st, &tail) != SQLITE_OK) {
    error = sqlite3_errmsg(db);
    sqlite3_finalize(st);
    st = nullptr;
    return false;
  }
  if (!st) {
    error = "empty statement";
    return false;
  }
  // One statement a text: anything after it is refused, never run.
  for (const char* p = tail; p && p < text.c_str() + text.size(); ++p)
    if (*p != ' ' && *p != ';' && *p != '\n' && *p != '\t' && *p != '\r') {
      sqlite3_finalize(st);
      st = nullptr;
      error = "more than one statement in one text";
      return false;
    }
  return true;
}

sqlite3_stmt* prepare(const std::string& text) {
  sqlite3_stmt* st = nullptr;
  std::string error;
  if (!compile(text, st, error))
    throw DatabaseError("game database query failed: " + error + " (" + text + ")");
  return st;
}

// Runs a statement without result rows. False (with the error in `error`) when it fails.
// `changed` is the number of rows it changed.
bool execute(const std::string& text, std::string& error, int& changed) {
  changed = 0;
  sqlite3_stmt* st = nullptr;
  if (!compile(text, st, error)) return false;
  int rc;
  while ((rc = sqlite3_step(st)) == SQLITE_ROW) {
  }
  if (rc != SQLITE_DONE)
    error = sqlite3_errmsg(shared().db);
  else
    changed = sqlite3_changes(shared().db);
  sqlite3_finalize(st);
  return rc == SQLITE_DONE;
}

// `oneRow`: the statement sets a table meant to hold one row (it has no condition); one
// that matches more rows is refused, and the transaction it is part of rolled back.
bool runUpdate(const std::string& text, bool oneRow = false) {
  SharedConnection& s = shared();
  std::string error;
  int changed = 0;
  bool ok = false;
  if (s.txDepth > 0 && s.txFailed) {
    // An earlier write of this change failed: the whole change is rolled back anyway.
    trace(text);
    return false;
  }
  if (s.txDepth > 0 && s.txRefused) {
    trace(text);
    error = s.txRefusal;
  } else if (!execute(text, error, changed)) {
  } else if (changed == 0) {
    error = "no row matched; nothing was stored (" + text + ")";
  } else if (oneRow && changed > 1) {
    error =
        std::to_string(changed) + " rows of a table of one row matched; the table is damaged (" + text + ")";
  } else {
    ok = true;
  }
  if (ok) return true;
  if (s.txDepth > 0) s.txFailed = true;
  eng::Log::error("Failure...!" + error);
  ProgressNotice::raise("a write to the game database failed (" + error + ")");
  return false;
}

// A transaction control statement (BEGIN, COMMIT, ROLLBACK).
bool control(const char* text, std::string& error) {
  int changed = 0;
  return execute(text, error, changed);
}

bool looksLikeDatabase(const std::vector<uint8_t>& bytes) {
  static const char header[16] = "SQLite format 3";  // with its terminating zero
  return bytes.size() >= 100 && std::memcmp(bytes.data(), header, sizeof header) == 0;
}

}  // namespace

// --- set-up ----------------------------------------------------------------------------

void ConnectDBTest::awake() {
  const std::string working = prepareWorkingFile();
  // The game writes its copy in place: never through a link to a file elsewhere.
  std::error_code ec;
  if (fs::is_symlink(working, ec)) {
    if (!openShippedInstead(working + " is a symbolic link; refused and left as it is"))
      eng::Log::error("game database: " + working + " is a symbolic link; refused");
    return;
  }
  if (usableFile(working)) {
    // A working copy that cannot be read would leave every level locked and both totals
    // at 0: the levels stay playable on the shipped copy, and the player's file stays.
    if (!openShared(working, false))
      openShippedInstead(working + " cannot be read; it is left as it is (move it away to start afresh)");
    return;
  }
  // No working copy could be made (the writable data directory cannot be used): the levels
  // stay playable on the shipped copy, opened read-only so the installation never changes.
  if (openShippedInstead("no working copy in " + eng::Platform::persistentDataPath() +
                         " (the writable data directory cannot be used)"))
    return;
  openShared(working, false);
}

bool ConnectDBTest::openShippedInstead(const std::string& why) {
  const std::string shipped = shippedFile();
  if (shipped.empty() || !usableFile(shipped) || !databaseFile(shipped)) return false;
  eng::Log::warn("game database: " + why + "; playing on the shipped copy " + shipped + ", read-only");
  openShared(shipped, true);
  ProgressNotice::raise(why);
  return true;
}

std::string ConnectDBTest::shippedFile() {
  switch (eng::Platform::kind()) {
    case eng::PlatformKind::IOS:
      return eng::Platform::dataPath() + "/Raw/" + fileName;
    case eng::PlatformKind::Desktop:
      return eng::Platform::dataPath() + "/" + fileName;
    case eng::PlatformKind::Android:
      break;  // a packaged asset, read through a web request: no file to open
  }
  return {};
}

bool ConnectDBTest::databaseFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::vector<uint8_t> head(100);
  in.read(reinterpret_cast<char*>(head.data()), static_cast<std::streamsize>(head.size()));
  return in.gcount() == static_cast<std::streamsize>(head.size()) && looksLikeDatabase(head);
}

bool ConnectDBTest::usableFile(const std::string& path) {
  std::error_code ec;
  return fs::is_regular_file(path, ec) && fs::file_size(path, ec) != 0 && !ec;
}

std::string ConnectDBTest::prepareWorkingFile() {
  const std::string dir = eng::Platform::persistentDataPath();
  const std::string working = dir + "/" + fileName;
  std::error_code ec;
  // An empty file holds no progress (a failed first start may have left one): copy over it.
  if (fs::exists(working, ec) && fs::file_size(working, ec) != 0) return working;
  // The directory belongs to another running game, which makes its own first copy.
  if (!eng::Platform::savingAllowed()) return working;

  // First start: bring the shipped copy into the writable data directory.
  std::vector<uint8_t> bytes;
  std::string source;
  switch (eng::Platform::kind()) {
    case eng::PlatformKind::Android: {
      source = eng::Platform::streamingAssetAddress(fileName);
      eng::WebResult r = eng::WebRequest::fetch(source);
      if (!r.ok()) {
        eng::Log::error("game database: cannot read the packaged copy " + source + ": " +
                        (r.error.empty() ? "status " + std::to_string(r.status) : r.error));
        return working;
      }
      bytes = std::move(r.bytes);
      break;
    }
    case eng::PlatformKind::IOS:
    case eng::PlatformKind::Desktop: {
      // The installation is read-only and replaced on update: play on a copy. Read through
      // the platform's packaged-file reader (SDL's file streams in the window).
      const std::string name =
          eng::Platform::isIOS() ? std::string("Raw/") + fileName : std::string(fileName);
      source = eng::Platform::packagedFilePath(name);
      std::string error;
      if (!eng::Platform::readPackagedFile(name, bytes, error)) {
        eng::Log::error("game database: cannot read the shipped copy " + source + ": " + error);
        return working;
      }
      break;
    }
  }
  if (!looksLikeDatabase(bytes)) {
    eng::Log::error("game database: the shipped copy " + source + " is not a database; nothing copied");
    return working;
  }
  fs::create_directories(dir, ec);
  std::string error;
  // Either the whole copy or nothing: a start that dies half way leaves no partial file.
  if (!eng::AtomicFile::write(
          working, std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()), error)) {
    eng::Log::error("game database: cannot write " + working + ": " + error);
    return working;
  }
  eng::Log::info("game database: first start, copied " + source + " to " + working);
  return working;
}

bool ConnectDBTest::openShared(const std::string& path, bool forceReadOnly) {
  SharedConnection& s = shared();
  s.close();
  struct stat st {};
  if (::stat(path.c_str(), &st) != 0) {
    eng::Log::error("game database: no file at " + path + "; progress cannot be read or saved");
    ProgressNotice::raise("no game database at " + path);
    return false;
  }
  // A file marked read-only stays untouched, whoever runs the game; so does the file of a
  // data directory that another running game holds.
  const bool notOurs = !eng::Platform::savingAllowed();
  bool readOnly = forceReadOnly || notOurs || (st.st_mode & 0222) == 0;
  sqlite3* db = nullptr;
  int flags = readOnly ? SQLITE_OPEN_READONLY : SQLITE_OPEN_READWRITE;  // never creates a file
  if (sqlite3_open_v2(path.c_str(), &db, flags, nullptr) != SQLITE_OK) {
    eng::Log::error("game database: cannot open " + path + ": " +
                    (db ? sqlite3_errmsg(db) : "out of memory"));
    sqlite3_close(db);
    ProgressNotice::raise("the game database " + path + " cannot be opened");
    return false;
  }
  sqlite3_busy_timeout(db, busyTimeoutMs);
  RowReader::forgetReported();
  s.db = db;
  s.path = path;
  s.readOnly = readOnly || sqlite3_db_readonly(db, "main") == 1;
  if (notOurs) {
    const std::string& dir = eng::Platform::persistentDataPath();
    eng::Log::warn("game database: another running game owns " + dir + "; progress will not be saved");
    ProgressNotice::raise("another running game owns " + dir);
  } else if (s.readOnly && !forceReadOnly) {
    eng::Log::warn("game database: " + path + " is read-only; progress will not be saved");
    ProgressNotice::raise("the game database " + path + " is read-only");
  }

  // A damaged file or one that is no database is said at once, not first at a failed read.
  try {
    RowReader check(prepare("PRAGMA quick_check"), "PRAGMA quick_check");
    std::string verdict = check.read() ? check.getString(0) : std::string("no answer");
    for (char& c : verdict)
      if (c == '\n') c = ';';
    if (verdict != "ok") {
      eng::Log::error("game database: " + path + " is damaged: " + verdict);
      ProgressNotice::raise("the game database " + path + " is damaged");
    }
  } catch (const DatabaseError& e) {
    eng::Log::error("game database: " + path + " cannot be read; " + e.what());
    ProgressNotice::raise("the game database " + path + " cannot be read");
    return false;
  }
  return true;
}

bool ConnectDBTest::connected() { return shared().db != nullptr; }
const std::string& ConnectDBTest::connectedPath() { return shared().path; }
bool ConnectDBTest::readOnly() { return shared().readOnly; }
void ConnectDBTest::disconnect() {
  shared().close();
  ProgressNotice::reset();
}

// --- statement texts -------------------------------------------------------------------

std::string ConnectDBTest::selectText(const std::string& table, const std::vector<std::string>& columns,
                                      const std::string& condition) {
  std::string text =
      columns.empty() ? "SELECT * FROM" + table : "SELECT " + joined(columns) + " FROM" + table;
  if (!condition.empty()) text += "WHERE " + condition;
  return text;
}

std::string ConnectDBTest::updateText(const std::string& table, const std::vector<std::string>& assignments,
                                      const std::string& condition) {
  return "UPDATE" + table + " SET " + joined(assignments) + " WHERE " + condition;
}

std::string ConnectDBTest::updateAllText(const std::string& table,
                                         const std::vector<std::string>& assignments) {
  return "UPDATE" + table + " SET " + joined(assignments);
}

std::string ConnectDBTest::insertText(const std::string& table, const std::vector<std::string>& values) {
  return "INSERT INTO" + table + "VALUES (" + joined(values) + ")";
}

std::string ConnectDBTest::deleteText(const std::string& table, const std::string& condition) {
  return "DELETE FROM " + table + " WHERE " + condition;
}

std::string ConnectDBTest::quoted(std::string_view text) {
  std::string out = "'";
  for (char c : text) {
    if (c == '\'') out += '\'';
    out += c;
  }
  return out + "'";
}

// --- transactions ----------------------------------------------------------------------

ConnectDBTest::Transaction::Transaction(std::string what) : what_(std::move(what)) {
  SharedConnection& s = shared();
  if (!s.db) return;  // every write fails on its own, saying there is no database
  open_ = true;
  if (s.txDepth++ > 0) return;
  s.txFailed = false;
  s.txRefused = false;
  std::string error;
  // IMMEDIATE takes the write lock now (waiting out the busy timeout), so the reads inside
  // see what the writes build on and the commit cannot meet another writer.
  if (!control("BEGIN IMMEDIATE", error)) {
    s.txRefused = true;
    s.txRefusal = "cannot start storing " + what_ + ": " + error;
  }
}

ConnectDBTest::Transaction::~Transaction() {
  if (open_) commit();
}

bool ConnectDBTest::Transaction::commit() {
  if (!open_) return false;
  open_ = false;
  SharedConnection& s = shared();
  if (!s.db || s.txDepth == 0) return false;  // the connection was replaced meanwhile
  const bool thrown = std::uncaught_exceptions() > 0;
  if (--s.txDepth > 0) {
    if (thrown) s.txFailed = true;
    return !s.txFailed && !s.txRefused;
  }
  if (s.txRefused) return false;
  std::string error;
  if (!s.txFailed && !thrown) {
    if (control("COMMIT", error)) {
      eng::Log::debug("game database: stored " + what_);
      return true;
    }
    eng::Log::error("Failure...!cannot store " + what_ + ": " + error);
  }
  std::string rollbackError;
  if (!control("ROLLBACK", rollbackError))
    eng::Log::error("game database: rolling back " + what_ + " failed: " + rollbackError);
  eng::Log::error("game database: nothing of " + what_ + " was stored");
  return false;
}

// --- statements ------------------------------------------------------------------------

RowReader ConnectDBTest::fetchFromDatabase(const std::string& table, const std::vector<std::string>& columns,
                                           const std::string& condition) {
  std::string text = selectText(table, columns, condition);
  sqlite3_stmt* st = prepare(text);
  return RowReader(st, std::move(text));
}

bool ConnectDBTest::updateFieldstoDatabse(const std::string& table,
                                          const std::vector<std::string>& assignments,
                                          const std::string& condition) {
  return runUpdate(updateText(table, assignments, condition));
}

bool ConnectDBTest::updateSingleFieldtoDatabse(const std::string& table,
                                               const std::vector<std::string>& assignments,
                                               const std::string&) {
  return runUpdate(updateAllText(table, assignments), true);
}

bool ConnectDBTest::insertFieldstoDatabse(const std::string& table, const std::vector<std::string>& values) {
  return runUpdate(insertText(table, values));
}

bool ConnectDBTest::deleteRowfromDatabase(const std::string& table, const std::string& condition) {
  return runUpdate(deleteText(table, condition));
}
