#!/usr/bin/env bash
# Runs every benchmark of the build folder given.
set -e
build="$1"
"$build/bin/sharkhunt_bench" --benchmark_counters_tabular=true
