#!/usr/bin/env bash
# Installs what is missing, builds, and starts Markstow.
set -euo pipefail
top="$(cd "$(dirname "$0")/.." && pwd)"
"$top/scripts/build.sh"
# Without a display the toolkit aborts with a terse message; say what is needed instead.
if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ] && [ -z "${QT_QPA_PLATFORM:-}" ]; then
  echo "run.sh: no display to open the window on; start it from a desktop session (DISPLAY unset)." >&2
  exit 1
fi
exec "$top/build/app/qt/markstow"
