#!/usr/bin/env bash
# Starts the program from the build folder given as $1.
set -euo pipefail
build=${1:-build}
if [ -x "$build/app/zorvell" ]; then
  if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ] && [ -z "${QT_QPA_PLATFORM:-}" ]; then
    echo "zorvell: no display found (DISPLAY is not set). Start it from a desktop session," >&2
    echo "or under a virtual display: xvfb-run -a $build/app/zorvell" >&2
    exit 1
  fi
  exec "$build/app/zorvell"
fi
echo "The main window is not built yet; fitting the sample data with zorvell-fit:"
exec "$build/cli/zorvell-fit"
