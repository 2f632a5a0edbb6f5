/*
 * Turns a command line into one whole run of the game and an exit status. parseCommandLine fills
 * Options and rejects bad input before anything is opened. runSharkHunt then sets up the data
 * directory, backend, random seed, settings and scene in an order where later steps lean on
 * earlier ones, and steps frames under a script, a bot or a plain loop. Recording and replay share
 * one hook, the engine's step tap, which points at objects local to runSharkHunt and is cleared
 * before they go. The result travels in `code`: once it is non-zero, later failures leave it
 * alone, and the closing steps still run.
 */
#include "app/App.h"

#include <CLI/CLI.hpp>
#include <algorithm>
#include <cerrno>
#include <charconv>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <limits>
#include <sstream>
#include <string_view>

#include "app/ControlList.h"
#include "app/Recording.h"
#include "app/Script.h"
#include "app/Snapshot.h"
#include "app/ThreatBot.h"
#include "engine/backend/headless/HeadlessBackend.h"
#include "engine/engine.h"
#include "engine/input.h"
#include "engine/log.h"
#include "engine/pacing.h"
#include "engine/platform.h"
#include "engine/random.h"
#include "engine/scene.h"
#include "engine/scenes.h"
#include "engine/services/web.h"
#include "engine/settings.h"
#include "scenes/LoadingScreen.h"
#include "scenes/Scenes.h"
#include "scenes/kit/Sounds.h"
#ifdef SH_HAVE_WINDOW
#include "engine/backend/sdl/SdlBackend.h"
#endif

namespace {

// Null until setWindowOpener is called; a run that wants a window then stops with status 2.
WindowOpener windowOpener = nullptr;

// Splits at the first '=', so "a=b=3" fails because "b=3" is not a number. "volume=-3" gives key
// "volume" and value -3; a leading '+' is refused by from_chars. `key` may be set even when the
// result is false, and `value` counts only on true.
bool parseSet(const std::string& kv, std::string& key, int& value) {
  auto eq = kv.find('=');
  if (eq == std::string::npos || eq == 0) return false;
  key = kv.substr(0, eq);
  std::string v = kv.substr(eq + 1);
  auto [ptr, ec] = std::from_chars(v.data(), v.data() + v.size(), value, 10);
  // The end pointer must reach the end of the text, or "5x" would pass as 5. A number too large
  // for int comes back as an error in `ec`.
  return ec == std::errc() && ptr == v.data() + v.size() && !v.empty();
}

// A whole number within lo..hi, said in one short line when it is not.
CLI::Validator wholeIn(long long lo, long long hi) {
  // CLI11 takes an empty string from a validator as "accepted" and other text as the error to
  // show. The text itself is left unchanged.
  return CLI::Validator(
      [lo, hi](std::string& text) -> std::string {
        long long v = 0;
        auto [ptr, ec] = std::from_chars(text.data(), text.data() + text.size(), v, 10);
        if (ec != std::errc() || ptr != text.data() + text.size() || text.empty() || v < lo || v > hi)
          return "takes a whole number from " + std::to_string(lo) + " to " + std::to_string(hi) + ", got '" +
                 text + "'";
        return {};
      },
      "", "whole number");
}

// A finite number within lo..hi.
CLI::Validator numberIn(double lo, double hi, const std::string& range) {
  return CLI::Validator(
      [lo, hi, range](std::string& text) -> std::string {
        char* end = nullptr;
        // strtod sets errno on a range error but does not clear it on success, so an old value
        // would look like a failure here.
        errno = 0;
        const double v = text.empty() ? 0 : std::strtod(text.c_str(), &end);
        // The end check refuses trailing text such as "60fps". strtod also reads "nan", which
        // compares false with both bounds, so isfinite has to refuse it.
        if (text.empty() || end != text.c_str() + text.size() || errno != 0 || !std::isfinite(v) || v < lo ||
            v > hi)
          return "takes a number from " + range + ", got '" + text + "'";
        return {};
      },
      "", "number");
}

// "WxH" with both sides whole numbers within lo..hi.
bool parseWindowSize(const std::string& text, int lo, int hi, int& w, int& h) {
  // The first 'x' splits the text: "2400x1080" gives 2400 and 1080, while "1280x720x2" fails as
  // the second part "720x2" stops short of its end. On failure `w` or `h` may already be
  // overwritten.
  const auto x = text.find('x');
  if (x == std::string::npos) return false;
  const auto whole = [lo, hi](std::string_view part, int& out) {
    auto [ptr, ec] = std::from_chars(part.data(), part.data() + part.size(), out, 10);
    return !part.empty() && ec == std::errc() && ptr == part.data() + part.size() && out >= lo && out <= hi;
  };
  const std::string_view all(text);
  return whole(all.substr(0, x), w) && whole(all.substr(x + 1), h);
}

CLI::Validator windowSize() {
  return CLI::Validator(
      [](std::string& text) -> std::string {
        // The numbers are dropped here, since a validator just says yes or no; parseCommandLine
        // reads the same text again for the values.
        int w = 0, h = 0;
        if (!parseWindowSize(text, Options::minWindowSide, Options::maxWindowSide, w, h))
          return "takes WIDTHxHEIGHT in pixels, each " + std::to_string(Options::minWindowSide) + " to " +
                 std::to_string(Options::maxWindowSide) + ", got '" + text + "'";
        return {};
      },
      "", "WxH");
}

// A parse error that names one option: "--frames: ..." gives "--frames".
std::string optionNamed(const std::string& what) {
  const auto colon = what.find(':');
  return colon == std::string::npos ? std::string() : what.substr(0, colon);
}

// The error_code form keeps a missing path or a refused lookup from throwing; both give false, as
// does a directory.
bool isReadableFile(const std::string& path) {
  std::error_code ec;
  return !path.empty() && std::filesystem::is_regular_file(path, ec);
}

}  // namespace

// Works in three passes: CLI11 checks each value by itself, then come the rules between options,
// and last the script is read and parsed. Options are filled in place along the way, so after a
// status of 0 or more they may be half set and should not be used.
int parseCommandLine(int argc, const char* const* argv, Options& o, std::string& message) {
  CLI::App cli{"Shark Hunt: hunt sharks from your boat across three worlds.", "sharkhunt"};
  cli.add_flag("--headless", o.headless, "no window and no audio device; fixed steps at --fps");
  cli.add_option("--frames", o.frames,
                 "stop after N frames (0 to " + std::to_string(Options::maxFrames) + ")")
      ->check(wholeIn(0, Options::maxFrames));
  // The option pointers are kept because count() tells "given" from "left at its default", which
  // the value alone cannot: --fps 60 equals the default, yet it asks for fixed steps in a window.
  auto* fpsOpt =
      cli.add_option("--fps", o.fps,
                     "frame rate of headless steps, 1 to 1000 (default 60); given to a window run, "
                     "it steps the game by 1/F a frame too")
          ->check(numberIn(1, 1000, "1 to 1000"));
  cli.add_option("--seed", o.seed, "seed of the random source (default: from the clock)")
      ->check(wholeIn(0, std::numeric_limits<long long>::max()));
  auto* dataDir = cli.add_option("--data-dir", o.dataDir, "writable data directory");
  // A vector option in CLI11 would go on taking the words that follow it; without extra arguments,
  // each --set takes one KEY=VALUE.
  cli.add_option(
         "--set", o.sets,
         "KEY=VALUE: write an integer into the settings store before the first scene loads (repeatable)")
      ->allow_extra_args(false);
  cli.add_option("--scene", o.scene, "start in build index N instead of 0")->check(wholeIn(0, 9));
  auto* scriptOpt = cli.add_option("--script", o.script, "run a script");
  auto* stateOpt = cli.add_option("--state-json", o.stateJson, "write a state snapshot when the run ends");
  cli.add_flag("--trace-sql", o.traceSql, "log every statement text before it runs");
  cli.add_option("--log-level", o.logLevel, "error, warn, info or debug");
  auto* shotOpt = cli.add_option("--screenshot", o.screenshot, "(window) write a PNG after the last frame");
  auto* windowOpt =
      cli.add_option("--window", o.window,
                     "(window) open the window at WxH pixels, e.g. 2400x1080 (default 1280x720)")
          ->check(windowSize());
  cli.add_flag("--autoplay", o.autoplay, "a bot plays the game");
  cli.add_flag("--list-controls", o.listControls,
               "after the first frame, print each control that is up: path, label, bound operations");
  cli.set_version_flag("--version", "sharkhunt " + eng::Platform::version(), "print the version and exit");
  auto* recordOpt = cli.add_option("--record", o.record,
                                   "write the run's inputs step by step, with its seed and start, to FILE");
  auto* replayOpt = cli.add_option("--replay", o.replay,
                                   "play a recorded run back (headless or in a window) to the same state");
  cli.footer("exit status: 0 done, 1 failure at run time, 2 usage error, 3 a script expectation failed");
  // Returns the status as well as filling `message`, so that a failed check can end the function
  // in one statement.
  const auto usage = [&](const std::string& text) {
    message = "sharkhunt: " + text + "\n";
    return 2;
  };
  // The help, version, validation and mismatch exceptions all derive from ParseError, so its
  // handler has to stay last or it would catch them first.
  try {
    cli.parse(argc, argv);
  } catch (const CLI::CallForHelp&) {
    message = cli.help();
    return 0;
  } catch (const CLI::CallForVersion&) {
    message = "sharkhunt " + eng::Platform::version() + "\n";
    return 0;
  } catch (const CLI::ValidationError& e) {
    // A value out of range: one line, not the whole usage.
    message = "sharkhunt: " + std::string(e.what()) + "\n";
    return 2;
  } catch (const CLI::ArgumentMismatch& e) {
    // An option given twice, or without its value: one line, as for a bad value.
    const std::string name = optionNamed(e.what());
    // CLI11 throws the same exception for a repeated option and for a missing value; the count
    // separates them. "--seed 1 --seed 2" counts 2 and is reported as given twice.
    for (const CLI::Option* opt : cli.get_options())
      if (opt->check_name(name) && opt->count() > 1)
        return usage(name + " is given " + std::to_string(opt->count()) + " times; give it once");
    if (!name.empty()) return usage(name + " needs a value");
    return usage(e.what());
  } catch (const CLI::ParseError& e) {
    message = "sharkhunt: " + std::string(e.what()) + "\n\n" + cli.help();
    return 2;
  }

  if (!eng::Log::parseLevel(o.logLevel, o.level))
    return usage("--log-level takes error, warn, info or debug");
  // The pairs keep their command-line order and are written in it later, so of two values for one
  // key the last one is written last.
  for (auto& kv : o.sets) {
    std::string k;
    int v;
    if (!parseSet(kv, k, v)) return usage("--set takes KEY=INTEGER, got '" + kv + "'");
    if (!eng::Settings::validKey(k))
      return usage("--set: a key is 1 to " + std::to_string(eng::Settings::maxKeyLength) +
                   " letters, digits, '_', '.' or '-', got '" + k + "'");
    o.settings.emplace_back(k, v);
  }
  // An empty path never means "the default": above all, --data-dir "" must not fall back to
  // the player's real data directory.
  if (dataDir->count() > 0 && o.dataDir.empty()) return usage("--data-dir needs a directory");
  if (stateOpt->count() > 0 && o.stateJson.empty()) return usage("--state-json needs a file");
  if (shotOpt->count() > 0 && o.screenshot.empty()) return usage("--screenshot needs a file");
  o.fpsGiven = fpsOpt->count() > 0;
  if (o.headless && !o.screenshot.empty()) return usage("--screenshot needs the window; drop --headless");
  if (windowOpt->count() > 0) {
    if (o.headless) return usage("--window needs the window; drop --headless");
    // The result can be ignored: the validator has already accepted this text with the same
    // bounds.
    parseWindowSize(o.window, Options::minWindowSide, Options::maxWindowSide, o.windowWidth, o.windowHeight);
  }
  if (recordOpt->count() > 0 && o.record.empty()) return usage("--record needs a file");
  if (replayOpt->count() > 0) {
    // --frames, --data-dir and --window are missing from the list below on purpose: they shorten a
    // replay, place its files or size its window without changing the recorded inputs.
    if (o.replay.empty()) return usage("--replay needs a file");
    // The recording says how the run began and what it did.
    for (const char* other : {"--record", "--script", "--autoplay", "--scene", "--seed", "--set", "--fps"})
      if (cli.get_option(other)->count() > 0)
        return usage(std::string("--replay takes the run's start and inputs from the recording; drop ") +
                     other);
    if (!isReadableFile(o.replay)) return usage("--replay needs a readable file, got '" + o.replay + "'");
  }
  if (scriptOpt->count() > 0) {
    if (!isReadableFile(o.script)) return usage("--script needs a readable file, got '" + o.script + "'");
    std::ifstream in(o.script, std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    if (!in && !in.eof()) return usage("cannot read the script " + o.script);
    std::string err;
    // Parsing here means that a mistake in the script ends the run with status 2 before a window
    // opens or a data directory is claimed.
    if (!parseScript(ss.str(), o.lines, err)) return usage(o.script + ": " + err);
    // A recording holds the run's inputs only: a script that changes the game another way
    // could not be replayed.
    if (!o.record.empty())
      for (const ScriptLine& l : o.lines)
        if (const std::string verb = unrecordableScriptVerb(l.words); !verb.empty())
          return usage(
              "--record: " + o.script + " line " + std::to_string(l.number) + " uses '" + verb +
              "', which changes the game other than through its inputs; a replay could not repeat it");
  }
  return -1;
}

// Has to be called before runSharkHunt, which reads the pointer when it opens the window.
void setWindowOpener(WindowOpener opener) { windowOpener = opener; }

// The order of the steps matters: data path, claim, backend, seed, settings, tap, then the first
// scene. Returns before the backend is set need no engine cleanup; a return after that has to
// reset the engine, as the failed recording does.
int runSharkHunt(int argc, char** argv) {
  // The phases of a window's start, for the log: milliseconds since here.
  const auto startedAt = std::chrono::steady_clock::now();
  auto sinceStart = [startedAt] {
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - startedAt).count();
  };
  // Zero in `loadingShownAt` also means that no loading screen was shown; the start line in the
  // log relies on it.
  double windowOpenAt = 0, loadingShownAt = 0, sceneBuiltAt = 0;
  Options o;
  std::string message;
  // Help and version text goes to standard output, so it can be piped; usage errors go to standard
  // error.
  if (int code = parseCommandLine(argc, argv, o, message); code >= 0) {
    (code == 0 ? std::cout : std::cerr) << message;
    return code;
  }
  eng::Log::setLevel(o.level);
  const std::vector<ScriptLine>& script = o.lines;

  // A replay starts from what the recording says; without a --data-dir it plays in a fresh
  // directory of its own, so that it never changes the player's saved game.
  Replay replay;
  // Stays empty unless this run makes its own replay directory. That is what decides both the
  // removal at the end and whether sounds are cached on disk.
  std::string scratchDir;
  if (!o.replay.empty()) {
    std::string err;
    if (!replay.load(o.replay, err)) {
      std::cerr << "sharkhunt: " << err << "\n";
      return 2;
    }
    // The recorded values overwrite the options, so the code below starts a replay and an ordinary
    // run along the same path.
    o.seed = static_cast<long long>(replay.start().seed);
    o.scene = replay.start().scene;
    o.fps = replay.start().fps;
    // Makes a window replay step by the recorded 1 / fps instead of by real time, as a headless
    // one does.
    o.fpsGiven = true;
    if (o.window.empty()) {
      // Values from a recording have not passed the --window validator, so they are brought into
      // its range: a width of 8000 becomes 7680. An explicit --window wins over the recorded size.
      o.windowWidth = std::clamp(replay.start().windowWidth, Options::minWindowSide, Options::maxWindowSide);
      o.windowHeight =
          std::clamp(replay.start().windowHeight, Options::minWindowSide, Options::maxWindowSide);
    }
    if (o.dataDir.empty()) {
      std::error_code ec;
      // mkdtemp replaces the six X's in place, which is why it is handed the string's own buffer;
      // afterwards `pattern` holds the real path.
      std::string pattern = (std::filesystem::temp_directory_path(ec) / "sharkhunt-replay-XXXXXX").string();
      if (ec || !mkdtemp(pattern.data())) {
        std::cerr << "sharkhunt: cannot make a data directory for the replay; give one with --data-dir\n";
        return 1;
      }
      scratchDir = o.dataDir = pattern;
    }
    // --frames can cut a replay short but not extend it: for a recording of 2000 steps, 500 plays
    // 500, while 5000 or no --frames plays 2000.
    const long long steps = o.frames >= 0 ? std::min(o.frames, replay.steps()) : replay.steps();
    o.frames = steps;
    eng::Log::info("replay: " + std::to_string(steps) + " steps of " + o.replay + ", seed " +
                   std::to_string(replay.start().seed) + ", scene " + std::to_string(o.scene));
  }
  struct ScratchDir {
    std::string path;
    // Runs on each return from here on, early ones included, and after the settings are saved and
    // the engine is reset. The error_code form keeps a failed removal from throwing out of a
    // destructor.
    ~ScratchDir() {
      std::error_code ec;
      if (!path.empty()) std::filesystem::remove_all(path, ec);
    }
  } scratch{scratchDir};

  if (!o.dataDir.empty()) eng::Platform::setPersistentDataPath(o.dataDir);
  // One game at a time saves into a data directory: a second one runs without saving
  // (headless) or says so and stops (window).
  if (std::string holder; !eng::Platform::claimDataDirectory(holder)) {
    if (!o.headless) {
      // A starts-with test: the advice given depends on the wording of `holder`, so a change to
      // that text has to be matched here.
      const bool otherGame = holder.rfind("another ", 0) == 0;
      std::cerr << "sharkhunt: " << holder << (otherGame ? "; close it first" : "; mend it")
                << ", or give this one another --data-dir\n";
      return 1;
    }
    eng::Log::warn("platform: " + holder + "; this run saves nothing");
  } else if (scratchDir.empty()) {  // a replay's scratch folder goes at the end: no cache there
    Sounds::keepIn(eng::Platform::persistentDataPath() + "/cache/sounds.bin");
  }

  // The sounds are made on worker threads while the backend (the window) opens.
  Sounds::prepare();
  // The backend.
  if (o.headless) {
    eng::Engine::setBackend(std::make_unique<eng::HeadlessBackend>(o.fps));
  } else {
#ifdef SH_HAVE_WINDOW
    if (!windowOpener) {
      std::cerr << "sharkhunt: this build has no window support; run with --headless\n";
      return 2;
    }
    std::string err;
    eng::WindowOptions window;
    window.width = o.windowWidth;
    window.height = o.windowHeight;
    // Seconds per step: --fps 50 gives 0.02. Without it the window keeps its own default timing.
    if (o.fpsGiven) window.fixedStep = 1.0 / o.fps;
    // Linked shader programs kept for the next start, unless another run holds the directory.
    if (eng::Platform::savingAllowed())
      window.programCache = eng::Platform::persistentDataPath() + "/cache/programs";
    // This starting value is the fallback: an opener that fails without giving a reason is
    // reported as having no display. A missing font or module means a broken installation and
    // gives status 1 instead of 2.
    eng::WindowFailure failure = eng::WindowFailure::NoDisplay;
    auto b = windowOpener(window, err, &failure);
    if (!b && failure == eng::WindowFailure::NoFont) {
      std::cerr << "sharkhunt: the game's font is missing (" << err
                << "); the installation is incomplete: reinstall the game\n";
      return 1;
    }
    if (!b && failure == eng::WindowFailure::NoModule) {
      std::cerr << "sharkhunt: the window's module cannot be loaded (" << err
                << "); the installation is incomplete: reinstall the game\n";
      return 1;
    }
    if (!b) {
      std::cerr << "sharkhunt: no display available (" << err << "); run with --headless\n";
      return 2;
    }
    // The engine owns the backend from here until Engine::reset().
    eng::Engine::setBackend(std::move(b));
    windowOpenAt = sinceStart();
    // The window shows the loading screen while a level's scene is built and made ready; the
    // menu is built in less time than the screen itself takes to draw, so its first frame
    // comes first.
    if (o.scene != 0) {
      showLoadingScreenNow();
      loadingShownAt = sinceStart();
    }
#else
    std::cerr << "sharkhunt: this build has no window support; run with --headless\n";
    return 2;
#endif
  }

  // Stores, seed, scenes.
  uint64_t seed = o.seed >= 0
                      ? static_cast<uint64_t>(o.seed)
                      : static_cast<uint64_t>(std::chrono::steady_clock::now().time_since_epoch().count());
  // Seeded before the scene loads, so that random numbers drawn while it is built follow the seed
  // too. The same variable goes into a recording, which makes a run seeded from the clock
  // repeatable.
  eng::Random::seed(seed);
  eng::Settings::open(eng::Platform::persistentDataPath() + "/settings.txt");
  // Written after the store is opened, so that --set wins over a saved value.
  for (auto& [k, v] : o.settings) eng::Settings::setInt(k, v);
  if (!o.replay.empty()) {
    // Values left in the store would make the replay differ from the recorded run, so it is
    // emptied first. With a --data-dir this replaces the settings loaded from that directory too.
    eng::Settings::deleteAll();
    for (const auto& [k, v] : replay.start().settings) eng::Settings::setInt(k, v);
    eng::Input::setTouchSupported(replay.start().touchSupported);
    if (int w = 0, h = 0; replay.firstScreen(w, h)) eng::Platform::setScreenSize(w, h);
    // The engine gets a pointer to a local object, so the tap must be cleared before this function
    // returns. Replay and recorder cannot compete for it, as --replay refuses --record.
    eng::Engine::setStepTap(&replay);
  }
  Recorder recorder;
  if (!o.record.empty()) {
    RecordingStart start;
    start.seed = seed;
    start.scene = o.scene;
    // Taken from the backend rather than from --fps, so the file holds the step actually used:
    // 0.02 s is stored as 50.
    start.fps = 1.0 / eng::Engine::backend()->frameSeconds();
    start.windowWidth = o.windowWidth;
    start.windowHeight = o.windowHeight;
    start.touchSupported = eng::Input::touchSupported();
    // Read after the --set values are in, so the recording includes them.
    start.settings = eng::Settings::all();
    std::string err;
    if (!recorder.open(o.record, start, err)) {
      std::cerr << "sharkhunt: " << err << "\n";
      eng::Engine::reset();
      return 1;
    }
    eng::Engine::setStepTap(&recorder);
  }
  eng::Log::setSqlTrace(o.traceSql);
  // Has to come before loadNow, which picks a scene by its build index.
  registerGameScenes();
  eng::SceneManager::loadNow(o.scene);
  sceneBuiltAt = sinceStart();
  // The list needs the scene's start steps: the first frame runs here, then the run goes on.
  long long framesRun = 0;
  if (o.listControls) {
    eng::Engine::frame();
    // Counted so that --frames 10 with --list-controls still makes 10 frames: this one and 9 more.
    framesRun = 1;
    writeControlList(std::cout);
  }

  int code = 0;
  if (!script.empty()) {
    ScriptResult r = runScript(script);
    if (r.exitCode != 0) {
      std::cerr << "sharkhunt: " << r.message << "\n";
      // A failed script skips the frames below but not the closing steps, so its recording and
      // state snapshot are still written.
      code = r.exitCode;
    }
  }
  if (code == 0) {
    // Negative means that no limit was given. It then becomes 600 for a headless run without a
    // script and 0 after a script; a plain window run keeps it and goes on until quit.
    long long frames = o.frames;
    if (o.autoplay) {
      // The bot plays until the level ends (or --frames), then a moment more.
      ThreatBot bot;
      // Without --frames the bot gets 60 * 60 * 20 = 72000 frames, 20 minutes of play at 60 fps.
      const long long cap = frames >= 0 ? frames : 60LL * 60 * 20;
      // `after` is -1 while the level runs, then counts down from 90, and 0 ends the loop. The
      // frame that sees the end already takes it to 89, so 89 more follow, about a second and a
      // half at 60 fps.
      long long i = 0, after = -1;
      for (; i < cap && after != 0 && !eng::Engine::quitRequested(); ++i) {
        bot.tick();
        eng::Engine::frame();
        if (bot.finished() && after < 0) {
          eng::Log::info("autoplay: " + bot.outcome() + " after " + std::to_string(i) + " frames");
          after = 90;
        }
        if (after > 0) --after;
      }
      if (!bot.finished())
        eng::Log::info("autoplay: the level did not end in " + std::to_string(i) + " frames");
      // The bot's loop has used up the frame limit, so the plain loop below must add none.
      frames = 0;
    }
    // A headless run needs an end; a scripted run ends with its script (plus --frames).
    if (frames < 0 && (o.headless || !script.empty())) frames = script.empty() ? 600 : 0;
    // After a script, --frames counts extra frames, so the listing's frame is taken off just when
    // there is no script.
    if (script.empty() && frames > 0) frames = std::max(0LL, frames - framesRun);
    for (long long i = 0; (frames < 0 || i < frames) && !eng::Engine::quitRequested(); ++i) {
      eng::Engine::frame();
      if (i == 0 && framesRun == 0 && !o.headless) {
        // The wall clock too, so that a launcher can time launch to first frame from outside.
        const double wall =
            std::chrono::duration<double>(std::chrono::system_clock::now().time_since_epoch()).count();
        // Left empty when the first scene is the menu, so that the line below simply omits that
        // part.
        char loading[48] = "";
        if (loadingShownAt > 0)
          std::snprintf(loading, sizeof loading, ", loading screen shown at %.1f", loadingShownAt);
        char line[280];
        std::snprintf(
            line, sizeof line,
            "start: window open %.1f ms after the program's start%s, first scene built at %.1f, first "
            "frame shown at %.1f (wall clock %.6f s)",
            windowOpenAt, loading, sceneBuiltAt, sinceStart(), wall);
        eng::Log::info(line);
      }
    }
  }
  // Cleared while `replay` and `recorder` still exist, and before the quit below is sent.
  eng::Engine::setStepTap(nullptr);
  // The order of the tests matters: finish() runs even after a failed script, and its own failure
  // sets the status just when nothing failed earlier.
  if (!o.record.empty() && !recorder.finish() && code == 0) code = 1;
  if (eng::Engine::backend()->pacedToDisplay()) {
    const eng::StepPacer& p = eng::Engine::pacing();
    // Keeps the two divisions below from dividing by zero when no time was measured. 600 steps in
    // 10 s print as 60.0 a second.
    const double wall = std::max(p.wallSeconds(), 1e-9);
    char line[160];
    std::snprintf(line, sizeof line,
                  "window: %lld steps and %lld draws in %.2f s: %.1f steps and %.1f draws a second",
                  p.steps(), p.draws(), p.wallSeconds(), static_cast<double>(p.steps()) / wall,
                  static_cast<double>(p.draws()) / wall);
    eng::Log::info(line);
  }
  if (!o.screenshot.empty() && code == 0) {
    // Has to happen before the engine is reset, because the picture comes from the backend. Unlike
    // the state snapshot, it is skipped when the run has already failed.
    if (!eng::Engine::backend()->writeScreenshot(o.screenshot)) code = 1;
  }
  if (!o.stateJson.empty() && !writeStateSnapshot(o.stateJson) && code == 0) code = 1;
  // The end of the run is the application's quit, also when the game asked for it itself (the
  // exit panel's QUIT), unless the window or a script already sent it.
  if (!eng::Engine::applicationQuitSent()) eng::World::get().sendApplicationQuit();
  // Saved after the quit message, so that settings changed by the game's quit handlers are kept as
  // well.
  eng::Settings::save();
  eng::Engine::reset();
  eng::WebRequest::waitIdle();
  return code;
}
