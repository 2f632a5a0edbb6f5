#pragma once
// Heap allocations made by the benchmark process so far (the global allocator is replaced in
// engine_bench.cpp to count them), for the allocations-per-frame counters.
#include <atomic>

extern std::atomic<long long> allocations;
