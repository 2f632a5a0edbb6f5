#!/usr/bin/env bash
# Installs the Debian packages of one or more sets and does nothing when all are present.
#
#   tools/install-deps.sh [--log FILE] SET...   install the sets (default: test)
#   tools/install-deps.sh --list SET...         print the packages of the sets, one a line
#   tools/install-deps.sh --help                the sets and what each is for
#
# Prints one line per step; apt's own output goes to the log (default build/install-deps.log),
# whose path is printed when a step fails. Runs apt through sudo when not root.
#
# A set is a name, what it is for, the sets it builds on and its own packages (define_set).
# A set that needs the package system prepared first (another architecture, say) defines a
# function prepare_<name>, run once before the package lists are updated. Its packages may
# carry an architecture (libsdl2-dev:arm64).
set -euo pipefail

declare -A SET_ABOUT=() SET_BASE=() SET_PKGS=()
SET_ORDER=()
# define_set NAME "WHAT IT IS FOR" "BASE SETS" PACKAGE...
define_set() {
  local name="$1" about="$2" base="$3"
  shift 3
  SET_ORDER+=("$name")
  SET_ABOUT[$name]="$about"
  SET_BASE[$name]="$base"
  SET_PKGS[$name]="$*"
}

# --- the sets -------------------------------------------------------------------------------
# make play: what the build of the game and a window run need, no more (no clang, no LLVM).
define_set play "build and run the game (make play)" "" \
  cmake ninja-build g++ pkg-config \
  libsqlite3-dev libsdl2-dev libgles-dev libegl-dev libglm-dev nlohmann-json3-dev \
  libcurl4-openssl-dev libzip-dev libstb-dev libcli11-dev fonts-dejavu-core \
  libgl1-mesa-dri libegl-mesa0 libglx-mesa0
# make test: the tests, benchmarks, the render tests' display and the format check.
define_set test "build and run the tests (make test)" "play" \
  libgtest-dev libgmock-dev libbenchmark-dev libcpp-httplib-dev xvfb xauth sqlite3 clang-format
# make package-check: the checkers of the menu entry, the metainfo and the Debian package.
define_set package "build and check the Debian package (make package-check)" "play" \
  desktop-file-utils appstream lintian
# make fuzz: clang and its libFuzzer runtime.
define_set fuzz "build the libFuzzer targets (make fuzz)" "play" \
  clang libclang-rt-14-dev

# make web: emscripten (its own clang, WebGL 2, OpenAL; no ports), the host's compiler for the
# database tool, the header-only libraries and the font, and npm for SQLite's source.
define_set web "build the browser version (make web)" "" \
  emscripten cmake ninja-build g++ libsqlite3-dev libglm-dev nlohmann-json3-dev libstb-dev \
  libcli11-dev fonts-dejavu-core npm
# make web-test: the browser that plays it, headless.
define_set web-test "test the browser version in headless chromium (make web-test)" "web" \
  chromium
# make arm64, make test-arm64: Debian's cross compiler, the arm64 builds of the libraries (the
# architecture added to dpkg first), and qemu-user to run the arm64 tests on this machine.
define_set arm64 "cross-build for 64-bit ARM and test it under qemu (make arm64, make test-arm64)" "play" \
  gcc-aarch64-linux-gnu g++-aarch64-linux-gnu qemu-user \
  libc6-dev:arm64 libstdc++-12-dev:arm64 libsqlite3-dev:arm64 libsdl2-dev:arm64 libgles-dev:arm64 \
  libegl-dev:arm64 libcurl4-openssl-dev:arm64 libzip-dev:arm64 libgtest-dev:arm64 libgmock-dev:arm64 \
  libcpp-httplib-dev:arm64
prepare_arm64() {
  if ! dpkg --print-foreign-architectures | grep -qx arm64; then
    step "adding the arm64 architecture to dpkg" "${sudo[@]}" dpkg --add-architecture arm64
  fi
}

# --- the command line -----------------------------------------------------------------------
usage() {
  echo "usage: tools/install-deps.sh [--log FILE] [--list] SET..."
  echo "sets:"
  local s
  for s in "${SET_ORDER[@]}"; do
    printf '  %-8s %s%s\n' "$s" "${SET_ABOUT[$s]}" "${SET_BASE[$s]:+ (with ${SET_BASE[$s]})}"
  done
}

root="$(cd "$(dirname "$0")/.." && pwd)"
log="$root/build/install-deps.log"
list=0
sets=()
while [ $# -gt 0 ]; do
  case "$1" in
    --log) log="$2"; shift 2 ;;
    --list) list=1; shift ;;
    -h|--help) usage; exit 0 ;;
    */*) log="$1"; shift ;;  # a path alone is the log (the older call)
    *)
      if [ -z "${SET_ABOUT[$1]+x}" ]; then
        echo "install-deps: no set '$1'" >&2
        usage >&2
        exit 2
      fi
      sets+=("$1"); shift ;;
  esac
done
[ ${#sets[@]} -gt 0 ] || sets=(test)

# The sets with the sets they build on, each once, bases first.
declare -A seen=()
wanted=()
add_set() {
  local s="$1" b
  [ -n "${seen[$s]+x}" ] && return 0
  seen[$s]=1
  for b in ${SET_BASE[$s]}; do add_set "$b"; done
  wanted+=("$s")
}
for s in "${sets[@]}"; do add_set "$s"; done

pkgs=()
for s in "${wanted[@]}"; do
  for p in ${SET_PKGS[$s]}; do pkgs+=("$p"); done
done
if [ $list -eq 1 ]; then
  printf '%s\n' "${pkgs[@]}" | awk '!seen[$0]++'
  exit 0
fi

installed() {
  dpkg-query -W -f='${Status}' "$1" 2>/dev/null | grep -q 'install ok installed' && return 0
  # npm also comes with Node.js's own packages, which conflict with Debian's npm.
  [ "$1" = npm ] && command -v npm >/dev/null
}
missing=()
declare -A missing_set=()
for s in "${wanted[@]}"; do
  for p in ${SET_PKGS[$s]}; do
    if ! installed "$p" && [ -z "${missing_set[$p]+x}" ]; then
      missing+=("$p")
      missing_set[$p]="$s"
    fi
  done
done
[ ${#missing[@]} -eq 0 ] && exit 0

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

for s in "${wanted[@]}"; do
  if declare -F "prepare_$s" >/dev/null; then "prepare_$s"; fi
done
step "updating the package lists" "${sudo[@]}" apt-get update -q
for s in "${wanted[@]}"; do
  these=()
  for p in "${missing[@]}"; do [ "${missing_set[$p]}" = "$s" ] && these+=("$p"); done
  [ ${#these[@]} -eq 0 ] && continue
  step "the $s set (${SET_ABOUT[$s]}): installing ${#these[@]} package(s): ${these[*]}" \
    "${sudo[@]}" apt-get install -y -q --no-install-recommends "${these[@]}"
done
echo "install-deps: done (log: $log)"
