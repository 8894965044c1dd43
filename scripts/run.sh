#!/usr/bin/env bash
# Installs what is missing, builds, and starts Markstow. Until the window lands
# this is the command-line program's help.
set -euo pipefail
top="$(cd "$(dirname "$0")/.." && pwd)"
"$top/scripts/build.sh"
exec "$top/build/cli/markstow-cli" --help
