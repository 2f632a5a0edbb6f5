/*
 * Keeps a run's input as a text file and plays it back at the same steps. The recorder writes a
 * header of start values, then before each step the input that differs from what a replay would
 * assume, each line led by the step number; finish() closes the file with an end line. The replay
 * reads and checks the whole file in load(), then walks the parsed lines forward once, handing the
 * engine the input of each step. Both sides count by eng::Time::frameCount() and share the name
 * tables below, so a change to what one writes needs the same change in what the other reads.
 */
#include "app/Recording.h"

#include <charconv>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <sstream>

#include "app/Script.h"
#include "engine/log.h"
#include "engine/platform.h"
#include "engine/settings.h"
#include "engine/time.h"

namespace {

// Compared whole with the first line of a file, so changing this text makes every earlier
// recording unreadable.
constexpr const char* magic = "sharkhunt-recording 1";
// A recording is a few hundred kilobytes a minute of play; a bigger file is no recording.
constexpr std::uintmax_t maxRecordingBytes = 256u << 20;
// Also small enough (30720) for a side to pass through the float fields of a Line without loss.
constexpr int maxScreenSide = 4 * 7680;

// Used for writing and for matching on load, so the spelling in the file has one source.
const char* appEventName(eng::AppEvent e) {
  switch (e) {
    case eng::AppEvent::Pause:
      return "pause";
    case eng::AppEvent::Resume:
      return "resume";
    case eng::AppEvent::FocusLost:
      return "focus-lost";
    case eng::AppEvent::FocusGained:
      return "focus-gained";
    case eng::AppEvent::Quit:
      break;
  }
  return "quit";
}

// Indexed by the numeric value of eng::TouchPhase when writing, and the index is cast back on
// load: order and count must follow that enum.
const char* const phaseNames[] = {"began", "moved", "stationary", "ended", "canceled"};

// Floats as nine significant digits: read back, they are the same float.
std::string num(float v) {
  char b[32];
  std::snprintf(b, sizeof b, "%.9g", static_cast<double>(v));
  return b;
}

// The whole word must be a number within lo..hi: "12x" fails because parsing stops before its end,
// and so does an empty word. `out` may already hold the parsed value when the range check fails.
bool readWhole(const std::string& s, long long& out, long long lo, long long hi) {
  auto [p, ec] = std::from_chars(s.data(), s.data() + s.size(), out, 10);
  return !s.empty() && ec == std::errc() && p == s.data() + s.size() && out >= lo && out <= hi;
}

// The bound is checked on the double, before narrowing to float; infinities and NaN are refused,
// and `out` is written only on success.
bool readFloat(const std::string& s, float& out, double bound) {
  if (s.empty()) return false;
  char* end = nullptr;
  const double d = std::strtod(s.c_str(), &end);
  if (end != s.c_str() + s.size() || !std::isfinite(d) || std::abs(d) > bound) return false;
  out = static_cast<float>(d);
  return true;
}

}  // namespace

// --- recording ------------------------------------------------------------------------------

bool Recorder::open(const std::string& file, const RecordingStart& start, std::string& error) {
  out_.open(file, std::ios::binary | std::ios::trunc);
  if (!out_) {
    error = "cannot write the recording " + file;
    return false;
  }
  file_ = file;
  out_ << magic << "\n";
  out_ << "seed " << start.seed << "\n";
  out_ << "scene " << start.scene << "\n";
  char fps[32];
  // Seventeen significant digits bring a double back unchanged.
  std::snprintf(fps, sizeof fps, "%.17g", start.fps);
  out_ << "fps " << fps << "\n";
  out_ << "window " << start.windowWidth << "x" << start.windowHeight << "\n";
  out_ << "touch-supported " << (start.touchSupported ? 1 : 0) << "\n";
  for (const auto& [k, v] : start.settings) out_ << "setting " << k << " " << v << "\n";
  // The header has stated this value, so beforeStep() writes a line only once it differs.
  touchSupported_ = start.touchSupported;
  return static_cast<bool>(out_);
}

// Two sorts of input are written differently. Screen size, touch support and pointer are states: a
// line appears only when they change, and the replay holds the last value. Axes, back, keys and
// scroll belong to one step: a line appears when they are not zero, and the replay clears them
// before each step.
void Recorder::beforeStep() {
  const uint64_t step = eng::Time::frameCount();
  const std::string at = std::to_string(step) + " ";
  if (eng::Platform::screenWidth() != screenW_ || eng::Platform::screenHeight() != screenH_) {
    screenW_ = eng::Platform::screenWidth();
    screenH_ = eng::Platform::screenHeight();
    out_ << at << "screen " << screenW_ << " " << screenH_ << "\n";
  }
  eng::Input::readPending(pending_);
  if (pending_.touchSupported != touchSupported_) {
    touchSupported_ = pending_.touchSupported;
    out_ << at << "touch-supported " << (touchSupported_ ? 1 : 0) << "\n";
  }
  for (const auto& e : pending_.events)
    out_ << at << "touch " << phaseNames[static_cast<int>(e.phase)] << " " << e.id << " " << num(e.pos.x)
         << " " << num(e.pos.y) << "\n";
  if (pending_.pointer != pointer_) {
    pointer_ = pending_.pointer;
    out_ << at << "pointer " << num(pointer_.x) << " " << num(pointer_.y) << "\n";
  }
  if (pending_.axes != glm::vec2(0.f))
    out_ << at << "axes " << num(pending_.axes.x) << " " << num(pending_.axes.y) << "\n";
  if (pending_.back) out_ << at << "back\n";
  if (pending_.keys != 0) out_ << at << "keys " << pending_.keys << "\n";
  if (pending_.scroll != 0.f) out_ << at << "scroll " << num(pending_.scroll) << "\n";
}

bool Recorder::applicationEvent(eng::AppEvent e) {
  out_ << eng::Time::frameCount() << " app " << appEventName(e) << "\n";
  return true;
}

bool Recorder::finish() {
  if (!out_.is_open()) return false;
  out_ << "end " << eng::Time::frameCount() << "\n";
  // Flushed before the check, so that a write error still sitting in the buffer shows up in `ok`.
  out_.flush();
  const bool ok = static_cast<bool>(out_);
  out_.close();
  if (!ok)
    eng::Log::error("record: writing " + file_ + " failed");
  else
    eng::Log::info("record: wrote " + std::to_string(eng::Time::frameCount()) + " steps to " + file_);
  return ok;
}

// --- replay ---------------------------------------------------------------------------------

bool Replay::load(const std::string& file, std::string& error) {
  // Fills the members without clearing them first, so a Replay takes one load; after a failure it
  // may hold part of the file. The error_code overloads report file system trouble here instead of
  // throwing.
  std::error_code ec;
  if (!std::filesystem::is_regular_file(file, ec)) {
    error = "no recording file " + file;
    return false;
  }
  if (std::filesystem::file_size(file, ec) > maxRecordingBytes || ec) {
    error = file + " is larger than a recording can be";
    return false;
  }
  std::ifstream in(file, std::ios::binary);
  std::string text;
  long long number = 0, lastStep = -1;
  bool header = true, gotSeed = false;
  const auto bad = [&](const std::string& why) {
    error = file + " line " + std::to_string(number) + ": " + why;
    return false;
  };
  while (std::getline(in, text)) {
    ++number;
    // The file is opened in binary, so a carriage return before the line feed is still there.
    if (!text.empty() && text.back() == '\r') text.pop_back();
    std::istringstream words(text);
    std::vector<std::string> w;
    for (std::string word; words >> word;) w.push_back(word);
    if (number == 1) {
      if (text != magic) return bad("not a sharkhunt recording (no '" + std::string(magic) + "' line)");
      continue;
    }
    // Tested before the end check, so blank lines and # lines may follow the end line too.
    if (w.empty() || w[0][0] == '#') continue;
    if (ended_) return bad("lines after the end line");
    long long v = 0;
    if (w[0] == "end") {
      // The end number must exceed the last step: after a line for step 99, 100 is the least it
      // takes.
      if (w.size() != 2 || !readWhole(w[1], v, 0, maxScriptFrames) || v <= lastStep)
        return bad("end takes the number of steps, after the last step's lines");
      steps_ = v;
      ended_ = true;
      continue;
    }
    // A leading number marks a step line and leaves the step in `v`; header lines begin with a
    // word.
    const bool stepLine = readWhole(w[0], v, 0, maxScriptFrames);
    if (header && !stepLine) {
      if (w[0] == "seed" && w.size() == 2 && readWhole(w[1], v, 0, INT64_MAX)) {
        start_.seed = static_cast<uint64_t>(v);
        gotSeed = true;
      } else if (w[0] == "scene" && w.size() == 2 && readWhole(w[1], v, 0, 9)) {
        start_.scene = static_cast<int>(v);
      } else if (w[0] == "fps" && w.size() == 2) {
        char* end = nullptr;
        const double f = std::strtod(w[1].c_str(), &end);
        // Written as a negated range so that NaN, which strtod accepts, fails as well.
        if (end != w[1].c_str() + w[1].size() || !(f >= 1 && f <= 1000)) return bad("fps takes 1 to 1000");
        start_.fps = f;
      } else if (w[0] == "window" && w.size() == 2) {
        // "1280x720" splits at index 4 into 1280 and 720; a missing half is an empty word, which
        // readWhole refuses.
        const auto x = w[1].find('x');
        long long ww = 0, hh = 0;
        if (x == std::string::npos || !readWhole(w[1].substr(0, x), ww, 1, maxScreenSide) ||
            !readWhole(w[1].substr(x + 1), hh, 1, maxScreenSide))
          return bad("window takes WxH");
        start_.windowWidth = static_cast<int>(ww);
        start_.windowHeight = static_cast<int>(hh);
      } else if (w[0] == "touch-supported" && w.size() == 2 && readWhole(w[1], v, 0, 1)) {
        start_.touchSupported = v == 1;
      } else if (w[0] == "setting" && w.size() == 3 && eng::Settings::validKey(w[1]) &&
                 readWhole(w[2], v, INT32_MIN, INT32_MAX)) {
        start_.settings[w[1]] = static_cast<int>(v);
      } else {
        return bad("cannot read '" + text + "'");
      }
      continue;
    }
    if (!stepLine || w.size() < 2) return bad("cannot read '" + text + "'");
    // Equal steps are fine, as one step may have several lines. beforeStep() relies on this order.
    if (v < lastStep) return bad("steps out of order");
    // From here on header words are refused.
    header = false;
    lastStep = v;
    Line l{v, Line::Back};
    const std::string& k = w[1];
    // Arguments after the step and the verb: "12 touch began 0 100 200" has six words, so n is 4.
    const std::size_t n = w.size() - 2;
    long long a = 0, b = 0;
    if (k == "screen" && n == 2 && readWhole(w[2], a, 1, maxScreenSide) &&
        readWhole(w[3], b, 1, maxScreenSide)) {
      l.kind = Line::Screen;
      l.x = static_cast<float>(a);
      l.y = static_cast<float>(b);
    } else if (k == "app" && n == 1) {
      l.kind = Line::App;
      bool known = false;
      for (eng::AppEvent e : {eng::AppEvent::Pause, eng::AppEvent::Resume, eng::AppEvent::FocusLost,
                              eng::AppEvent::FocusGained, eng::AppEvent::Quit})
        if (w[2] == appEventName(e)) l.app = e, known = true;
      if (!known) return bad("unknown application event '" + w[2] + "'");
    } else if (k == "touch" && n == 4) {
      l.kind = Line::Touch;
      int phase = -1;
      for (int i = 0; i < 5; ++i)
        if (w[2] == phaseNames[i]) phase = i;
      if (phase < 0 || !readWhole(w[3], a, 0, maxTouchId) ||
          !readFloat(w[4], l.touch.pos.x, maxTouchCoordinate) ||
          !readFloat(w[5], l.touch.pos.y, maxTouchCoordinate))
        return bad("touch takes a phase, an id and a position");
      l.touch.phase = static_cast<eng::TouchPhase>(phase);
      l.touch.id = static_cast<int>(a);
    } else if ((k == "pointer" || k == "axes") && n == 2 && readFloat(w[2], l.x, maxTouchCoordinate) &&
               readFloat(w[3], l.y, maxTouchCoordinate)) {
      l.kind = k == "pointer" ? Line::Pointer : Line::Axes;
    } else if (k == "back" && n == 0) {
      l.kind = Line::Back;
    } else if (k == "keys" && n == 1 && readWhole(w[2], a, 1, 0xffff)) {
      // Zero is out of range, matching the recorder, which writes no line for it.
      l.kind = Line::Keys;
      l.keys = static_cast<unsigned>(a);
    } else if (k == "scroll" && n == 1 && readFloat(w[2], l.x, maxTouchCoordinate)) {
      l.kind = Line::Scroll;
    } else if (k == "touch-supported" && n == 1 && readWhole(w[2], a, 0, 1)) {
      l.kind = Line::TouchSupported;
      // The flag travels in the keys field as 0 or 1.
      l.keys = static_cast<unsigned>(a);
    } else {
      return bad("cannot read '" + text + "'");
    }
    lines_.push_back(l);
  }
  if (number == 0) return bad("empty file");
  if (!gotSeed) return bad("no seed line");
  // With a last line at step 41 this gives 42 steps; with no step lines, -1 + 1 gives none.
  if (!ended_) {
    // A run that died mid-way: what it recorded still plays.
    steps_ = lastStep + 1;
    eng::Log::warn("replay: " + file + " has no end line (the recorded run did not finish); replaying its " +
                   std::to_string(steps_) + " steps");
  }
  // Holds until a touch-supported step line changes it.
  pending_.touchSupported = start_.touchSupported;
  return true;
}

// Finds the size recorded for step 0 without moving next_, so beforeStep() still applies that
// line. On false, w and h are left as they were.
bool Replay::firstScreen(int& w, int& h) const {
  for (const Line& l : lines_) {
    if (l.step > 0) break;
    if (l.kind == Line::Screen) {
      w = static_cast<int>(l.x);
      h = static_cast<int>(l.y);
      return true;
    }
  }
  return false;
}

void Replay::beforeStep() {
  const long long step = static_cast<long long>(eng::Time::frameCount());
  // Only what belongs to a single step is cleared; pointer and touchSupported stay, since the file
  // mentions them only on change.
  pending_.events.clear();
  pending_.axes = glm::vec2(0.f);
  pending_.back = false;
  pending_.keys = 0;
  pending_.scroll = 0.f;
  // next_ only moves forward, so each line is used at most once, and lines of the same step apply
  // in file order.
  for (; next_ < lines_.size() && lines_[next_].step <= step; ++next_) {
    const Line& l = lines_[next_];
    if (l.step < step) continue;  // a step this run never took (cannot happen in order)
    switch (l.kind) {
      case Line::Screen:
        eng::Platform::setScreenSize(static_cast<int>(l.x), static_cast<int>(l.y));
        break;
      case Line::App:
        // While this is set applicationEvent() lets every event through; left set, it would admit
        // the window's own events too.
        delivering_ = true;
        switch (l.app) {
          case eng::AppEvent::Pause:
          case eng::AppEvent::Resume:
            eng::Engine::applicationPause(l.app == eng::AppEvent::Pause);
            break;
          case eng::AppEvent::FocusLost:
          case eng::AppEvent::FocusGained:
            eng::Engine::applicationFocus(l.app == eng::AppEvent::FocusGained);
            break;
          case eng::AppEvent::Quit:
            eng::Engine::applicationQuit();
            break;
        }
        delivering_ = false;
        break;
      case Line::Touch:
        pending_.events.push_back(l.touch);
        break;
      case Line::Pointer:
        pending_.pointer = glm::vec2(l.x, l.y);
        break;
      case Line::Axes:
        pending_.axes = glm::vec2(l.x, l.y);
        break;
      case Line::Back:
        pending_.back = true;
        break;
      case Line::Keys:
        pending_.keys = l.keys;
        break;
      case Line::Scroll:
        pending_.scroll = l.x;
        break;
      case Line::TouchSupported:
        pending_.touchSupported = l.keys != 0;
        break;
    }
  }
  // Runs on steps without lines as well, so those pass on no events and zeroed axes, keys and
  // scroll.
  eng::Input::replacePending(pending_);
}

bool Replay::applicationEvent(eng::AppEvent e) {
  // The window's own events do not reach the game during a replay; closing it still ends it.
  return delivering_ || e == eng::AppEvent::Quit;
}

// Gives back the first word when it is one of the verbs the step lines have no form for, else an
// empty string. Only the first word counts, and it must match exactly.
std::string unrecordableScriptVerb(const std::vector<std::string>& words) {
  if (words.empty()) return {};
  for (const char* v : {"call", "set", "setting", "tap-random"})
    if (words[0] == v) return v;
  return {};
}
