// The game in a web page. Start-up: the saves folder (/save, kept in the browser's IndexedDB)
// is loaded before anything reads it; then the same start as the desktop program (sounds,
// the backend and its loading screen, settings, scenes, the menu), and the engine stepped on
// the page's animation frames at a fixed 60 steps a second, however fast the display
// refreshes. Whatever the game writes into /save is written through to IndexedDB at the end
// of the frame that wrote it.
//
// The page (index.html) and its test driver reach the game through the exported sh_*
// functions below.
#include <emscripten/emscripten.h>
#include <emscripten/html5.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <string>
#include <vector>

#include "app/ControlList.h"
#include "app/Snapshot.h"
#include "data/ProgressNotice.h"
#include "engine/backend/web/WebBackend.h"
#include "engine/engine.h"
#include "engine/json.h"
#include "engine/log.h"
#include "engine/pacing.h"
#include "engine/platform.h"
#include "engine/scene.h"
#include "engine/scenes.h"
#include "engine/settings.h"
#include "engine/ui.h"
#include "scenes/LoadingScreen.h"
#include "scenes/Scenes.h"
#include "scenes/kit/Sounds.h"

namespace {

constexpr const char* kSaves = "/save";
constexpr const char* kInstalled = "/share/sharkhunt";

// --- figures for the page: first frame and the frame-time distribution -----------------------

struct Figures {
  double firstFrameMs = -1;            // since the page's navigation began
  std::vector<float> intervals, work;  // ms between animation frames, ms of our work in them
  std::size_t next = 0;
  static constexpr std::size_t kKept = 1200;
  void add(float interval, float spent) {
    if (intervals.size() < kKept) {
      intervals.push_back(interval);
      work.push_back(spent);
    } else {
      intervals[next] = interval;
      work[next] = spent;
    }
    next = (next + 1) % kKept;
  }
};

// The engine's fixed-step clock, driven by the animation frames' times (engine/pacing.h): a
// frame runs the steps owed since the last one, at most four (a slower display slows the
// game), and draws once, after the last.
eng::StepPacer pacer;
double lastFrameTime = -1;
Figures figures;
double lastFrameAt = -1;
bool started = false;
std::string answer;  // the last text handed to the page

// --- saves -------------------------------------------------------------------------------------

// clang-format off
EM_JS(void, sh_mount_saves, (const char* dir), {
  const path = UTF8ToString(dir);
  try { FS.mkdir(path); } catch (e) {}
  FS.mount(IDBFS, {}, path);
  Module.shSaves = {path: path, dirty: false, syncing: false, failed: false};
  // Anything written, renamed or removed under the saves folder is written through.
  const touched = function(p) { if (typeof p === "string" && p.indexOf(path + "/") === 0) Module.shSaves.dirty = true; };
  const watch = function(name, pathsOf) {
    const inner = FS[name];
    FS[name] = function() {
      const result = inner.apply(FS, arguments);
      pathsOf.apply(null, arguments).forEach(touched);
      return result;
    };
  };
  const streamPath = function(stream) { return [stream && stream.path]; };
  watch("write", streamPath);
  watch("ftruncate", function(fd) { const s = FS.getStream(fd); return [s && s.path]; });
  watch("truncate", function(p) { return [p]; });
  watch("rename", function(from, to) { return [from, to]; });
  watch("unlink", function(p) { return [p]; });
  watch("rmdir", function(p) { return [p]; });
  // Hidden or closed, the page gets no more animation frames: what is pending goes now.
  const soon = function() { setTimeout(_sh_sync_now, 0); };
  document.addEventListener("visibilitychange", soon);
  window.addEventListener("pagehide", soon);
  FS.syncfs(true, function(err) {
    if (err) console.warn("saves: cannot read the browser's storage: " + err);
    _sh_start(err ? 0 : 1);
  });
});

// Writes /save through to IndexedDB when something in it changed; one write at a time, a
// change made during a write gets a write of its own after it.
EM_JS(void, sh_sync_saves, (), {
  const s = Module.shSaves;
  if (!s || !s.dirty || s.syncing) return;
  s.dirty = false;
  s.syncing = true;
  FS.syncfs(false, function(err) {
    s.syncing = false;
    if (err) {
      console.warn("saves: the browser's storage refused the write: " + err);
      s.dirty = true;
      if (!s.failed) _sh_saves_failed();
      s.failed = true;
    }
  });
});
// clang-format on

// The desktop saves the settings at pause and quit; a tab can be closed at any moment
// without either, so here a change is saved at the end of the frame that made it.
std::map<std::string, int> savedSettings;
void saveChangedSettings() {
  if (eng::Settings::all() == savedSettings) return;
  if (eng::Settings::save()) savedSettings = eng::Settings::all();
}

EM_BOOL frame(double time, void*) {
  const double now = emscripten_performance_now();
  const double elapsed = lastFrameTime < 0 ? pacer.step() : (time - lastFrameTime) / 1000.0;
  lastFrameTime = time;
  const int steps = pacer.stepsFor(elapsed);
  for (int i = 0; i < steps; ++i) {
    eng::webDrawNextStep(i == steps - 1);
    eng::Engine::frame();
  }
  saveChangedSettings();
  const double spent = emscripten_performance_now() - now;
  if (steps > 0 && figures.firstFrameMs < 0) figures.firstFrameMs = emscripten_performance_now();
  if (lastFrameAt >= 0) figures.add(static_cast<float>(time - lastFrameAt), static_cast<float>(spent));
  lastFrameAt = time;
  sh_sync_saves();
  return EM_TRUE;
}

const std::string& hand(std::string text) {
  answer = std::move(text);
  return answer;
}

}  // namespace

extern "C" {

// Called once the saves are loaded (ok 0: the browser's storage could not be read).
EMSCRIPTEN_KEEPALIVE void sh_start(int ok) {
  if (started) return;
  started = true;
  Sounds::prepare();
  std::string err;
  auto b = eng::createWebBackend(eng::WebOptions{}, err);
  if (!b) {
    eng::Log::error("page: " + err);
    EM_ASM(
        {
          if (Module.shFailed) Module.shFailed(UTF8ToString($0));
        },
        err.c_str());
    return;
  }
  eng::Engine::setBackend(std::move(b));
  showLoadingScreenNow();
  eng::Settings::open(std::string(kSaves) + "/settings.txt");
  savedSettings = eng::Settings::all();
  registerGameScenes();
  eng::SceneManager::loadNow(0);
  if (!ok) ProgressNotice::raise("the browser's storage cannot be read");
  emscripten_request_animation_frame_loop(frame, nullptr);
  EM_ASM({ Module.shStarted = true; });
}

// The page is being hidden or closed.
EMSCRIPTEN_KEEPALIVE void sh_sync_now() {
  if (!started) return;
  saveChangedSettings();
  sh_sync_saves();
}

EMSCRIPTEN_KEEPALIVE void sh_saves_failed() {
  ProgressNotice::raise("the browser's storage refused to keep the saves (full, or not allowed)");
}

// The state snapshot of the desktop's --state-json, as text.
EMSCRIPTEN_KEEPALIVE const char* sh_state() {
  if (!started) return "{}";
  return hand(stateSnapshotJson()).c_str();
}

// The controls a player can reach: path, label, whether it is locked, and its centre in the
// page's CSS pixels of the canvas.
EMSCRIPTEN_KEEPALIVE const char* sh_controls() {
  double cssW = 1, cssH = 1;
  emscripten_get_element_css_size("#canvas", &cssW, &cssH);
  const glm::vec2 canvas = eng::UI::canvasSize();
  eng::Json list = eng::Json::array();
  // The controls a player can reach (app/ControlList.h), one a line: path, label, operations.
  for (const std::string& line : controlList()) {
    const auto tab = line.find('\t'), tab2 = line.find('\t', tab + 1);
    if (tab == std::string::npos || tab2 == std::string::npos) continue;
    const std::string path = line.substr(0, tab);
    eng::GameObject* o = eng::World::get().find(path);
    if (!o) continue;
    const glm::vec2 c = eng::UI::controlCentre(o);
    eng::Json item;
    item["path"] = path;
    item["label"] = line.substr(tab + 1, tab2 - tab - 1);
    item["interactable"] = line.find("(locked)", tab2) == std::string::npos;
    item["x"] = c.x / canvas.x * cssW;
    item["y"] = (canvas.y - c.y) / canvas.y * cssH;
    list.push_back(item);
  }
  return hand(list.dump(-1, ' ', false, eng::Json::error_handler_t::replace)).c_str();
}

// First-frame time and the frame-time distribution of the last frames (at most 1200); reset
// 1 starts the count afresh.
EMSCRIPTEN_KEEPALIVE const char* sh_stats(int reset) {
  const auto pct = [](std::vector<float> v, double p) -> double {
    if (v.empty()) return 0;
    std::sort(v.begin(), v.end());
    return v[std::min(v.size() - 1, static_cast<std::size_t>(p * static_cast<double>(v.size())))];
  };
  eng::Json j;
  j["firstFrameMs"] = figures.firstFrameMs;
  j["frames"] = figures.intervals.size();
  double sum = 0;
  for (float f : figures.intervals) sum += f;
  j["fps"] = sum > 0 ? 1000.0 * static_cast<double>(figures.intervals.size()) / sum : 0.0;
  j["intervalMs"] = {{"p50", pct(figures.intervals, 0.5)},
                     {"p95", pct(figures.intervals, 0.95)},
                     {"p99", pct(figures.intervals, 0.99)},
                     {"max", pct(figures.intervals, 1.0)}};
  j["workMs"] = {
      {"p50", pct(figures.work, 0.5)}, {"p95", pct(figures.work, 0.95)}, {"max", pct(figures.work, 1.0)}};
  j["scene"] = eng::SceneManager::activeIndex();
  // The canvas's drawing buffer now, and the 3D's and the canvas's scales of the page's size.
  int drawnW = 0, drawnH = 0;
  emscripten_get_canvas_element_size("#canvas", &drawnW, &drawnH);
  j["drawn"] = {drawnW, drawnH};
  j["scale"] = eng::webRenderScale();
  j["canvasScale"] = eng::webCanvasScale();
  if (reset) {
    figures.intervals.clear();
    figures.work.clear();
    figures.next = 0;
  }
  return hand(j.dump()).c_str();
}

EMSCRIPTEN_KEEPALIVE void sh_back() { eng::webBackButton(); }
EMSCRIPTEN_KEEPALIVE void sh_portrait(int upright) { eng::webPortrait(upright != 0); }

}  // extern "C"

int main() {
  eng::Log::setLevel(eng::LogLevel::Info);
  eng::Platform::setPersistentDataPath(kSaves);
  eng::Platform::setDataPath(kInstalled);
  sh_mount_saves(kSaves);
  return 0;
}
