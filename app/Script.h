#pragma once
// The headless script: one command a line, '#' starts a comment.
//   frames N | wait SECONDS | tap PATH | tap-if PATH [when NAME...] | tap-random | touch down|move|up ID X Y
//   drag-to NAME [by DX DY] [NAME [by DX DY]]... [lead SECONDS] (a drag from the middle to what is drawn)
//   key back|escape|tab|space|f11 | wheel STEPS
//   app pause|resume|focus-lost|focus-gained|quit
//   call Component.operation [ARG...] | set Component.field VALUE | setting KEY VALUE
//   expect Component.field OP VALUE | expect setting KEY OP VALUE | expect scene OP INDEX
//   expect query "SELECT ..." OP VALUE | state FILE | controls
//   repeat N ... end (the lines between, N times over)
#include <cstddef>
#include <span>
#include <string>
#include <vector>

struct ScriptLine {
  int number = 0;
  std::vector<std::string> words;
};

struct ScriptResult {
  int exitCode = 0;  // 0 done, 1 run-time failure, 2 bad script, 3 an expectation failed
  std::string message;
};

// One script command: its name, how many words may follow it, the usage line printed when
// they do not fit, and the handler, which sees only lines of a fitting length.
struct ScriptCommand {
  const char* name;
  std::size_t minArgs;
  std::size_t maxArgs;
  const char* usage;
  ScriptResult (*run)(const ScriptLine& line);
  // Checks the arguments when the script is parsed (it may put a more precise line into
  // `usage`); null when any words fit.
  bool (*valid)(const std::vector<std::string>& words, std::string& usage);
};

// Bounds of the numbers a script may give: frames of one `frames`, seconds of one `wait`, a
// touch's id and its coordinates in canvas pixels.
constexpr long long maxScriptFrames = 100'000'000;
constexpr double maxScriptWait = 1'000'000;
constexpr long long maxTouchId = 1000;
constexpr double maxTouchCoordinate = 1'000'000;
// A `repeat` runs its block at most this many times, and a script written out with its
// repeats has at most this many lines.
constexpr long long maxScriptRepeat = 1'000'000;
constexpr std::size_t maxScriptLines = 1'000'000;
// An `expect query` that has not answered in this many seconds is stopped and fails.
constexpr double maxQuerySeconds = 5;
// A drag-to: its finger moves this many times, a frame apart; with a lead the thing is
// watched this many frames first; a lead is at most this many seconds.
constexpr int dragMoves = 12;
constexpr int dragLeadWatchFrames = 6;
constexpr double maxDragLead = 10;

// Every command, in the order the usage lists them; null when no command has that name.
std::span<const ScriptCommand> scriptCommands();
const ScriptCommand* findScriptCommand(const std::string& name);

// Splits a script into lines of words (double quotes group words) and checks every line's
// command and arguments. False with a message on the first malformed line: a script with a
// bad line never starts.
bool parseScript(const std::string& text, std::vector<ScriptLine>& out, std::string& error);

// Runs parsed lines against the live engine. Stops at the first failure.
ScriptResult runScript(const std::vector<ScriptLine>& lines);

// Compares two texts with OP as numbers when both read as numbers, as booleans for
// true/false, otherwise as text. False with an error when OP is not one of == != < <= > >=.
bool compareValues(const std::string& left, const std::string& op, const std::string& right, bool& result,
                   std::string& error);

// Reads a field or runs an operation of the live instance of a component class.
bool readField(const std::string& classDotField, std::string& out, std::string& error);
bool writeField(const std::string& classDotField, const std::string& value, std::string& error);
bool callOperation(const std::string& classDotOp, const std::vector<std::string>& args, std::string& error);

// First column of the first row of a read-only query on the game database.
bool queryGameDatabase(const std::string& sql, std::string& out, std::string& error);
