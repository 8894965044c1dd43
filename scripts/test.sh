#!/usr/bin/env bash
# Installs what is missing, builds, checks the layout of the sources, and runs
# every test: once as built into build/, then once more built with the address and undefined-behaviour
# sanitisers into build-sanitize/, where any report fails the run.
set -euo pipefail
top="$(cd "$(dirname "$0")/.." && pwd)"
"$top/scripts/build.sh"
"$top/scripts/check-format.sh"
ctest --test-dir "$top/build" --output-on-failure -j "$(nproc)"

# Without optimisation the sanitised build compiles fast enough to run on
# every change; the benchmarks are left out, they measure the other build.
cmake -S "$top" -B "$top/build-sanitize" -DCMAKE_BUILD_TYPE=Debug -DMARKSTOW_SANITIZE=ON -DMARKSTOW_BENCH=OFF
cmake --build "$top/build-sanitize" -j "$(nproc)"
# A report ends the program with a status no test expects (the command line's
# own statuses are 0 to 3); the tests hand these settings on to the programs
# they start.
export ASAN_OPTIONS="halt_on_error=1:detect_leaks=1:exitcode=86"
export UBSAN_OPTIONS="halt_on_error=1:print_stacktrace=1:exitcode=86"
ctest --test-dir "$top/build-sanitize" --output-on-failure -j "$(nproc)"
