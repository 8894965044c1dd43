#!/usr/bin/env bash
# Installs what is missing and builds everything into build/.
set -euo pipefail
top="$(cd "$(dirname "$0")/.." && pwd)"
"$top/scripts/install-deps.sh"
# The benchmarks are built by scripts/bench.sh into a build of their own; named
# here so that a build/ configured when they were built with the rest drops them.
cmake -S "$top" -B "$top/build" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DMARKSTOW_BENCH=OFF
cmake --build "$top/build" -j "$(nproc)"
