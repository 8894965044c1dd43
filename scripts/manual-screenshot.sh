#!/usr/bin/env bash
# Refreshes the manual's picture of the main window, docs/main-window.png, from a
# build folder (default build/): builds the two programs there and runs the
# desktop screenshot test's own capture, which writes the picture instead of
# comparing it. Run it when the window changed on purpose, look at the picture,
# and commit it with the change.
set -euo pipefail
top="$(cd "$(dirname "$0")/.." && pwd)"
build="$(cd "${1:-$top/build}" && pwd)"
cmake --build "$build" --target markstow markstow-cli
# Through ctest, so the capture runs the very programs and command the test runs.
MARKSTOW_SCREENSHOT_OUT="$top/docs/main-window.png" \
  ctest --test-dir "$build" -R '^screenshot_test$' --output-on-failure
[ -f "$top/docs/main-window.png" ] || { echo "manual-screenshot.sh: no picture was written" >&2; exit 1; }
echo "Wrote docs/main-window.png; look at it before committing it."
