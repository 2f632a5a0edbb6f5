#!/usr/bin/env bash
# Runs the headless tests of the arm64 cross build under qemu-user: the test programs through
# CMake's emulator setting, the game as the tests start it through build-arm64/run/sharkhunt
# (qemu-aarch64 -L /, see cmake/aarch64-linux-gnu.cmake). Left out: the tests that open a window (an X
# server and a GL driver under emulation), which the native build runs.
#
#   test-arm64.sh BUILD_DIR [JOBS] [CTEST_ARGS...]
set -euo pipefail
build="${1:?usage: test-arm64.sh BUILD_DIR [JOBS]}"
jobs="${2:-4}"
shift $(( $# >= 2 ? 2 : 1 ))
command -v qemu-aarch64 >/dev/null || { echo "test-arm64: qemu-aarch64 is missing (bash tools/install-deps.sh arm64)"; exit 1; }
file "$build/bin/sharkhunt" 2>/dev/null | grep -q 'ARM aarch64' ||
  echo "test-arm64: note: $build/bin/sharkhunt is not an arm64 program"
start=$(date +%s)
status=0
(cd "$build" && env -u DISPLAY -u WAYLAND_DISPLAY ctest --output-on-failure -j "$jobs" --timeout 900 \
   -E '^(Render|RenderFixture|RenderSmoke)\.|GameplayLook\.|^Packaging\.AMissingFont' "$@") || status=$?
echo "test-arm64: $(( $(date +%s) - start )) s under qemu-aarch64"
exit $status
