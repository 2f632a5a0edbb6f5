#!/usr/bin/env bash
# Starts the game: in a window when a display is there, otherwise headless (and says so).
exe="$1"
shift
if [ -n "${DISPLAY:-}" ] || [ -n "${WAYLAND_DISPLAY:-}" ]; then
  exec "$exe" "$@"
fi
echo "No display here: running the game headless instead (sharkhunt --headless, 600 frames unless --frames is given)."
exec "$exe" --headless "$@"
