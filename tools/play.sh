#!/usr/bin/env bash
# Starts the game: in a window when one can open, otherwise headless (and says so).
exe="$1"; shift
if "$exe" --help 2>/dev/null | grep -q -- '--screenshot' && { [ -n "${DISPLAY:-}" ] || [ -n "${WAYLAND_DISPLAY:-}" ]; }; then
  exec "$exe" "$@"
fi
echo "No window available here: running the game headless (sharkhunt --headless)."
exec "$exe" --headless --frames 600 "$@"
