// Placeholder (memory only) until the settings store lands.
#include "engine/settings.h"

namespace eng {
namespace {
std::map<std::string, int> values;
std::string path;
}  // namespace
void Settings::open(const std::string& f) { path = f; }
const std::string& Settings::file() { return path; }
int Settings::getInt(const std::string& k, int d) {
  auto it = values.find(k);
  return it == values.end() ? d : it->second;
}
void Settings::setInt(const std::string& k, int v) { values[k] = v; }
bool Settings::hasKey(const std::string& k) { return values.count(k) > 0; }
void Settings::deleteKey(const std::string& k) { values.erase(k); }
void Settings::deleteAll() { values.clear(); }
bool Settings::save() { return true; }
const std::map<std::string, int>& Settings::all() { return values; }
void Settings::reset() {
  values.clear();
  path.clear();
}
}  // namespace eng
