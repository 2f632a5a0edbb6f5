/*
 * Gathers the engine's current state into one JSON text and writes it to a file. stateSnapshotJson
 * reads the clock, scene, settings, registry and world directly, turning field values into JSON
 * through toJson. writeStateSnapshot builds that text before it opens the file, so a failed build
 * leaves an existing file untouched.
 */
#include "app/Snapshot.h"

#include <fstream>
#include <map>

#include "engine/bindings.h"
#include "engine/json.h"
#include "engine/log.h"
#include "engine/scene.h"
#include "engine/scenes.h"
#include "engine/settings.h"
#include "engine/time.h"

namespace {
// std::visit needs a call operator for each alternative of eng::Value, so a new alternative needs
// one here too. An empty value becomes JSON null.
eng::Json toJson(const eng::Value& v) {
  struct V {
    eng::Json operator()(std::monostate) const { return nullptr; }
    eng::Json operator()(bool b) const { return b; }
    eng::Json operator()(long long i) const { return i; }
    eng::Json operator()(double d) const { return d; }
    eng::Json operator()(const std::string& s) const { return s; }
  };
  return std::visit(V{}, v);
}
}  // namespace

std::string stateSnapshotJson() {
  eng::Json j;
  j["frame"] = eng::Time::frameCount();
  j["time"] = eng::Time::time();
  j["realtime"] = eng::Time::realtimeSinceStartup();
  j["scene"] = {{"index", eng::SceneManager::activeIndex()}, {"name", eng::SceneManager::activeName()}};
  // Made an object explicitly so that no settings give {} and not null.
  eng::Json settings = eng::Json::object();
  for (auto& [k, v] : eng::Settings::all()) settings[k] = v;
  j["settings"] = settings;
  eng::Json comps = eng::Json::object();
  for (const eng::ClassInfo* c : eng::Registry::all()) {
    // Classes without an instance function, or with none live now, are left out.
    if (!c->instance) continue;
    eng::Component* live = c->instance();
    if (!live) continue;
    eng::Json fields = eng::Json::object();
    for (auto& f : c->fields) fields[f.name] = toJson(f.get(live));
    comps[c->name] = fields;
  }
  j["components"] = comps;
  std::map<std::string, int> tags;
  for (auto& o : eng::World::get().objects())
    if (!o->removalPending()) ++tags[o->tag];
  j["tags"] = tags;
  return j.dump(2, ' ', false, eng::Json::error_handler_t::replace);
}

bool writeStateSnapshot(const std::string& file) {
  // Whatever the snapshot holds (a text that is no UTF-8, say), writing it never ends the run:
  // bad bytes are written as U+FFFD, and anything else that goes wrong is a failed write.
  std::string text;
  try {
    text = stateSnapshotJson();
  } catch (const std::exception& e) {
    eng::Log::error("cannot build the state snapshot: " + std::string(e.what()));
    return false;
  }
  std::ofstream out(file, std::ios::binary | std::ios::trunc);
  if (!out) {
    eng::Log::error("cannot write the state snapshot to " + file);
    return false;
  }
  out << text << '\n';
  out.flush();
  out.close();
  // Checked after the flush and close, since buffered data may fail to reach the disk only then.
  if (out.fail()) {
    eng::Log::error("writing the state snapshot to " + file + " failed");
    return false;
  }
  return true;
}
