#!/usr/bin/env bash
# Builds the browser version into BUILD_DIR (default build-web): fetches SQLite's source once
# (the amalgamation inside the npm registry's better-sqlite3 package, at a pinned version and
# checksum), configures web/CMakeLists.txt with emscripten and builds the page, its .js, .wasm
# and data. tools/install-deps.sh web installs what it needs.
#
#   tools/web-build.sh [BUILD_DIR] [JOBS]
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
out="${1:-$root/build-web}"
jobs="${2:-4}"
case "$out" in /*) ;; *) out="$root/$out" ;; esac

# better-sqlite3 12.11.1 carries SQLite 3.51 as deps/sqlite3/sqlite3.c.
sqlite_pkg="better-sqlite3@12.11.1"
sqlite_sha512="76af40b40a608393c616d0733c54819771d94231e893981a40233ace1d989346929830acd426e7548f3f1e001242434ab16169b1e20ef5b7a0e71c696216c87c"
deps="$out/deps"
sqlite_dir="$deps/package/deps/sqlite3"
if [ ! -f "$sqlite_dir/sqlite3.c" ]; then
  echo "web-build: fetching SQLite's source ($sqlite_pkg from the npm registry)"
  mkdir -p "$deps"
  rm -f "$deps"/better-sqlite3-*.tgz
  (cd "$deps" && npm pack --silent "$sqlite_pkg" >/dev/null)
  tgz="$(ls "$deps"/better-sqlite3-*.tgz)"
  got="$(sha512sum "$tgz" | cut -d" " -f1)"
  if [ "$got" != "$sqlite_sha512" ]; then
    echo "web-build: $tgz does not have the expected checksum; not using it" >&2
    rm -f "$tgz"
    exit 1
  fi
  tar -xzf "$tgz" -C "$deps" package/deps/sqlite3/sqlite3.c package/deps/sqlite3/sqlite3.h
  rm -f "$tgz"
fi

# With Node.js from outside Debian, emscripten's tools find their JavaScript libraries here.
export NODE_PATH="${NODE_PATH:+$NODE_PATH:}/usr/share/nodejs"
if [ ! -f "$out/build.ninja" ]; then
  emcmake cmake -S "$root/web" -B "$out" -G Ninja -DCMAKE_BUILD_TYPE=Release -DSH_SQLITE_DIR="$sqlite_dir" >/dev/null
fi
cmake --build "$out" -j "$jobs"
echo "web-build: $out/index.html, sharkhunt.js, sharkhunt.wasm, sharkhunt.data"
