#!/usr/bin/env bash
# The speed guard: builds the benchmarks optimised into build-bench/, runs each,
# and prints every ratio beside its goal from bench/goals.tsv. Exits non-zero
# when a goal is missed or a ratio could not be measured. Not part of
# scripts/test.sh: timings on a shared machine are noisy, so run it on its own.
#
#   scripts/bench.sh [BENCH...]    only the named benches (e.g. process_bench)
#
# Each bench's own output goes to build-bench/bench-logs/BENCH.txt.
set -euo pipefail
top="$(cd "$(dirname "$0")/.." && pwd)"
build="$top/build-bench"
goals="$top/bench/goals.tsv"
logs="$build/bench-logs"

"$top/scripts/install-deps.sh"

# The window's benches need Qt; without it they are not built and their goals
# count as not measured.
gui=OFF
for config in /usr/lib/*/cmake/Qt6Widgets/Qt6WidgetsConfig.cmake /usr/lib/cmake/Qt6Widgets/Qt6WidgetsConfig.cmake; do
  [ -e "$config" ] && gui=ON
done
cmake -S "$top" -B "$build" -DCMAKE_BUILD_TYPE=Release -DMARKSTOW_TESTS=OFF -DMARKSTOW_BENCH=ON \
  -DMARKSTOW_GUI="$gui" >/dev/null
cmake --build "$build" -j "$(nproc)" >/dev/null

# span_bench measures against linkify-it under Node.js, installed at its locked version.
if command -v node >/dev/null && command -v npm >/dev/null &&
  [ ! -e "$top/bench/linkify/node_modules/linkify-it/package.json" ]; then
  npm ci --prefix "$top/bench/linkify" --no-audit --no-fund >/dev/null
fi

# The benches to run: those named, or every one goals.tsv names, in its order.
if [ $# -gt 0 ]; then
  benches=("$@")
else
  mapfile -t benches < <(awk -F'\t' '!/^#/ && NF >= 5 && !seen[$2]++ { print $2 }' "$goals")
fi

mkdir -p "$logs"
measured="$logs/ratios.txt"
: >"$measured"
for bench in "${benches[@]}"; do
  program="$build/bench/$bench"
  if [ ! -x "$program" ]; then
    echo "$bench: not built" >&2
    continue
  fi
  started=$SECONDS
  if "$program" --benchmark_color=false >"$logs/$bench.txt" 2>&1; then
    echo "$bench: $((SECONDS - started)) s" >&2
  else
    echo "$bench: failed after $((SECONDS - started)) s, see $logs/$bench.txt" >&2
  fi
  # "ratio KEY VALUE (how)" lines, as bench/mean_times.h prints them.
  awk -v bench="$bench" '{ gsub(/\033\[[0-9;]*m/, "") } $1 == "ratio" && NF >= 3 { print bench "\t" $2 "\t" $3 }' \
    "$logs/$bench.txt" >>"$measured"
done

# One table, every goal of the benches run; a goal without a ratio is a miss.
status=0
awk -F'\t' -v runs="$(printf '%s\n' "${benches[@]}")" '
  BEGIN {
    n = split(runs, list, "\n")
    for (i = 1; i <= n; ++i) ran[list[i]] = 1
    printf "%-32s %-9s %-9s %-20s %s\n", "ratio", "measured", "goal", "result", "work"
  }
  FILENAME == ARGV[1] { ratio[$1 SUBSEP $2] = $3; next }
  /^#/ || NF < 5 || !($2 in ran) { next }
  {
    key = $2 SUBSEP $1
    shown = "-"
    verdict = "MISS (not measured)"
    if (key in ratio) {
      value = ratio[key] + 0
      shown = sprintf("%.2f", value)
      met = ($3 == "<=" && value <= $4 + 0) || ($3 == "<" && value < $4 + 0) || ($3 == ">=" && value >= $4 + 0)
      verdict = met ? "PASS" : "MISS"
    }
    if (verdict != "PASS") ++missed
    printf "%-32s %-9s %-9s %-20s %s\n", $1, shown, $3 " " $4, verdict, $5
  }
  END { exit missed > 0 }
' "$measured" "$goals" || status=$?
exit "$status"
