#include "app/Script.h"

#include <sqlite3.h>

#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <sstream>

#include "app/Snapshot.h"
#include "engine/bindings.h"
#include "engine/engine.h"
#include "engine/input.h"
#include "engine/log.h"
#include "engine/platform.h"
#include "engine/scene.h"
#include "engine/scenes.h"
#include "engine/settings.h"
#include "engine/time.h"
#if __has_include("engine/ui.h")
#include "engine/ui.h"
#define SH_SCRIPT_HAS_UI 1
#endif

namespace {

bool readNumber(const std::string& s, double& out) {
  if (s.empty()) return false;
  char* end = nullptr;
  errno = 0;
  out = std::strtod(s.c_str(), &end);
  return end == s.c_str() + s.size() && errno == 0 && std::isfinite(out);
}

bool readInt(const std::string& s, long long& out) {
  double d;
  if (!readNumber(s, d) || d != std::floor(d)) return false;
  out = static_cast<long long>(d);
  return true;
}

bool splitDot(const std::string& s, std::string& cls, std::string& member) {
  auto dot = s.find('.');
  if (dot == std::string::npos || dot == 0 || dot + 1 == s.size()) return false;
  cls = s.substr(0, dot);
  member = s.substr(dot + 1);
  return true;
}

// The live instance of a class: its published `instance`, else the first live component of
// that class in the world.
eng::Component* liveInstance(const eng::ClassInfo& info) {
  if (info.instance)
    if (eng::Component* c = info.instance()) return c;
  for (auto& o : eng::World::get().objects()) {
    if (o->removalPending()) continue;
    if (eng::Component* c = o->getComponentByName(info.name)) return c;
  }
  return nullptr;
}

bool resolve(const std::string& classDotMember, const eng::ClassInfo*& info, eng::Component*& live,
             std::string& member, std::string& error) {
  std::string cls;
  if (!splitDot(classDotMember, cls, member)) {
    error = "expected Component.member, got '" + classDotMember + "'";
    return false;
  }
  info = eng::Registry::find(cls);
  if (!info) {
    error = "no component class " + cls;
    return false;
  }
  live = liveInstance(*info);
  if (!live) {
    error = "no live instance of " + cls;
    return false;
  }
  return true;
}

}  // namespace

bool compareValues(const std::string& l, const std::string& op, const std::string& r, bool& result,
                   std::string& error) {
  int cmp = 0;
  double a, b;
  bool ordered = true;
  if (readNumber(l, a) && readNumber(r, b)) {
    cmp = a < b ? -1 : (a > b ? 1 : 0);
  } else if ((l == "true" || l == "false") && (r == "true" || r == "false")) {
    cmp = l == r ? 0 : 1;
    ordered = false;
  } else {
    cmp = l.compare(r) < 0 ? -1 : (l == r ? 0 : 1);
  }
  if (op == "==")
    result = cmp == 0;
  else if (op == "!=")
    result = cmp != 0;
  else if (!ordered && (op == "<" || op == "<=" || op == ">" || op == ">=")) {
    error = "booleans have no order (" + op + ")";
    return false;
  } else if (op == "<")
    result = cmp < 0;
  else if (op == "<=")
    result = cmp <= 0;
  else if (op == ">")
    result = cmp > 0;
  else if (op == ">=")
    result = cmp >= 0;
  else {
    error = "unknown comparison '" + op + "'";
    return false;
  }
  return true;
}

namespace {
// The field and live instance named by "Component.field".
const eng::FieldInfo* resolveField(const std::string& path, eng::Component*& live, std::string& error) {
  const eng::ClassInfo* info;
  std::string field;
  if (!resolve(path, info, live, field, error)) return nullptr;
  const eng::FieldInfo* f = info->field(field);
  if (!f) error = info->name + " has no field " + field;
  return f;
}
}  // namespace

bool readField(const std::string& path, std::string& out, std::string& error) {
  eng::Component* live;
  const eng::FieldInfo* f = resolveField(path, live, error);
  if (!f) return false;
  out = eng::valueToText(f->get(live));
  return true;
}

bool writeField(const std::string& path, const std::string& value, std::string& error) {
  eng::Component* live;
  const eng::FieldInfo* f = resolveField(path, live, error);
  if (!f) return false;
  if (!f->set(live, value)) {
    error = "cannot store '" + value + "' in " + path;
    return false;
  }
  return true;
}

bool callOperation(const std::string& path, const std::vector<std::string>& args, std::string& error) {
  const eng::ClassInfo* info;
  eng::Component* live;
  std::string opName;
  if (!resolve(path, info, live, opName, error)) return false;
  const eng::OpInfo* op = info->op(opName);
  if (!op) {
    error = info->name + " has no operation " + opName;
    return false;
  }
  if (args.size() != op->arity) {
    error = path + " takes " + std::to_string(op->arity) + " argument(s), got " + std::to_string(args.size());
    return false;
  }
  eng::guarded(live, op->name.c_str(), [&] { op->call(live, args); });
  return true;
}

bool queryGameDatabase(const std::string& sql, std::string& out, std::string& error) {
  std::string path = eng::Platform::persistentDataPath() + "/Velmorra";
  sqlite3* db = nullptr;
  if (sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READONLY, nullptr) != SQLITE_OK) {
    error = "cannot open the game database " + path + ": " + (db ? sqlite3_errmsg(db) : "out of memory");
    sqlite3_close(db);
    return false;
  }
  sqlite3_stmt* st = nullptr;
  const char* tail = nullptr;
  bool ok = false;
  if (sqlite3_prepare_v2(db, sql.c_str(), -1, &st, &tail) != SQLITE_OK) {
    error = std::string("query failed: ") + sqlite3_errmsg(db);
  } else if (!sqlite3_stmt_readonly(st) ||
             (tail && *tail && std::string(tail).find_first_not_of(" \t\r\n;") != std::string::npos)) {
    error = "only one read-only statement is allowed";
  } else {
    int rc = sqlite3_step(st);
    if (rc == SQLITE_ROW) {
      const unsigned char* t = sqlite3_column_text(st, 0);
      out = t ? reinterpret_cast<const char*>(t) : "null";
      ok = true;
    } else if (rc == SQLITE_DONE) {
      out = "null";
      ok = true;
    } else {
      error = std::string("query failed: ") + sqlite3_errmsg(db);
    }
  }
  sqlite3_finalize(st);
  sqlite3_close(db);
  return ok;
}

bool parseScript(const std::string& text, std::vector<ScriptLine>& out, std::string& error) {
  std::istringstream in(text);
  std::string line;
  int n = 0;
  while (std::getline(in, line)) {
    ++n;
    ScriptLine sl;
    sl.number = n;
    std::string word;
    bool quoted = false, inWord = false;
    for (std::size_t i = 0; i < line.size(); ++i) {
      char c = line[i];
      if (!quoted && c == '#') break;
      if (c == '"') {
        quoted = !quoted;
        inWord = true;
        continue;
      }
      if (!quoted && (c == ' ' || c == '\t' || c == '\r')) {
        if (inWord) sl.words.push_back(word);
        word.clear();
        inWord = false;
        continue;
      }
      word += c;
      inWord = true;
    }
    if (quoted) {
      error = "line " + std::to_string(n) + ": unterminated quote";
      return false;
    }
    if (inWord) sl.words.push_back(word);
    if (!sl.words.empty()) out.push_back(std::move(sl));
  }
  return true;
}

namespace {

ScriptResult fail(int code, const ScriptLine& l, const std::string& msg) {
  return {code, "script line " + std::to_string(l.number) + ": " + msg};
}

bool need(const ScriptLine& l, std::size_t n) { return l.words.size() == n; }

void runFrames(long long n) {
  for (long long i = 0; i < n && !eng::Engine::quitRequested(); ++i) eng::Engine::frame();
}

eng::GameObject* findControl(const std::string& path, std::string& error) {
  eng::GameObject* found = nullptr;
  if (path.find('/') != std::string::npos) {
    found = eng::World::get().find(path);
  } else {
    int count = 0;
    for (auto& o : eng::World::get().objects())
      if (!o->removalPending() && o->activeInHierarchy() && o->name == path) {
        found = o.get();
        ++count;
      }
    if (count > 1) {
      error = "'" + path + "' names " + std::to_string(count) + " active objects; give a path";
      return nullptr;
    }
  }
  if (!found) error = "no active object '" + path + "'";
  return found;
}

}  // namespace

ScriptResult runScript(const std::vector<ScriptLine>& lines) {
  for (const ScriptLine& l : lines) {
    if (eng::Engine::quitRequested()) break;
    const auto& w = l.words;
    const std::string& cmd = w[0];
    std::string err;
    if (cmd == "frames") {
      long long n;
      if (!need(l, 2) || !readInt(w[1], n) || n < 0) return fail(2, l, "usage: frames N");
      runFrames(n);
    } else if (cmd == "wait") {
      double s;
      if (!need(l, 2) || !readNumber(w[1], s) || s < 0) return fail(2, l, "usage: wait SECONDS");
      double end = eng::Time::unscaledTime() + s - 1e-9;
      while (eng::Time::unscaledTime() < end && !eng::Engine::quitRequested()) eng::Engine::frame();
    } else if (cmd == "tap") {
      if (!need(l, 2)) return fail(2, l, "usage: tap PATH");
      eng::GameObject* o = findControl(w[1], err);
      if (!o) return fail(3, l, err);
#ifdef SH_SCRIPT_HAS_UI
      glm::vec2 c = eng::UI::controlCentre(o);
      eng::Input::injectTouch(eng::TouchPhase::Began, 0, c);
      runFrames(1);
      eng::Input::injectTouch(eng::TouchPhase::Ended, 0, c);
      runFrames(1);
#else
      return fail(1, l, "this build has no user interface to tap");
#endif
    } else if (cmd == "touch") {
      double id, x, y;
      if (!need(l, 5) || !readNumber(w[2], id) || !readNumber(w[3], x) || !readNumber(w[4], y))
        return fail(2, l, "usage: touch down|move|up ID X Y");
      eng::TouchPhase ph;
      if (w[1] == "down")
        ph = eng::TouchPhase::Began;
      else if (w[1] == "move")
        ph = eng::TouchPhase::Moved;
      else if (w[1] == "up")
        ph = eng::TouchPhase::Ended;
      else
        return fail(2, l, "usage: touch down|move|up ID X Y");
      eng::Input::injectTouch(ph, static_cast<int>(id), glm::vec2(x, y));
    } else if (cmd == "key") {
      if (!need(l, 2) || w[1] != "back") return fail(2, l, "usage: key back");
      eng::Input::injectBackKey();
    } else if (cmd == "app") {
      if (!need(l, 2)) return fail(2, l, "usage: app pause|resume|focus-lost|focus-gained|quit");
      if (w[1] == "pause")
        eng::Engine::applicationPause(true);
      else if (w[1] == "resume")
        eng::Engine::applicationPause(false);
      else if (w[1] == "focus-lost")
        eng::Engine::applicationFocus(false);
      else if (w[1] == "focus-gained")
        eng::Engine::applicationFocus(true);
      else if (w[1] == "quit")
        eng::Engine::applicationQuit();
      else
        return fail(2, l, "usage: app pause|resume|focus-lost|focus-gained|quit");
    } else if (cmd == "call") {
      if (w.size() < 2) return fail(2, l, "usage: call Component.operation [ARG...]");
      if (!callOperation(w[1], std::vector<std::string>(w.begin() + 2, w.end()), err)) return fail(3, l, err);
    } else if (cmd == "set") {
      if (!need(l, 3)) return fail(2, l, "usage: set Component.field VALUE");
      if (!writeField(w[1], w[2], err)) return fail(3, l, err);
    } else if (cmd == "setting") {
      long long v;
      if (!need(l, 3) || !readInt(w[2], v) || v < INT32_MIN || v > INT32_MAX)
        return fail(2, l, "usage: setting KEY INTEGER");
      eng::Settings::setInt(w[1], static_cast<int>(v));
    } else if (cmd == "expect") {
      std::string left, what;
      std::size_t opAt = 2;
      if (w.size() < 4) return fail(2, l, "usage: expect WHAT OP VALUE");
      if (w[1] == "setting") {
        if (!need(l, 5)) return fail(2, l, "usage: expect setting KEY OP VALUE");
        what = "setting " + w[2];
        left = eng::Settings::hasKey(w[2]) ? std::to_string(eng::Settings::getInt(w[2])) : "absent";
        opAt = 3;
      } else if (w[1] == "scene") {
        if (!need(l, 4)) return fail(2, l, "usage: expect scene OP INDEX");
        what = "scene";
        left = std::to_string(eng::SceneManager::activeIndex());
      } else if (w[1] == "query") {
        if (!need(l, 5)) return fail(2, l, "usage: expect query \"SELECT ...\" OP VALUE");
        what = "query " + w[2];
        if (!queryGameDatabase(w[2], left, err)) return fail(3, l, err);
        opAt = 3;
      } else {
        if (!need(l, 4)) return fail(2, l, "usage: expect Component.field OP VALUE");
        what = w[1];
        if (!readField(w[1], left, err)) return fail(3, l, err);
      }
      bool ok = false;
      if (!compareValues(left, w[opAt], w[opAt + 1], ok, err)) return fail(2, l, err);
      if (!ok)
        return fail(
            3, l,
            "expectation failed: " + what + " is " + left + ", expected " + w[opAt] + " " + w[opAt + 1]);
    } else if (cmd == "state") {
      if (!need(l, 2)) return fail(2, l, "usage: state FILE");
      if (!writeStateSnapshot(w[1])) return fail(1, l, "cannot write " + w[1]);
    } else {
      return fail(2, l, "unknown command '" + cmd + "'");
    }
  }
  return {};
}
