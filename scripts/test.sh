#!/usr/bin/env bash
# Installs what is missing, builds into build/, checks the layout of the
# sources, and runs every test: the unit and command-line tests, the window's on
# Qt's offscreen platform and the desktop ones under Xvfb, with the property
# tests at a size that takes seconds.
#
#   scripts/test.sh          the above
#   scripts/test.sh --full   the property tests at full size, the Debian package
#                            (scripts/check-package.sh), then everything again
#                            built with the address and undefined-behaviour
#                            sanitisers into build-sanitize/, where any report
#                            fails the run
#
# Every test runs with a home and XDG folders of its own in the build tree; the
# run fails all the same if the user's configuration folder changed during it.
# `ctest --test-dir build -L LABEL` runs one part: unit, cli, gui, desktop or property.
set -euo pipefail
top="$(cd "$(dirname "$0")/.." && pwd)"

full=0
case "${1:-}" in
"") ;;
--full) full=1 ;;
*)
  echo "usage: $0 [--full]" >&2
  exit 2
  ;;
esac
# Read by the property tests (tests/support/property_size.h).
if [ "$full" = 1 ]; then
  export MARKSTOW_PROPERTY_SIZE=full
else
  export MARKSTOW_PROPERTY_SIZE=quick
fi

"$top/scripts/build.sh"
"$top/scripts/check-format.sh"

# The name and modification time of everything in the user's configuration
# folders ($HOME/.config and $XDG_CONFIG_HOME), or that a folder is absent.
config_snapshot() {
  local dir dirs
  mapfile -t dirs < <(printf '%s\n' "$HOME/.config" "${XDG_CONFIG_HOME:-$HOME/.config}" | sort -u)
  for dir in "${dirs[@]}"; do
    if [ -d "$dir" ]; then
      find "$dir" -printf '%p %T@\n' 2> /dev/null | sort || true
    else
      echo "$dir absent"
    fi
  done
}
config_before="$(config_snapshot)"
check_config() {
  local status=$?
  if [ "$(config_snapshot)" != "$config_before" ]; then
    echo "test.sh: FAILED: the tests changed the user's configuration folder:" >&2
    diff <(printf '%s\n' "$config_before") <(config_snapshot) >&2 || true
    status=1
  fi
  exit "$status"
}
trap check_config EXIT

ctest --test-dir "$top/build" --output-on-failure -j "$(nproc)"
[ "$full" = 1 ] || exit 0

# The Debian package, as a distribution would check it.
"$top/scripts/check-package.sh" "$top/build"

# Without optimisation the sanitised build compiles fast enough; the
# benchmarks are left out, they measure the other build.
cmake -S "$top" -B "$top/build-sanitize" -DCMAKE_BUILD_TYPE=Debug -DMARKSTOW_SANITIZE=ON -DMARKSTOW_BENCH=OFF
cmake --build "$top/build-sanitize" -j "$(nproc)"
# A report ends the program with a status no test expects (the command line's
# own statuses are 0 to 3, 74 and 75); the tests hand these settings on to the
# programs they start.
export ASAN_OPTIONS="halt_on_error=1:detect_leaks=1:exitcode=86"
export UBSAN_OPTIONS="halt_on_error=1:print_stacktrace=1:exitcode=86"
ctest --test-dir "$top/build-sanitize" --output-on-failure -j "$(nproc)"
