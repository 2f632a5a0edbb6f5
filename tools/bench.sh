#!/usr/bin/env bash
# Runs every benchmark of the build folder given.
set -e
build="$1"
run=()
# The rendered-frame benchmark needs a display: use a virtual one when there is none.
if [ -z "${DISPLAY:-}" ] && command -v xvfb-run >/dev/null; then
  run=(env SDL_VIDEODRIVER=x11 SDL_AUDIODRIVER=dummy xvfb-run -a -s "-screen 0 1280x720x24")
fi
"${run[@]}" "$build/bin/sharkhunt_bench" --benchmark_counters_tabular=true
