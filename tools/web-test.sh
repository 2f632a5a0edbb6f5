#!/usr/bin/env bash
# Plays the browser version in headless chromium (web/test.mjs): installs the driver's npm
# packages from web/package-lock.json when they are missing or stale, then runs it.
#
#   tools/web-test.sh [BUILD_DIR]
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
out="${1:-$root/build-web}"
case "$out" in /*) ;; *) out="$root/$out" ;; esac
if [ ! -f "$out/index.html" ] || [ ! -f "$out/sharkhunt.wasm" ]; then
  echo "web-test: no browser build in $out; run make web first" >&2
  exit 1
fi
web="$root/web"
if [ ! -f "$web/node_modules/.package-lock.json" ] || [ "$web/package-lock.json" -nt "$web/node_modules/.package-lock.json" ]; then
  echo "web-test: installing the driver (npm ci)"
  (cd "$web" && npm ci --no-audit --no-fund --silent)
fi
node "$web/test.mjs" "$out"
