#pragma once
// Test support for the game database: direct access to a database file (apart from the
// game's own connection) and a fixture with an installed and a writable data directory.
#include <gtest/gtest.h>
#include <sqlite3.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

#include "data/ConnectDBTest.h"
#include "engine/engine.h"
#include "engine/log.h"
#include "engine/platform.h"
#include "engine/scene.h"
#include "engine/scenes.h"
#include "engine/settings.h"
#include "scenes/Scenes.h"

namespace datatest {

namespace fs = std::filesystem;

inline fs::path shippedFile() {
  return fs::path(SH_BIN_DIR).parent_path() / "share" / "sharkhunt" / "Velmorra";
}

inline std::string bytesOf(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// A database file opened on its own connection.
class SqlFile {
 public:
  explicit SqlFile(const fs::path& path, bool readOnly = false) {
    int flags = readOnly ? SQLITE_OPEN_READONLY : SQLITE_OPEN_READWRITE;
    if (sqlite3_open_v2(path.c_str(), &db_, flags, nullptr) != SQLITE_OK) {
      ADD_FAILURE() << "cannot open " << path << ": " << sqlite3_errmsg(db_);
      sqlite3_close(db_);
      db_ = nullptr;
    }
  }
  ~SqlFile() { sqlite3_close(db_); }
  SqlFile(const SqlFile&) = delete;
  SqlFile& operator=(const SqlFile&) = delete;

  void exec(const std::string& sql) {
    char* err = nullptr;
    if (!db_ || sqlite3_exec(db_, sql.c_str(), nullptr, nullptr, &err) != SQLITE_OK) {
      ADD_FAILURE() << sql << ": " << (err ? err : "no database");
    }
    sqlite3_free(err);
  }
  // Every row, every column as text ("NULL" for null).
  std::vector<std::vector<std::string>> rows(const std::string& sql) {
    std::vector<std::vector<std::string>> out;
    sqlite3_stmt* st = nullptr;
    if (!db_ || sqlite3_prepare_v2(db_, sql.c_str(), -1, &st, nullptr) != SQLITE_OK) {
      ADD_FAILURE() << sql << ": " << (db_ ? sqlite3_errmsg(db_) : "no database");
      return out;
    }
    while (sqlite3_step(st) == SQLITE_ROW) {
      std::vector<std::string> row;
      for (int i = 0; i < sqlite3_column_count(st); ++i) {
        const unsigned char* t = sqlite3_column_text(st, i);
        row.push_back(t ? reinterpret_cast<const char*>(t) : "NULL");
      }
      out.push_back(std::move(row));
    }
    sqlite3_finalize(st);
    return out;
  }
  long long integer(const std::string& sql) {
    auto r = rows(sql);
    if (r.empty() || r[0].empty()) {
      ADD_FAILURE() << sql << ": no value";
      return -1;
    }
    return std::stoll(r[0][0]);
  }

 private:
  sqlite3* db_ = nullptr;
};

// A fresh engine with an installed data directory holding the shipped file and an empty
// writable data directory, on the desktop platform.
class DataFixture : public ::testing::Test {
 protected:
  void SetUp() override {
    root_ = fs::temp_directory_path() / ("sharkhunt_data_" + std::to_string(::getpid()) + "_" +
                                         ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(root_);
    install_ = root_ / "install";
    data_ = root_ / "data";
    fs::create_directories(install_);
    fs::create_directories(data_);
    ASSERT_TRUE(fs::exists(shippedFile())) << "the build makes " << shippedFile();
    fs::copy_file(shippedFile(), install_ / "Velmorra");
    savedInstall_ = eng::Platform::dataPath();
    savedData_ = eng::Platform::persistentDataPath();
    eng::Platform::setKind(eng::PlatformKind::Desktop);
    eng::Platform::setDataPath(install_.string());
    eng::Platform::setPersistentDataPath(data_.string());
    eng::Engine::reset();
    eng::Settings::reset();
    ConnectDBTest::disconnect();
    eng::Log::setSqlTrace(false);
  }
  void TearDown() override {
    eng::Engine::reset();
    ConnectDBTest::disconnect();
    eng::Settings::reset();
    eng::Log::setSqlTrace(false);
    eng::Platform::setKind(eng::PlatformKind::Desktop);
    eng::Platform::setDataPath(savedInstall_);
    eng::Platform::setPersistentDataPath(savedData_);
    std::error_code ec;
    fs::remove_all(root_, ec);
  }

  fs::path working() const { return data_ / "Velmorra"; }
  // Puts the shipped file in place as the player's working copy, changed by `sql`.
  void prepareWorking(const std::string& sql = {}) {
    fs::copy_file(shippedFile(), working(), fs::copy_options::overwrite_existing);
    if (!sql.empty()) SqlFile(working()).exec(sql);
  }
  // Builds a scene of the game and runs its first frame (creation and start steps).
  void loadScene(int index, int frames = 1) {
    registerGameScenes();
    eng::SceneManager::loadNow(index);
    eng::Engine::frames(frames);
  }
  // The statement texts of the trace lines in a capture, in order.
  static std::vector<std::string> statements(const eng::LogCapture& log) {
    std::vector<std::string> out;
    for (const std::string& l : log.lines())
      if (l.rfind("sql: ", 0) == 0) out.push_back(l.substr(5));
    return out;
  }

  fs::path root_, install_, data_;
  std::string savedInstall_, savedData_;
};

}  // namespace datatest
