#!/usr/bin/env bash
# The window build needs SDL2 and OpenGL ES: a configure that cannot find them (here: a
# pkg-config that sees no package at all) stops with a message that names them and the way
# out; the same configure with -DHEADLESS_ONLY=ON goes through.
#
#   check-configure.sh SOURCE_DIR SCRATCH_DIR
set -u
src="$1"
work="$2"
rm -rf "$work"
mkdir -p "$work/nopc"
export PKG_CONFIG_LIBDIR="$work/nopc" PKG_CONFIG_PATH=""
if cmake -S "$src" -B "$work/window" -G Ninja -DBUILD_TESTING=OFF >"$work/window.log" 2>&1; then
  echo "configure: a window build without SDL2 and GLES was configured"; exit 1
fi
for text in "SDL2 (Debian: libsdl2-dev)" "OpenGL ES and EGL" "-DHEADLESS_ONLY=ON"; do
  if ! tr -s ' \n' ' ' <"$work/window.log" | grep -qF -- "$text"; then
    echo "configure: the message does not name '$text':"; cat "$work/window.log"; exit 1
  fi
done
if ! cmake -S "$src" -B "$work/headless" -G Ninja -DBUILD_TESTING=OFF -DHEADLESS_ONLY=ON \
     >"$work/headless.log" 2>&1; then
  echo "configure: the headless-only build did not configure:"; cat "$work/headless.log"; exit 1
fi
rm -rf "$work"
echo "configure: without SDL2 and GLES it stops and says so; HEADLESS_ONLY=ON configures"
