// makedb <sql> <out>: builds the shipped game database from its SQL source. The file is
// made beside the target, flushed and renamed into place, so a failed or interrupted build
// never leaves a half-made database behind.
#include <sqlite3.h>

#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>

#include "engine/atomic_file.h"

namespace {

int fail(const std::string& message, const std::string& tmp) {
  std::fprintf(stderr, "makedb: %s\n", message.c_str());
  if (!tmp.empty()) std::remove(tmp.c_str());
  return 1;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: makedb <sql> <out>\n");
    return 2;
  }
  const std::string sqlPath = argv[1], outPath = argv[2];
  std::ifstream in(sqlPath, std::ios::binary);
  if (!in) return fail("cannot read " + sqlPath, "");
  std::stringstream ss;
  ss << in.rdbuf();
  const std::string sql = ss.str();

  const std::string tmp = eng::AtomicFile::tempPathOf(outPath);
  std::remove(tmp.c_str());
  sqlite3* db = nullptr;
  if (sqlite3_open_v2(tmp.c_str(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr) != SQLITE_OK) {
    std::string err = db ? sqlite3_errmsg(db) : "out of memory";
    sqlite3_close(db);
    return fail("cannot create " + tmp + ": " + err, tmp);
  }
  char* err = nullptr;
  // One transaction: the whole source goes in, or nothing does.
  const std::string script = "BEGIN;\n" + sql + "\nCOMMIT;";
  if (sqlite3_exec(db, script.c_str(), nullptr, nullptr, &err) != SQLITE_OK) {
    std::string message = sqlPath + ": " + (err ? err : "unknown error");
    sqlite3_free(err);
    sqlite3_close(db);
    return fail(message, tmp);
  }
  if (sqlite3_close(db) != SQLITE_OK) return fail("cannot finish " + tmp, tmp);
  std::string error;
  if (!eng::AtomicFile::commit(tmp, outPath, error)) return fail(error, tmp);
  return 0;
}
