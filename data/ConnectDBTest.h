#pragma once
// The query layer of the game database "Velmorra". Each scene that reads the database
// holds one, on the same object as its facade (DataBaseManagement or UIDatabase). At
// creation it finds the player's working copy (copying the shipped file there on first
// start), opens it and makes it the process's shared connection, replacing the one a
// previous scene opened (the replaced one is closed once its last reader is). Every
// statement text the game issues is built here.
//
// Where the working copy lives: <writable data directory>/Velmorra on every platform. The
// first start copies it there from the package: on Android the packaged asset read through
// a web request, on iOS <installed data>/Raw/Velmorra, on the desktop <installed
// data>/Velmorra (the installation is read-only and replaced on update, so the player's
// progress never lives there). A working file that exists is never replaced (an empty one
// holds nothing and counts as absent), and a copy that is not a database is never written.
//
// When no working copy can be made (the writable data directory cannot be used), or the
// working copy cannot be read at all (it is no database, or too damaged to answer), the game
// plays on the shipped file itself, opened read-only (desktop and iOS; Android has no file
// to open), so every level stays playable; an unreadable working copy is left as it is for
// the player, and the log says where it lies. Every way progress cannot be saved (that
// fallback, a missing, read-only or damaged file, a failed write) puts up the once-a-run
// ProgressNotice.
//
// Failures: a select that cannot run throws DatabaseError to its caller (the engine's
// guard ends that step with a log line); an update that fails, or that changes no row (an
// update that matches nothing stores nothing), logs "Failure...!" and the reason and
// returns false.
//
// Writes that belong together (a level's unlock with its pay, both totals, an item's level
// with its id) run in one Transaction: all of it is stored or none, even when the process
// is killed between two statements. A connection waits up to busyTimeoutMs for a lock that
// another process holds before a statement gives up.
//
// Tracing: while eng::Log::sqlTrace() is on (--trace-sql), every statement text is logged
// just before it runs.
#include <string>
#include <string_view>
#include <vector>

#include "data/RowReader.h"
#include "engine/scene.h"

class ConnectDBTest : public eng::Component {
  ENG_COMPONENT(ConnectDBTest)

 public:
  static constexpr const char* fileName = "Velmorra";
  static constexpr int busyTimeoutMs = 3000;

  // One change of several statements on the shared connection. Every update issued while
  // it is open belongs to it; commit() (or the end of the scope) stores all of them, and a
  // failed update, a select that throws or a failed commit stores none (logged with `what`).
  // Transactions nest: only the outermost one commits.
  class Transaction {
   public:
    explicit Transaction(std::string what);
    ~Transaction();
    Transaction(const Transaction&) = delete;
    Transaction& operator=(const Transaction&) = delete;
    // True when every write of it is stored (or, nested, has not failed so far).
    bool commit();

   private:
    std::string what_;
    bool open_ = false;
  };

  void awake() override;

  // --- statements --------------------------------------------------------------------
  // table: the name with its single quotes, e.g. "'LevelTable'".
  RowReader fetchFromDatabase(const std::string& table, const std::vector<std::string>& columns = {},
                              const std::string& condition = {});
  bool updateFieldstoDatabse(const std::string& table, const std::vector<std::string>& assignments,
                             const std::string& condition);
  // No condition: changes every row; the third argument is not used. Meant for the tables of
  // one row: a statement that matches more is a failure (a damaged table), which rolls back
  // the transaction it is part of.
  bool updateSingleFieldtoDatabse(const std::string& table, const std::vector<std::string>& assignments,
                                  const std::string& unusedCondition = {});
  bool insertFieldstoDatabse(const std::string& table, const std::vector<std::string>& values);
  bool deleteRowfromDatabase(const std::string& table, const std::string& condition);

  // --- statement texts ---------------------------------------------------------------
  static std::string selectText(const std::string& table, const std::vector<std::string>& columns,
                                const std::string& condition);
  static std::string updateText(const std::string& table, const std::vector<std::string>& assignments,
                                const std::string& condition);
  static std::string updateAllText(const std::string& table, const std::vector<std::string>& assignments);
  static std::string insertText(const std::string& table, const std::vector<std::string>& values);
  static std::string deleteText(const std::string& table, const std::string& condition);
  // The one way a text value enters a statement: between single quotes, with every single
  // quote inside doubled ("Gun" gives 'Gun').
  static std::string quoted(std::string_view text);

  // --- the file ----------------------------------------------------------------------
  // The player's working copy for this platform, copied from the shipped file when it is
  // not there yet (or empty). An existing working file is never replaced. Returns the
  // working path.
  static std::string prepareWorkingFile();
  // The shipped file of this platform (empty on Android, whose copy is a packaged asset).
  static std::string shippedFile();
  // The shared connection: open, its file, and whether it refuses writes.
  static bool connected();
  static const std::string& connectedPath();
  static bool readOnly();
  // Drops the shared connection (tests and shutdown); the progress notice may show again.
  static void disconnect();

 private:
  // False when the opened file cannot be read at all (no database, or too damaged).
  static bool openShared(const std::string& path, bool forceReadOnly);
  // Plays on the shipped file read-only, logging `why`; false when there is none to open.
  static bool openShippedInstead(const std::string& why);
  static bool usableFile(const std::string& path);    // a regular file, not empty
  static bool databaseFile(const std::string& path);  // starts with the database header
};
