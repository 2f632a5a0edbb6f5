// Whole-program starts, timed from outside the process as a player or a harness sees them,
// each on the second start of a data directory of its own (the first start makes the caches:
// the sounds, the linked shader programs):
//   BM_HeadlessStartToOneFrame       `sharkhunt --headless --frames 1`, launch to exit;
//   BM_WindowLaunchToFirstMenuFrame  a window run's launch to its first menu frame on the
//                                    screen, by the wall-clock stamp the game logs there
//                                    (needs a display: `make bench` gives it a virtual one).
// The time of each run is the benchmark's manual time; `median_ms` is the median run.
// SHARKHUNT_BENCH_BASELINE=/path/to/another/sharkhunt runs that program too, in turn with
// this one (one, the other, one, ...: a machine that drifts moves both alike), and reports
// its median and the ratio of the medians.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

extern char** environ;

namespace {

namespace fs = std::filesystem;

// One run of `program args` with its output in `out`: the wall seconds from just before the
// launch to the exit, or to the first frame's stamp when `toFirstFrame`; negative on failure.
double timedRun(const std::string& program, const std::vector<std::string>& args, const fs::path& out,
                bool toFirstFrame) {
  std::vector<std::string> words{program};
  words.insert(words.end(), args.begin(), args.end());
  std::vector<char*> argv;
  for (std::string& w : words) argv.push_back(w.data());
  argv.push_back(nullptr);
  posix_spawn_file_actions_t files;
  posix_spawn_file_actions_init(&files);
  posix_spawn_file_actions_addopen(&files, 1, out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  posix_spawn_file_actions_adddup2(&files, 1, 2);
  const double launched =
      std::chrono::duration<double>(std::chrono::system_clock::now().time_since_epoch()).count();
  const auto start = std::chrono::steady_clock::now();
  pid_t pid = 0;
  const int spawned = posix_spawn(&pid, program.c_str(), &files, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&files);
  if (spawned != 0) return -1.0;
  int status = 0;
  if (waitpid(pid, &status, 0) != pid || !WIFEXITED(status) || WEXITSTATUS(status) != 0) return -1.0;
  const double exited = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  if (!toFirstFrame) return exited;
  std::ifstream in(out);
  const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  const std::string mark = "(wall clock ";
  const auto at = text.find(mark);
  if (at == std::string::npos) return -1.0;
  return std::strtod(text.c_str() + at + mark.size(), nullptr) - launched;
}

double median(std::vector<double> v) {
  if (v.empty()) return 0.0;
  std::sort(v.begin(), v.end());
  const std::size_t n = v.size();
  return n % 2 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2.0;
}

// The program beside this benchmark (bin/), and the one to compare it with, if any.
std::string thisProgram() {
  std::error_code ec;
  return (fs::read_symlink("/proc/self/exe", ec).parent_path() / "sharkhunt").string();
}

void timeStarts(benchmark::State& state, const std::vector<std::string>& options, bool toFirstFrame) {
  const fs::path dir = fs::temp_directory_path() / ("sharkhunt_start_bench_" + std::to_string(::getpid()));
  fs::remove_all(dir);
  struct Program {
    std::string path;
    fs::path data;
    std::vector<double> runs;
  };
  std::vector<Program> programs{{thisProgram(), dir / "data", {}}};
  if (const char* other = std::getenv("SHARKHUNT_BENCH_BASELINE"); other && *other)
    programs.push_back({other, dir / "baseline-data", {}});
  const auto argsOf = [&](const Program& p) {
    std::vector<std::string> args = options;
    args.insert(args.end(), {"--data-dir", p.data.string()});
    return args;
  };
  for (Program& p : programs) {
    fs::create_directories(p.data);
    if (timedRun(p.path, argsOf(p), dir / "out.txt", toFirstFrame) < 0) {  // the first start
      state.SkipWithError((p.path + " failed; its output is in " + (dir / "out.txt").string()).c_str());
      return;
    }
  }
  for (auto _ : state) {
    for (Program& p : programs) {
      const double seconds = timedRun(p.path, argsOf(p), dir / "out.txt", toFirstFrame);
      if (seconds < 0) {
        state.SkipWithError((p.path + " failed; its output is in " + (dir / "out.txt").string()).c_str());
        return;
      }
      p.runs.push_back(seconds);
    }
    state.SetIterationTime(programs[0].runs.back());
  }
  state.counters["median_ms"] = median(programs[0].runs) * 1000.0;
  if (programs.size() > 1) {
    state.counters["baseline_median_ms"] = median(programs[1].runs) * 1000.0;
    state.counters["ratio"] = median(programs[0].runs) / std::max(median(programs[1].runs), 1e-9);
  }
  fs::remove_all(dir);
}

void BM_HeadlessStartToOneFrame(benchmark::State& state) {
  timeStarts(state, {"--headless", "--frames", "1", "--log-level", "error"}, false);
}
BENCHMARK(BM_HeadlessStartToOneFrame)->UseManualTime()->Iterations(31)->Unit(benchmark::kMillisecond);

void BM_WindowLaunchToFirstMenuFrame(benchmark::State& state) {
  if (!std::getenv("DISPLAY") && !std::getenv("WAYLAND_DISPLAY")) {
    state.SkipWithError("no display");
    return;
  }
  timeStarts(state, {"--frames", "1", "--log-level", "info"}, true);
}
BENCHMARK(BM_WindowLaunchToFirstMenuFrame)->UseManualTime()->Iterations(21)->Unit(benchmark::kMillisecond);

}  // namespace
