// A small stand-in for libFuzzer's driver, so that every build runs the fuzz targets: each
// input file named on the command line (or each file in a named directory) is run, then
// random mutations of them for -seconds=N (default 2), from -seed=N (default 1), each at most
// -max_len=N bytes (default 4096, as libFuzzer's option of that name). A crash or
// a failed check ends the process, which is the test's failure. `make fuzz` links the same
// targets with libFuzzer instead.
#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>
#include <string>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size);

namespace {

std::string readFile(const std::filesystem::path& p) {
  std::ifstream in(p, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

void runOne(const std::string& input) {
  LLVMFuzzerTestOneInput(reinterpret_cast<const uint8_t*>(input.data()), input.size());
}

// One random change: flip, insert, erase, repeat a slice, or splice in another input.
std::string mutate(std::string s, const std::vector<std::string>& inputs, std::size_t maxLen,
                   std::mt19937& rng) {
  auto pick = [&](std::size_t n) {
    return n ? std::uniform_int_distribution<std::size_t>(0, n - 1)(rng) : 0;
  };
  const char interesting[] = {'\0', '\n', '\t', ' ', '"', '#', '=', '-', '.', '9', '\xff', '\x80'};
  switch (pick(6)) {
    case 0:
      if (!s.empty()) s[pick(s.size())] ^= static_cast<char>(1u << pick(8));
      break;
    case 1:
      s.insert(s.begin() + static_cast<long>(pick(s.size() + 1)), interesting[pick(sizeof interesting)]);
      break;
    case 2:
      if (!s.empty()) s.erase(pick(s.size()), 1 + pick(8));
      break;
    case 3:
      if (!s.empty()) {
        const std::size_t at = pick(s.size());
        s.insert(at, s.substr(at, 1 + pick(16)));
      }
      break;
    case 4: {
      const std::string& other = inputs[pick(inputs.size())];
      if (!other.empty()) s.insert(pick(s.size() + 1), other.substr(pick(other.size())));
      break;
    }
    default:
      if (!s.empty()) s[pick(s.size())] = static_cast<char>(pick(256));
  }
  if (s.size() > maxLen) s.resize(maxLen);
  return s;
}

}  // namespace

int main(int argc, char** argv) {
  double seconds = 2;
  unsigned seed = 1;
  std::size_t maxLen = 4096;
  std::vector<std::string> inputs;
  for (int i = 1; i < argc; ++i) {
    const std::string a = argv[i];
    if (a.rfind("-seconds=", 0) == 0) {
      seconds = std::atof(a.c_str() + 9);
    } else if (a.rfind("-seed=", 0) == 0) {
      seed = static_cast<unsigned>(std::strtoul(a.c_str() + 6, nullptr, 10));
    } else if (a.rfind("-max_len=", 0) == 0) {
      maxLen = std::max<std::size_t>(1, std::strtoul(a.c_str() + 9, nullptr, 10));
    } else if (std::filesystem::is_directory(a)) {
      for (const auto& e : std::filesystem::directory_iterator(a))
        if (e.is_regular_file()) inputs.push_back(readFile(e.path()));
    } else {
      inputs.push_back(readFile(a));
    }
  }
  if (inputs.empty()) inputs.emplace_back();
  for (const std::string& in : inputs) runOne(in);
  std::mt19937 rng(seed);
  const auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
  long runs = static_cast<long>(inputs.size());
  while (std::chrono::steady_clock::now() < end) {
    std::string s = inputs[std::uniform_int_distribution<std::size_t>(0, inputs.size() - 1)(rng)];
    for (int n = 1 + static_cast<int>(rng() % 4); n > 0; --n) s = mutate(std::move(s), inputs, maxLen, rng);
    runOne(s);
    ++runs;
  }
  std::printf("%s: %ld inputs (%zu seeds), no failure\n", argv[0], runs, inputs.size());
  return 0;
}
