#include "app/Script.h"

#include <sqlite3.h>

#include <cerrno>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <glm/geometric.hpp>
#include <iostream>
#include <sstream>

#include "app/ControlList.h"
#include "app/Snapshot.h"
#include "data/ConnectDBTest.h"
#include "engine/bindings.h"
#include "engine/engine.h"
#include "engine/input.h"
#include "engine/log.h"
#include "engine/platform.h"
#include "engine/random.h"
#include "engine/scene.h"
#include "engine/scenes.h"
#include "engine/settings.h"
#include "engine/time.h"
#include "engine/ui.h"

namespace {

// The whole text must be the number: "12" reads, "12x" and "12 " do not. errno is cleared first
// because strtod sets it only on an error and would leave an old value standing. "inf" and "nan"
// do parse, so isfinite turns them away.
bool readNumber(const std::string& s, double& out) {
  if (s.empty()) return false;
  char* end = nullptr;
  errno = 0;
  out = std::strtod(s.c_str(), &end);
  return end == s.c_str() + s.size() && errno == 0 && std::isfinite(out);
}

// A whole number within lo..hi ("1e3" counts). The range is checked on the double, before
// the cast: a cast of 1e300 to an integer is undefined.
bool readInt(const std::string& s, long long& out, long long lo = INT64_MIN / 2,
             long long hi = INT64_MAX / 2) {
  double d;
  // Order matters: d is unset when the text is empty, so the later tests may run only after
  // readNumber succeeds. 2.5 fails the floor test.
  if (!readNumber(s, d) || d != std::floor(d) || d < static_cast<double>(lo) || d > static_cast<double>(hi))
    return false;
  out = static_cast<long long>(d);
  // Tested again as an integer because a bound may round when made a double: INT64_MAX / 2 is 2^62
  // - 1 but becomes 2^62, so the text 4611686018427387904 passes the first test and is stopped
  // here.
  return out >= lo && out <= hi;
}

// Whether a parsed line's arguments fit its command (defined with the command table).
bool checkLine(const ScriptLine& line, std::string& error);

// Splits at the first dot, so "A.b.c" gives "A" and "b.c". A missing dot, ".b" and "A." are
// refused, and then cls and member stay as they were.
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
  // A class may publish no instance function, or have one that returns null at the moment; both
  // cases fall through to the search of the world.
  if (info.instance)
    if (eng::Component* c = info.instance()) return c;
  for (auto& o : eng::World::get().objects()) {
    if (o->removalPending()) continue;
    if (eng::Component* c = o->getComponentByName(info.name)) return c;
  }
  return nullptr;
}

// Shared first step of reading, writing and calling. The instance is looked up afresh each time,
// so a line sees whatever is live when it runs. On false only error is meant to be used.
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

// Both sides are reduced to cmp, -1, 0 or 1, and OP is then read against it. "10" > "9" holds
// because both are numbers; as text it would not. A mixed pair such as "true" and "1" is compared
// as text.
bool compareValues(const std::string& l, const std::string& op, const std::string& r, bool& result,
                   std::string& error) {
  int cmp = 0;
  double a, b;
  bool ordered = true;
  if (readNumber(l, a) && readNumber(r, b)) {
    cmp = a < b ? -1 : (a > b ? 1 : 0);
  } else if ((l == "true" || l == "false") && (r == "true" || r == "false")) {
    // Here 1 means only "different" and says nothing about which is greater, so ordered is cleared
    // and the four ordering operators are refused below.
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
  // The field's text form is what cmdExpect later hands to compareValues, so numbers and booleans
  // are recognised again from their text.
  out = eng::valueToText(f->get(live));
  return true;
}

bool writeField(const std::string& path, const std::string& value, std::string& error) {
  eng::Component* live;
  const eng::FieldInfo* f = resolveField(path, live, error);
  if (!f) return false;
  // Turning the text into the field's own type is left to its setter, whose false becomes the
  // error.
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
  // Guarded like any callback (the error is logged the same way), but a call that failed,
  // a bad argument or a throw inside, fails the script as a failed expectation does.
  try {
    op->call(live, args);
  } catch (const std::exception& e) {
    eng::logCallbackError(live, op->name.c_str(), e.what());
    error = path + " failed: " + e.what();
    return false;
  } catch (...) {
    eng::logCallbackError(live, op->name.c_str(), "unknown exception");
    error = path + " failed: unknown exception";
    return false;
  }
  return true;
}

bool queryGameDatabase(const std::string& sql, std::string& out, std::string& error) {
  // The file the game itself reads: the open shared connection's, else the working copy.
  const std::string path = ConnectDBTest::connected()
                               ? ConnectDBTest::connectedPath()
                               : eng::Platform::persistentDataPath() + "/" + ConnectDBTest::fileName;
  sqlite3* db = nullptr;
  if (sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READONLY, nullptr) != SQLITE_OK) {
    error = "cannot open the game database " + path + ": " + (db ? sqlite3_errmsg(db) : "out of memory");
    sqlite3_close(db);
    return false;
  }
  sqlite3_busy_timeout(db, ConnectDBTest::busyTimeoutMs);  // as long as the game's own connection waits
  // A query that does not end (a recursive one without a bound) is stopped at a time limit.
  using Clock = std::chrono::steady_clock;
  Clock::time_point deadline = Clock::now() + std::chrono::duration_cast<Clock::duration>(
                                                  std::chrono::duration<double>(maxQuerySeconds));
  auto deadlinePassed = [](void* at) -> int {
    return Clock::now() > *static_cast<Clock::time_point*>(at) ? 1 : 0;
  };
  sqlite3_progress_handler(db, 10000, deadlinePassed, &deadline);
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
    } else if (rc == SQLITE_INTERRUPT) {
      error =
          "query stopped after " + std::to_string(static_cast<int>(maxQuerySeconds)) + " s without an answer";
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
  struct Block {
    std::size_t from;  // its first line in `out`
    long long count;
    int line;  // the line of its `repeat`
  };
  std::vector<Block> blocks;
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
    if (sl.words.empty()) continue;
    // A block between `repeat N` and `end` is written out N times (blocks may nest).
    if (sl.words[0] == "repeat") {
      long long count;
      if (sl.words.size() != 2 || !readInt(sl.words[1], count, 1, maxScriptRepeat)) {
        error = "line " + std::to_string(n) + ": usage: repeat N (then the lines, then end)";
        return false;
      }
      blocks.push_back({out.size(), count, n});
      continue;
    }
    if (sl.words[0] == "end") {
      if (sl.words.size() != 1 || blocks.empty()) {
        error = "line " + std::to_string(n) + (blocks.empty() ? ": end without a repeat" : ": usage: end");
        return false;
      }
      const Block b = blocks.back();
      blocks.pop_back();
      const std::size_t length = out.size() - b.from;
      // The whole script is written out before it runs: a bound on its length keeps a few
      // nested repeats from filling the memory.
      if (length > 0 &&
          static_cast<double>(length) * static_cast<double>(b.count) + static_cast<double>(b.from) >
              static_cast<double>(maxScriptLines)) {
        error = "line " + std::to_string(n) + ": the repeats make more than " +
                std::to_string(maxScriptLines) + " lines";
        return false;
      }
      out.reserve(b.from + length * static_cast<std::size_t>(b.count));  // no copy from a moved buffer
      for (long long k = 1; k < b.count; ++k)
        for (std::size_t i = 0; i < length; ++i) out.push_back(out[b.from + i]);
      continue;
    }
    // The whole script is checked before its first line runs: a bad line 3 must not leave
    // the changes of lines 1 and 2 behind.
    if (!checkLine(sl, error)) {
      error = "line " + std::to_string(n) + ": " + error;
      return false;
    }
    out.push_back(std::move(sl));
  }
  if (!blocks.empty()) {
    error = "line " + std::to_string(blocks.back().line) + ": repeat without an end";
    return false;
  }
  return true;
}

namespace {

ScriptResult fail(int code, const ScriptLine& l, const std::string& msg) {
  return {code, "script line " + std::to_string(l.number) + ": " + msg};
}

// Quit is asked before each frame, so a frame that requests it is the last one run.
void runFrames(long long n) {
  for (long long i = 0; i < n && !eng::Engine::quitRequested(); ++i) eng::Engine::frame();
}

eng::GameObject* findControl(const std::string& path, std::string& error) {
  eng::GameObject* found = nullptr;
  // A path goes to the world's own lookup. A bare name is matched against the active objects and
  // must be unique: with two active objects called "OK", a tap on OK fails and asks for a path.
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

// Declared early because the handlers call it, while its body needs the command table, which in
// turn needs the handlers.
ScriptResult usage(const ScriptLine& l);

// --- the commands ------------------------------------------------------------------------
// Each handler gets a line whose word count already fits the command's arity.

// --- argument checks, run on the whole script before it starts --------------------------

bool validFrames(const std::vector<std::string>& w, std::string&) {
  long long n;
  return readInt(w[1], n, 0, maxScriptFrames);
}

bool validWait(const std::vector<std::string>& w, std::string&) {
  double s;
  return readNumber(w[1], s) && s >= 0 && s <= maxScriptWait;
}

bool validTouch(const std::vector<std::string>& w, std::string&) {
  long long id;
  double x, y;
  // The id's upper bound is what lets cmdTouch cast it to int without loss.
  return (w[1] == "down" || w[1] == "move" || w[1] == "up") && readInt(w[2], id, 0, maxTouchId) &&
         readNumber(w[3], x) && readNumber(w[4], y) && std::abs(x) <= maxTouchCoordinate &&
         std::abs(y) <= maxTouchCoordinate;
}

// The keys of the desktop controls, by the names the controls table gives them (any case).
const char* const keyNames[] = {"back", "escape", "tab", "space", "f11"};

std::string lowered(std::string s) {
  for (char& c : s)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  return s;
}

bool validKey(const std::vector<std::string>& w, std::string&) {
  const std::string k = lowered(w[1]);
  for (const char* n : keyNames)
    if (k == n) return true;
  return false;
}

constexpr double maxWheelSteps = 1000;

bool validWheel(const std::vector<std::string>& w, std::string&) {
  double n;
  return readNumber(w[1], n) && std::abs(n) <= maxWheelSteps;
}

bool validApp(const std::vector<std::string>& w, std::string&) {
  // These words must match the branches in cmdApp: one added only here would pass the parse and
  // then end the run with a usage error.
  for (const char* e : {"pause", "resume", "focus-lost", "focus-gained", "quit"})
    if (w[1] == e) return true;
  return false;
}

bool validSetting(const std::vector<std::string>& w, std::string&) {
  long long v;
  // The limits are those of a 32-bit int because cmdSetting stores the value as one.
  return eng::Settings::validKey(w[1]) && readInt(w[2], v, INT32_MIN, INT32_MAX);
}

bool validOp(const std::string& op) {
  for (const char* o : {"==", "!=", "<", "<=", ">", ">="})
    if (op == o) return true;
  return false;
}

// Each form of expect has its own length and usage line.
bool validExpect(const std::vector<std::string>& w, std::string& usage) {
  // n counts the word expect itself: "expect scene == 2" has 4 words, "expect setting KEY == 1"
  // has 5. An unknown first word is taken for a Component.field and fails only when the line runs.
  std::size_t n = 4;
  if (w[1] == "setting") {
    n = 5;
    usage = "expect setting KEY OP VALUE";
  } else if (w[1] == "query") {
    n = 5;
    usage = "expect query \"SELECT ...\" OP VALUE";
  } else if (w[1] == "scene") {
    usage = "expect scene OP INDEX";
  } else {
    usage = "expect Component.field OP VALUE";
  }
  // The length comes first, so that w[n - 2], the place of OP, exists.
  if (w.size() != n) return false;
  if (validOp(w[n - 2])) return true;
  usage = "expect WHAT OP VALUE, OP one of == != < <= > >=";
  return false;
}

bool validState(const std::vector<std::string>& w, std::string&) { return !w[1].empty(); }

// --- the commands ------------------------------------------------------------------------

ScriptResult cmdFrames(const ScriptLine& l) {
  long long n;
  if (!readInt(l.words[1], n, 0, maxScriptFrames)) return usage(l);
  runFrames(n);
  return {};
}

ScriptResult cmdWait(const ScriptLine& l) {
  double s;
  if (!readNumber(l.words[1], s) || s < 0 || s > maxScriptWait) return usage(l);
  // The small allowance absorbs rounding in the summed frame times. Ten steps of 0.1 from zero add
  // up to 0.9999999999999999 in doubles; without it, a wait of 1 would run an eleventh frame. A
  // wait of 0 runs none.
  const double end = eng::Time::unscaledTime() + s - 1e-9;
  while (eng::Time::unscaledTime() < end && !eng::Engine::quitRequested()) eng::Engine::frame();
  return {};
}

// Presses and releases touch 0 at a control's centre: whatever is on top there gets it.
void tapAt(eng::GameObject* o) {
  // The point is taken once and used for both touches. The first frame may move or destroy the
  // object, so o must not be used after this line.
  const glm::vec2 c = eng::UI::controlCentre(o);
  eng::Input::injectTouch(eng::TouchPhase::Began, 0, c);
  runFrames(1);
  eng::Input::injectTouch(eng::TouchPhase::Ended, 0, c);
  runFrames(1);
}

ScriptResult cmdTap(const ScriptLine& l) {
  std::string err;
  eng::GameObject* o = findControl(l.words[1], err);
  if (!o) return fail(3, l, err);
  tapAt(o);
  return {};
}

// The soak's monkey: a tap on one of the controls that are up, picked by the seeded random
// source (so a seed replays the same taps); two frames pass when none is up.
ScriptResult cmdTapRandom(const ScriptLine&) {
  std::vector<eng::GameObject*> up;
  for (eng::Button* b : eng::Button::all())
    if (b->isActiveAndEnabled()) up.push_back(b->gameObject());
  // Passing as many frames as a tap takes keeps time moving when tap-random is repeated with
  // nothing to tap.
  if (up.empty()) {
    runFrames(2);
    return {};
  }
  // The index must stay below up.size(), so this counts on range leaving out its upper bound.
  tapAt(up[static_cast<std::size_t>(eng::Random::range(0, static_cast<int>(up.size())))]);
  return {};
}

// Only injects the touch and runs no frame. A script puts a frames or wait line between down and
// up to let the engine step, and several ids can be down before it does.
ScriptResult cmdTouch(const ScriptLine& l) {
  const auto& w = l.words;
  long long id;
  double x, y;
  std::string unused;
  if (!validTouch(w, unused) || !readInt(w[2], id, 0, maxTouchId) || !readNumber(w[3], x) ||
      !readNumber(w[4], y))
    return usage(l);
  eng::TouchPhase ph;
  if (w[1] == "down")
    ph = eng::TouchPhase::Began;
  else if (w[1] == "move")
    ph = eng::TouchPhase::Moved;
  else if (w[1] == "up")
    ph = eng::TouchPhase::Ended;
  else
    return usage(l);
  eng::Input::injectTouch(ph, static_cast<int>(id), glm::vec2(x, y));
  return {};
}

// --- drag-to: a drag aimed by what the screen shows ---------------------------------------

// What a drag-to line aims at, in order of choice: names, each with the offset after its `by`
// (0 0 without one) from the centre of what the name finds.
struct DragAim {
  std::string name;
  glm::vec2 offset{0.f};
};

bool splitDragTo(const std::vector<std::string>& w, std::vector<DragAim>& aims, double& lead) {
  aims.clear();
  lead = 0;
  std::size_t words = w.size();
  if (words >= 3 && w[words - 2] == "lead") {
    if (!readNumber(w[words - 1], lead) || lead < 0 || lead > maxDragLead) return false;
    words -= 2;
  }
  for (std::size_t i = 1; i < words;) {
    const std::string& n = w[i];
    // Names joined by '/'; only the last may end in '*', one at the very end.
    if (n == "by" || n == "lead" || n.empty() || n.front() == '/' || n.back() == '/' ||
        n.find("//") != std::string::npos)
      return false;
    const std::size_t star = n.find('*');
    if (star != std::string::npos && star + 1 != n.size()) return false;
    DragAim a{n, glm::vec2(0.f)};
    ++i;
    if (i < words && w[i] == "by") {
      double dx, dy;
      if (i + 2 >= words || !readNumber(w[i + 1], dx) || !readNumber(w[i + 2], dy) ||
          std::abs(dx) > maxTouchCoordinate || std::abs(dy) > maxTouchCoordinate)
        return false;
      a.offset = glm::vec2(static_cast<float>(dx), static_cast<float>(dy));
      i += 3;
    }
    aims.push_back(std::move(a));
  }
  return !aims.empty();
}

bool validDragTo(const std::vector<std::string>& w, std::string&) {
  std::vector<DragAim> aims;
  double lead;
  return splitDragTo(w, aims, lead);
}

// Whether an object's name, and its parents' for a pattern "a/b/c", fit the pattern; the last
// name may end in '*' (any ending).
bool nameFits(const eng::GameObject* o, const std::string& pattern) {
  std::size_t end = pattern.size();
  bool last = true;
  while (o) {
    const std::size_t slash = pattern.rfind('/', end == 0 ? 0 : end - 1);
    const std::size_t from = slash == std::string::npos ? 0 : slash + 1;
    const std::string_view part(pattern.data() + from, end - from);
    const bool fits = last && !part.empty() && part.back() == '*'
                          ? o->name.compare(0, part.size() - 1, part.substr(0, part.size() - 1)) == 0
                          : o->name == part;
    if (!fits) return false;
    if (slash == std::string::npos) return true;
    end = slash;
    last = false;
    o = o->parent();
  }
  return false;
}

// Whether an object is drawn now: shown, and its rect's centre on the screen.
bool onScreen(const eng::GameObject* o) {
  const glm::vec2 canvas = eng::UI::canvasSize();
  const eng::Rect r = eng::UI::rectOf(o);
  return o->activeInHierarchy() && r.width > 0.f && r.height > 0.f &&
         eng::Rect(0.f, 0.f, canvas.x, canvas.y).contains(r.centre());
}

// What a player would drag to now: for the first name with anything drawn (a graphic on the
// object or under it, not see-through, the object's rect centred on the screen), the fitting
// object whose rect's centre lies nearest the middle of the screen, and that name's offset.
// Null when nothing of any name is drawn.
const eng::GameObject* drawnAim(const std::vector<DragAim>& aims, glm::vec2 middle, glm::vec2& offset) {
  eng::UI::refreshDrawList();
  for (const DragAim& aim : aims) {
    const eng::GameObject* best = nullptr;
    float bestDistance = 0.f;
    for (const eng::Graphic* g : eng::UI::drawList()) {
      if (g->displayedColor().a <= 0.f) continue;
      for (const eng::GameObject* o = g->gameObject(); o; o = o->parent()) {
        if (!nameFits(o, aim.name)) continue;
        if (!onScreen(o)) break;
        const float d = glm::length(eng::UI::rectOf(o).centre() - middle);
        if (!best || d < bestDistance) {
          best = o;
          bestDistance = d;
        }
        break;
      }
    }
    if (best) {
      offset = aim.offset;
      return best;
    }
  }
  return nullptr;
}

// Puts a finger on the middle of the screen (where the crosshair is) and drags it towards
// what is drawn there now, as a player looks at the screen and then drags: the whole way
// from the middle to the point, in even moves one frame apart, and lifts it there. With a
// lead, the player first watches the thing for a moment and drags to where it will be drawn
// that many seconds on, at the pace it crossed the screen while watched (a swimming shark's
// marker drifts: the shot has to go ahead of it).
ScriptResult cmdDragTo(const ScriptLine& l) {
  std::vector<DragAim> aims;
  double lead;
  if (!splitDragTo(l.words, aims, lead)) return usage(l);
  const glm::vec2 middle = eng::UI::canvasSize() * 0.5f;
  glm::vec2 offset;
  const eng::GameObject* seen = drawnAim(aims, middle, offset);
  if (!seen) {
    eng::Log::info("script line " + std::to_string(l.number) + ": drag-to: none of it is drawn; no drag");
    runFrames(1);
    return {};
  }
  glm::vec2 to = eng::UI::rectOf(seen).centre();
  if (lead > 0) {
    const double from = eng::Time::unscaledTime();
    runFrames(dragLeadWatchFrames);
    const double watched = eng::Time::unscaledTime() - from;
    if (!onScreen(seen)) seen = drawnAim(aims, middle, offset);  // it went: look again
    if (!seen) {
      eng::Log::info("script line " + std::to_string(l.number) + ": drag-to: it went out of sight; no drag");
      return {};
    }
    const glm::vec2 now = eng::UI::rectOf(seen).centre();
    to = watched > 0 ? now + (now - to) * static_cast<float>(lead / watched) : now;
  }
  to += offset;
  eng::Input::injectTouch(eng::TouchPhase::Began, 0, middle);
  runFrames(1);
  for (int i = 1; i <= dragMoves; ++i) {
    eng::Input::injectTouch(eng::TouchPhase::Moved, 0,
                            middle + (to - middle) * (static_cast<float>(i) / dragMoves));
    runFrames(1);
  }
  eng::Input::injectTouch(eng::TouchPhase::Ended, 0, to);
  runFrames(1);
  return {};
}

// A tap on the control only when it is up, and with `when`, only while one of the names is
// drawn too: a player taps AIM when it shows, FIRE when a shark is in the scope, and goes on
// otherwise (a frame passes then).
ScriptResult cmdTapIf(const ScriptLine& l) {
  std::vector<DragAim> shown;
  if (l.words.size() > 2) {
    // "tap-if PATH when NAME..." reads its names as drag-to does.
    std::vector<std::string> names(l.words.begin() + 2, l.words.end());
    names.front() = "drag-to";
    double lead;
    if (!splitDragTo(names, shown, lead)) return usage(l);
  }
  std::string unused;
  eng::GameObject* o = findControl(l.words[1], unused);
  const eng::Button* b = o ? o->getComponent<eng::Button>() : nullptr;
  glm::vec2 offset;
  if (controlIsUp(b) && (shown.empty() || drawnAim(shown, eng::UI::canvasSize() * 0.5f, offset)))
    tapAt(o);
  else
    runFrames(1);
  return {};
}

bool validTapIf(const std::vector<std::string>& w, std::string&) {
  if (w.size() == 2) return true;
  if (w.size() < 4 || w[2] != "when") return false;
  for (std::size_t i = 3; i < w.size(); ++i)
    if (w[i] == "by" || w[i] == "lead") return false;
  std::vector<std::string> names(w.begin() + 2, w.end());
  names.front() = "drag-to";
  std::vector<DragAim> aims;
  double lead;
  return splitDragTo(names, aims, lead);
}

ScriptResult cmdKey(const ScriptLine& l) {
  const std::string k = lowered(l.words[1]);
  if (k == "back" || k == "escape")
    eng::Input::injectBackKey();
  else if (k == "tab")
    eng::Input::injectKey(eng::Key::Tab);
  else if (k == "space")
    eng::Input::injectKey(eng::Key::Space);
  else if (k == "f11") {
    if (!eng::Engine::backend()->toggleFullScreen())
      eng::Log::info("script: key f11: no window to make full screen");
  } else
    return usage(l);
  return {};
}

// Mouse wheel steps, as the desktop's wheel gives them (positive: turned away from the user).
ScriptResult cmdWheel(const ScriptLine& l) {
  double n;
  std::string unused;
  if (!validWheel(l.words, unused) || !readNumber(l.words[1], n)) return usage(l);
  eng::Input::injectScroll(static_cast<float>(n));
  return {};
}

ScriptResult cmdApp(const ScriptLine& l) {
  const std::string& e = l.words[1];
  if (e == "pause")
    eng::Engine::applicationPause(true);
  else if (e == "resume")
    eng::Engine::applicationPause(false);
  else if (e == "focus-lost")
    eng::Engine::applicationFocus(false);
  else if (e == "focus-gained")
    eng::Engine::applicationFocus(true);
  else if (e == "quit")
    eng::Engine::applicationQuit();
  else
    return usage(l);
  return {};
}

ScriptResult cmdCall(const ScriptLine& l) {
  std::string err;
  // Words 0 and 1 are the command and the path. The table's minimum of one argument keeps begin()
  // + 2 within the vector; "call A.b" passes an empty list.
  if (!callOperation(l.words[1], std::vector<std::string>(l.words.begin() + 2, l.words.end()), err))
    return fail(3, l, err);
  return {};
}

ScriptResult cmdSet(const ScriptLine& l) {
  std::string err;
  if (!writeField(l.words[1], l.words[2], err)) return fail(3, l, err);
  return {};
}

ScriptResult cmdSetting(const ScriptLine& l) {
  long long v;
  std::string unused;
  if (!validSetting(l.words, unused) || !readInt(l.words[2], v, INT32_MIN, INT32_MAX)) return usage(l);
  eng::Settings::setInt(l.words[1], static_cast<int>(v));
  return {};
}

// expect WHAT OP VALUE, where WHAT is Component.field, "setting KEY", "scene" or
// "query SQL": each form has its own length and usage line.
ScriptResult cmdExpect(const ScriptLine& l) {
  // The form's length and OP were checked with the line (validExpect).
  const auto& w = l.words;
  std::string left, what, err;
  // OP stands at word 2 in "expect scene == 2", but at word 3 when a setting key or a query takes
  // up word 2.
  std::size_t opAt = 2;
  if (w[1] == "setting") {
    what = "setting " + w[2];
    // A missing key reads as the text "absent", so it can be tested for, and == 0 fails on it
    // because the two are then compared as text.
    left = eng::Settings::hasKey(w[2]) ? std::to_string(eng::Settings::getInt(w[2])) : "absent";
    opAt = 3;
  } else if (w[1] == "scene") {
    what = "scene";
    left = std::to_string(eng::SceneManager::activeIndex());
  } else if (w[1] == "query") {
    what = "query " + w[2];
    if (!queryGameDatabase(w[2], left, err)) return fail(3, l, err);
    opAt = 3;
  } else {
    what = w[1];
    if (!readField(w[1], left, err)) return fail(3, l, err);
  }
  bool ok = false;
  // A comparison without meaning, such as true < false, shows only once the left side has been
  // read. It counts as a bad script, code 2, while a false result below is code 3.
  if (!compareValues(left, w[opAt], w[opAt + 1], ok, err)) return fail(2, l, err);
  if (!ok)
    return fail(3, l,
                "expectation failed: " + what + " is " + left + ", expected " + w[opAt] + " " + w[opAt + 1]);
  return {};
}

// The controls that are up at this point, as --list-controls prints them.
ScriptResult cmdControls(const ScriptLine&) {
  writeControlList(std::cout);
  return {};
}

ScriptResult cmdState(const ScriptLine& l) {
  // A snapshot the script asked for and did not get fails like an expectation.
  if (!writeStateSnapshot(l.words[1])) return fail(3, l, "cannot write the state snapshot to " + l.words[1]);
  return {};
}

// No word count exceeds this, so the test against maxArgs in checkLine never fails for such a
// command.
constexpr std::size_t anyCount = SIZE_MAX;

// name, least and most words after the name, usage, handler, check of the arguments (none:
// any words fit; names are looked up when the line runs).
const ScriptCommand commands[] = {
    {"frames", 1, 1, "frames N", cmdFrames, validFrames},
    {"wait", 1, 1, "wait SECONDS", cmdWait, validWait},
    {"tap", 1, 1, "tap PATH", cmdTap, nullptr},
    {"tap-if", 1, anyCount, "tap-if PATH [when NAME...]", cmdTapIf, validTapIf},
    {"tap-random", 0, 0, "tap-random (a control that is up, picked by the seed)", cmdTapRandom, nullptr},
    {"touch", 4, 4, "touch down|move|up ID X Y", cmdTouch, validTouch},
    {"drag-to", 1, anyCount, "drag-to NAME [by DX DY] [NAME [by DX DY]]... [lead SECONDS]", cmdDragTo,
     validDragTo},
    {"key", 1, 1, "key back|escape|tab|space|f11", cmdKey, validKey},
    {"wheel", 1, 1, "wheel STEPS", cmdWheel, validWheel},
    {"app", 1, 1, "app pause|resume|focus-lost|focus-gained|quit", cmdApp, validApp},
    {"call", 1, anyCount, "call Component.operation [ARG...]", cmdCall, nullptr},
    {"set", 2, 2, "set Component.field VALUE", cmdSet, nullptr},
    {"setting", 2, 2, "setting KEY INTEGER", cmdSetting, validSetting},
    {"expect", 3, 4, "expect WHAT OP VALUE", cmdExpect, validExpect},
    {"state", 1, 1, "state FILE", cmdState, validState},
    {"controls", 0, 0, "controls (print the controls that are up)", cmdControls, nullptr},
};

bool checkLine(const ScriptLine& l, std::string& error) {
  const ScriptCommand* c = findScriptCommand(l.words[0]);
  if (!c) {
    error = "unknown command '" + l.words[0] + "'";
    return false;
  }
  const std::size_t args = l.words.size() - 1;
  std::string usage = c->usage;
  // The counts are tested before valid is called, because the checks index words without looking
  // at the size. usage starts as the table's line and may have been replaced by a more precise
  // one.
  if (args < c->minArgs || args > c->maxArgs || (c->valid && !c->valid(l.words, usage))) {
    error = "usage: " + usage;
    return false;
  }
  return true;
}

ScriptResult usage(const ScriptLine& l) {
  const ScriptCommand* c = findScriptCommand(l.words[0]);
  return fail(2, l, std::string("usage: ") + (c ? c->usage : l.words[0].c_str()));
}

}  // namespace

std::span<const ScriptCommand> scriptCommands() { return commands; }

// Names match exactly, case included. The pointer leads into the static table, so it stays valid
// and must not be freed.
const ScriptCommand* findScriptCommand(const std::string& name) {
  for (const ScriptCommand& c : commands)
    if (name == c.name) return &c;
  return nullptr;
}

ScriptResult runScript(const std::vector<ScriptLine>& lines) {
  for (const ScriptLine& l : lines) {
    // A quit ends the script early but counts as success: the remaining lines are skipped and the
    // exit code is 0.
    if (eng::Engine::quitRequested()) break;
    // Lines from parseScript fit already; any others are checked the same way here.
    std::string err;
    if (!checkLine(l, err)) return fail(2, l, err);
    // The lookup cannot give null here, as checkLine has just found the same name.
    ScriptResult r = findScriptCommand(l.words[0])->run(l);
    if (r.exitCode != 0) return r;
  }
  return {};
}
