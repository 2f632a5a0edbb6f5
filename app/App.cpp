#include "app/App.h"

#include <CLI/CLI.hpp>
#include <chrono>
#include <cstdio>
#include <fstream>
#include <iostream>
#include <sstream>

#include "app/Script.h"
#include "app/Snapshot.h"
#include "engine/backend/headless/HeadlessBackend.h"
#include "engine/engine.h"
#include "engine/log.h"
#include "engine/platform.h"
#include "engine/random.h"
#include "engine/scene.h"
#include "engine/scenes.h"
#include "engine/settings.h"
#include "engine/web.h"
#include "scenes/Scenes.h"
#ifdef SH_HAVE_SDL
#include "engine/backend/sdl/SdlBackend.h"
#endif

namespace {

struct Options {
  bool headless = false;
  long long frames = -1;
  double fps = 60.0;
  long long seed = -1;
  std::string dataDir;
  std::vector<std::string> sets;
  int scene = 0;
  std::string script;
  std::string stateJson;
  bool traceSql = false;
  std::string logLevel = "info";
  std::string screenshot;
};

bool parseSet(const std::string& kv, std::string& key, int& value) {
  auto eq = kv.find('=');
  if (eq == std::string::npos || eq == 0) return false;
  key = kv.substr(0, eq);
  std::string v = kv.substr(eq + 1);
  try {
    std::size_t used = 0;
    long long n = std::stoll(v, &used);
    if (used != v.size() || n < INT32_MIN || n > INT32_MAX) return false;
    value = static_cast<int>(n);
  } catch (...) {
    return false;
  }
  return true;
}

}  // namespace

int runSharkHunt(int argc, char** argv) {
  Options o;
  CLI::App cli{"Shark Hunt: hunt sharks from your boat across three worlds.", "sharkhunt"};
  cli.add_flag("--headless", o.headless, "no window and no audio device; fixed steps at --fps");
  cli.add_option("--frames", o.frames, "stop after N frames")->check(CLI::NonNegativeNumber);
  cli.add_option("--fps", o.fps, "frame rate of headless steps (default 60)")->check(CLI::PositiveNumber);
  cli.add_option("--seed", o.seed, "seed of the random source (default: from the clock)")
      ->check(CLI::NonNegativeNumber);
  cli.add_option("--data-dir", o.dataDir, "writable data directory");
  cli.add_option(
         "--set", o.sets,
         "KEY=VALUE: write an integer into the settings store before the first scene loads (repeatable)")
      ->allow_extra_args(false);
  cli.add_option("--scene", o.scene, "start in build index N instead of 0")->check(CLI::Range(0, 9));
  cli.add_option("--script", o.script, "run a script");
  cli.add_option("--state-json", o.stateJson, "write a state snapshot when the run ends");
  cli.add_flag("--trace-sql", o.traceSql, "log every statement text before it runs");
  cli.add_option("--log-level", o.logLevel, "error, warn, info or debug");
  cli.add_option("--screenshot", o.screenshot, "(window) write a PNG after the last frame");
  try {
    cli.parse(argc, argv);
  } catch (const CLI::CallForHelp&) {
    std::cout << cli.help();
    return 0;
  } catch (const CLI::ParseError& e) {
    std::cerr << "sharkhunt: " << e.what() << "\n\n" << cli.help();
    return 2;
  }

  eng::LogLevel level;
  if (!eng::Log::parseLevel(o.logLevel, level)) {
    std::cerr << "sharkhunt: --log-level takes error, warn, info or debug\n\n" << cli.help();
    return 2;
  }
  eng::Log::setLevel(level);
  std::vector<std::pair<std::string, int>> sets;
  for (auto& kv : o.sets) {
    std::string k;
    int v;
    if (!parseSet(kv, k, v)) {
      std::cerr << "sharkhunt: --set takes KEY=INTEGER, got '" << kv << "'\n\n" << cli.help();
      return 2;
    }
    sets.emplace_back(k, v);
  }
  if (o.headless && !o.screenshot.empty()) {
    std::cerr << "sharkhunt: --screenshot needs the window; drop --headless\n";
    return 2;
  }
  std::vector<ScriptLine> script;
  if (!o.script.empty()) {
    std::ifstream in(o.script, std::ios::binary);
    if (!in) {
      std::cerr << "sharkhunt: cannot read the script " << o.script << "\n";
      return 2;
    }
    std::stringstream ss;
    ss << in.rdbuf();
    std::string err;
    if (!parseScript(ss.str(), script, err)) {
      std::cerr << "sharkhunt: " << o.script << ": " << err << "\n";
      return 2;
    }
  }

  // The backend.
  if (o.headless) {
    eng::Engine::setBackend(std::make_unique<eng::HeadlessBackend>(o.fps));
  } else {
#ifdef SH_HAVE_SDL
    std::string err;
    auto b = eng::createSdlBackend(eng::WindowOptions{}, err);
    if (!b) {
      std::cerr << "sharkhunt: no display available (" << err << "); run with --headless\n";
      return 2;
    }
    eng::Engine::setBackend(std::move(b));
#else
    std::cerr << "sharkhunt: this build has no window support; run with --headless\n";
    return 2;
#endif
  }

  // Stores, seed, scenes.
  uint64_t seed = o.seed >= 0
                      ? static_cast<uint64_t>(o.seed)
                      : static_cast<uint64_t>(std::chrono::steady_clock::now().time_since_epoch().count());
  eng::Random::seed(seed);
  if (!o.dataDir.empty()) eng::Platform::setPersistentDataPath(o.dataDir);
  eng::Settings::open(eng::Platform::persistentDataPath() + "/settings.txt");
  for (auto& [k, v] : sets) eng::Settings::setInt(k, v);
  eng::Log::setSqlTrace(o.traceSql);
  registerGameScenes();
  eng::SceneManager::loadNow(o.scene);

  int code = 0;
  if (!script.empty()) {
    ScriptResult r = runScript(script);
    if (r.exitCode != 0) {
      std::cerr << "sharkhunt: " << r.message << "\n";
      code = r.exitCode;
    }
  }
  if (code == 0) {
    long long frames = o.frames;
    // A headless run needs an end; a scripted run ends with its script (plus --frames).
    if (frames < 0 && (o.headless || !script.empty())) frames = script.empty() ? 600 : 0;
    for (long long i = 0; (frames < 0 || i < frames) && !eng::Engine::quitRequested(); ++i)
      eng::Engine::frame();
  }
  if (!o.screenshot.empty() && code == 0) {
    if (!eng::Engine::backend()->writeScreenshot(o.screenshot)) code = 1;
  }
  if (!o.stateJson.empty() && !writeStateSnapshot(o.stateJson) && code == 0) code = 1;
  if (!eng::Engine::quitRequested()) eng::World::get().sendApplicationQuit();
  eng::Settings::save();
  eng::Engine::reset();
  eng::WebRequest::waitIdle();
  return code;
}
