#!/usr/bin/env bash
# Reads what markstow-cli files into Firefox's and Chromium's stores back
# through the browsers themselves: headless, on throwaway profiles, network off.
# The bridge runs file into the running browser through the bridge extension
# and its host, installed into a throwaway home, one browser at a time.
# Usage: scripts/browser-readback.sh [firefox|chromium|firefox-bridge|chromium-bridge]...   (all by default)
# Exit 0 when every check of every browser passed.
set -euo pipefail
top="$(cd "$(dirname "$0")/.." && pwd)"
"$top/scripts/install-deps.sh" --browsers
"$top/scripts/build.sh" >/dev/null
cli="$top/build/cli/markstow-cli"
browsers=("$@")
[ ${#browsers[@]} -eq 0 ] && browsers=(firefox chromium firefox-bridge chromium-bridge)

# A network namespace of its own has only a loopback: nothing can reach out.
# Where user namespaces are not allowed, the browsers' own settings (every
# connection to a closed loopback port) are all that keep them offline.
isolate=()
if unshare -rn true 2>/dev/null; then
  isolate=(unshare -rn sh -c 'ip link set lo up && exec "$@"' isolate)
else
  echo "note: no network namespace here; the browsers are kept offline by their settings only" >&2
fi

status=0
for browser in "${browsers[@]}"; do
  echo "== $browser"
  case "$browser" in
    *-bridge) run=(bridge_readback.py --browser "${browser%-bridge}") ;;
    *) run=("${browser}_readback.py") ;;
  esac
  "${isolate[@]}" python3 "$top/scripts/readback/${run[0]}" "${run[@]:1}" --cli "$cli" || status=1
done
exit $status
