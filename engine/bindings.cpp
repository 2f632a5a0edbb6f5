/*
 * Keeps a program-wide table of component classes by name and converts between field values and
 * text. Class descriptions fill the entries through Registry::define, and lookups then go from a
 * class name to its ClassInfo and on to a field or operation. The parseText overloads turn binding
 * and script text into typed values, reporting bad input by returning false. A separate capped
 * list collects binding names that failed to resolve.
 */
#include "engine/bindings.h"

#include <cerrno>
#include <cmath>
#include <cstring>
#include <limits>

#include "engine/log.h"

namespace eng {

namespace {
// Built on first use, because classes register themselves from static initialisers in other source
// files, whose order is not fixed.
std::map<std::string, std::unique_ptr<ClassInfo>>& classes() {
  static std::map<std::string, std::unique_ptr<ClassInfo>> c;
  return c;
}
}  // namespace

std::string valueToText(const Value& v) {
  struct V {
    std::string operator()(std::monostate) const { return "null"; }
    std::string operator()(bool b) const { return b ? "true" : "false"; }
    std::string operator()(long long i) const { return std::to_string(i); }
    std::string operator()(double d) const {
      // Whole numbers print without a decimal part, so 3.0 gives "3". The limit keeps the cast
      // within long long; NaN and infinities fall through to the format below.
      if (std::isfinite(d) && d == std::floor(d) && std::fabs(d) < 1e15)
        return std::to_string(static_cast<long long>(d));
      char buf[64];
      std::snprintf(buf, sizeof buf, "%.9g", d);
      return buf;
    }
    std::string operator()(const std::string& s) const { return s; }
  };
  return std::visit(V{}, v);
}

// A linear search where the first match wins. The pointer refers into the vector, so adding fields
// may invalidate it.
const FieldInfo* ClassInfo::field(const std::string& n) const {
  for (auto& f : fields)
    if (f.name == n) return &f;
  return nullptr;
}
const OpInfo* ClassInfo::op(const std::string& n) const {
  for (auto& o : ops)
    if (o.name == n) return &o;
  return nullptr;
}

const ClassInfo* Registry::find(const std::string& name) {
  auto it = classes().find(name);
  return it == classes().end() ? nullptr : it->second.get();
}

std::vector<const ClassInfo*> Registry::all() {
  std::vector<const ClassInfo*> out;
  for (auto& [n, c] : classes()) out.push_back(c.get());
  return out;
}

ClassInfo& Registry::define(const std::string& name) {
  // A repeated name returns the existing entry with its contents intact, so references given out
  // earlier stay valid.
  auto& slot = classes()[name];
  if (!slot) {
    slot = std::make_unique<ClassInfo>();
    slot->name = name;
  }
  return *slot;
}

namespace {
std::vector<std::string>& unresolvedNames() {
  static std::vector<std::string> names;
  return names;
}
}  // namespace

void Registry::noteUnresolved(std::string what) {
  auto& names = unresolvedNames();
  // Once full, later names are dropped until clearUnresolved is called.
  if (names.size() < maxUnresolved) names.push_back(std::move(what));
}

const std::vector<std::string>& Registry::unresolved() { return unresolvedNames(); }

void Registry::clearUnresolved() { unresolvedNames().clear(); }

namespace detail {
bool parseText(const std::string& s, bool& out) {
  if (s == "true" || s == "1" || s == "True") {
    out = true;
    return true;
  }
  if (s == "false" || s == "0" || s == "False") {
    out = false;
    return true;
  }
  return false;
}
bool parseText(const std::string& s, long long& out) {
  auto [p, ec] = std::from_chars(s.data(), s.data() + s.size(), out);
  // The whole text must be consumed: "12x" fails, though out has already been set to 12.
  return ec == std::errc() && p == s.data() + s.size() && !s.empty();
}
bool parseText(const std::string& s, int& out) {
  long long v;
  // Parsed wide first, so "3000000000" is seen to exceed the int range, and out is left untouched.
  if (!parseText(s, v) || v < INT32_MIN || v > INT32_MAX) return false;
  out = static_cast<int>(v);
  return true;
}
bool parseText(const std::string& s, double& out) {
  if (s.empty()) return false;
  char* end = nullptr;
  // strtod sets errno on a range error but does not clear it on success, so an old value would
  // look like a failure.
  errno = 0;
  out = std::strtod(s.c_str(), &end);
  // "1e999" is caught by errno, "inf" only by isfinite.
  return end == s.c_str() + s.size() && errno == 0 && std::isfinite(out);
}
bool parseText(const std::string& s, float& out) {
  double d;
  // Range-checked before the cast: a double beyond float's range has no float to become.
  if (!parseText(s, d) || std::fabs(d) > std::numeric_limits<float>::max()) return false;
  out = static_cast<float>(d);
  return true;
}
bool parseText(const std::string& s, std::string& out) {
  out = s;
  return true;
}
std::string refName(const Object* o) { return o ? o->name : std::string(); }
}  // namespace detail

}  // namespace eng
