#!/usr/bin/env bash
# Checks that every tracked C++ source is laid out as .clang-format says; names
# each place that is not and fails. To lay the tree out:
#   git ls-files -z '*.h' '*.cpp' | xargs -0 clang-format -i
set -euo pipefail
cd "$(dirname "$0")/.."
files=()
while IFS= read -r -d '' file; do
  [ -e "$file" ] && files+=("$file")  # a file deleted but not yet committed is gone
done < <(git ls-files -z -- '*.h' '*.cpp')
clang-format --dry-run --Werror "${files[@]}"
