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
  eng::Json settings = eng::Json::object();
  for (auto& [k, v] : eng::Settings::all()) settings[k] = v;
  j["settings"] = settings;
  eng::Json comps = eng::Json::object();
  for (const eng::ClassInfo* c : eng::Registry::all()) {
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
  return j.dump(2);
}

bool writeStateSnapshot(const std::string& file) {
  std::ofstream out(file, std::ios::binary | std::ios::trunc);
  if (!out) {
    eng::Log::error("cannot write the state snapshot to " + file);
    return false;
  }
  out << stateSnapshotJson() << '\n';
  return static_cast<bool>(out);
}
