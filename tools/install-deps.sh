#!/usr/bin/env bash
# Installs the Debian packages the game builds and tests with; does nothing when all are
# present. Prints one line per step; apt's own output goes to a log file (the first
# argument, default build/install-deps.log), whose path is printed when a step fails.
set -euo pipefail
pkgs=(libsqlite3-dev libsdl2-dev libgles-dev libegl-dev libglm-dev nlohmann-json3-dev
      libcurl4-openssl-dev libzip-dev libstb-dev fonts-dejavu-core libcli11-dev
      libgtest-dev libgmock-dev libbenchmark-dev libcpp-httplib-dev xvfb xauth
      cmake ninja-build g++ pkg-config libgl1-mesa-dri libegl-mesa0 libglx-mesa0 sqlite3 clang-format
      clang libclang-rt-14-dev)  # clang and its libFuzzer runtime: make fuzz
missing=()
for p in "${pkgs[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
done
[ ${#missing[@]} -eq 0 ] && exit 0

log="${1:-$(cd "$(dirname "$0")/.." && pwd)/build/install-deps.log}"
mkdir -p "$(dirname "$log")"
: >"$log"
if [ "$(id -u)" -eq 0 ]; then sudo=(); else sudo=(sudo); fi
export DEBIAN_FRONTEND=noninteractive

# step TEXT COMMAND...: one line for the step, the command's output into the log.
step() {
  local text="$1"
  shift
  echo "install-deps: $text"
  echo "### $text: $*" >>"$log"
  if ! "$@" >>"$log" 2>&1; then
    echo "install-deps: $text failed; the details are in $log" >&2
    exit 1
  fi
}

step "updating the package lists" "${sudo[@]}" apt-get update -q
step "installing ${#missing[@]} package(s): ${missing[*]}" \
  "${sudo[@]}" apt-get install -y -q --no-install-recommends "${missing[@]}"
echo "install-deps: done (log: $log)"
