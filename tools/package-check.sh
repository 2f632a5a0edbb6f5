#!/usr/bin/env bash
# Checks the installation and the Debian package of a build:
#   1. installs into a scratch DESTDIR under /usr and runs the installed game headless from
#      there (it must find its data beside itself and log no error);
#   2. validates the menu entry (desktop-file-validate) and the metainfo (appstreamcli);
#   3. builds the .deb (cpack) and runs lintian on it: no errors;
#   4. when the build has the window's module, opens a window (under xvfb-run when there is no
#      display) with the program as the .deb holds it, stripped, for a few frames.
#
#   package-check.sh BUILD_DIR
set -euo pipefail
build="$(cd "${1:?usage: package-check.sh BUILD_DIR}" && pwd)"
root="$(cd "$(dirname "$0")/.." && pwd)"
work="$build/package-check"
rm -rf "$work"
mkdir -p "$work"
fail=0
say() { echo "package-check: $*"; }

# 1. The installed game, headless, from a scratch root.
DESTDIR="$work/root" cmake --install "$build" --prefix /usr >"$work/install.log"
exe="$work/root/usr/games/sharkhunt"
[ -x "$exe" ] || { say "no installed program at $exe"; exit 1; }
for f in usr/share/sharkhunt/Velmorra usr/share/sharkhunt/DejaVuSans.ttf usr/share/sharkhunt/DejaVuSans-LICENSE \
         usr/share/applications/com.velmorra.sharkhunt.desktop usr/share/metainfo/com.velmorra.sharkhunt.metainfo.xml \
         usr/share/icons/hicolor/256x256/apps/sharkhunt.png usr/share/man/man6/sharkhunt.6.gz \
         usr/share/doc/sharkhunt/copyright; do
  [ -s "$work/root/$f" ] || { say "the installation lacks $f"; fail=1; }
done
module=usr/lib/sharkhunt/sharkhunt-window.so
if [ -f "$build/lib/sharkhunt/sharkhunt-window.so" ] && [ ! -s "$work/root/$module" ]; then
  say "the installation lacks $module"; fail=1
fi
if ! (cd / && env -u SHARKHUNT_INSTALL_DIR "$exe" --headless --frames 120 --seed 1 --data-dir "$work/data" \
        --log-level warn >"$work/run.log" 2>&1); then
  say "the installed game failed; its output:"; cat "$work/run.log"; fail=1
elif grep -q '^\[error\]' "$work/run.log"; then
  say "the installed game logged errors:"; grep '^\[error\]' "$work/run.log"; fail=1
elif [ ! -s "$work/data/Velmorra" ]; then
  say "the installed game made no first copy of its database"; fail=1
else
  say "the installed game ran 120 frames headless from $work/root/usr ($("$exe" --version))"
fi

# 2. Menu entry and metainfo.
if desktop-file-validate "$work/root/usr/share/applications/com.velmorra.sharkhunt.desktop"; then
  say "desktop-file-validate: the menu entry is valid"
else
  fail=1
fi
if appstreamcli validate --no-net --explain "$work/root/usr/share/metainfo/com.velmorra.sharkhunt.metainfo.xml" \
     >"$work/appstream.log" 2>&1; then
  say "appstreamcli validate: the metainfo is valid"
else
  cat "$work/appstream.log"; fail=1
fi

# 3. The package and lintian.
(cd "$build" && cpack -G DEB -B "$work/deb" >"$work/cpack.log" 2>&1) || { cat "$work/cpack.log"; exit 1; }
deb="$(ls "$work"/deb/sharkhunt_*.deb)"
say "built $(basename "$deb"): $(dpkg-deb -f "$deb" Depends)"
lintian --no-tag-display-limit "$deb" >"$work/lintian.log" 2>&1 || true
if grep -q '^E:' "$work/lintian.log"; then
  say "lintian found errors:"; grep '^E:' "$work/lintian.log"; fail=1
else
  say "lintian: no errors ($(grep -c '^W:' "$work/lintian.log" || true) warnings; see $work/lintian.log)"
fi
# 4. A window from the packaged (stripped) program and its module.
if [ -f "$build/lib/sharkhunt/sharkhunt-window.so" ]; then
  dpkg-deb -x "$deb" "$work/unpacked"
  display=()
  if [ -z "${DISPLAY:-}" ] && command -v xvfb-run >/dev/null; then display=(xvfb-run -a -s "-screen 0 1280x720x24"); fi
  if [ -z "${DISPLAY:-}" ] && [ ${#display[@]} -eq 0 ]; then
    say "no display and no xvfb-run: the packaged window is not opened"
  elif (cd / && env -u SHARKHUNT_INSTALL_DIR SDL_AUDIODRIVER=dummy "${display[@]}" "$work/unpacked/usr/games/sharkhunt" \
          --frames 3 --seed 1 --data-dir "$work/window-data" --log-level warn >"$work/window.log" 2>&1); then
    say "the packaged game opened its window through $module"
  else
    say "the packaged game could not open its window; its output:"; cat "$work/window.log"; fail=1
  fi
fi
[ $fail -eq 0 ] && say "all checks passed"
exit $fail
