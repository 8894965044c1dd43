#!/usr/bin/env bash
# The tray followed while the program runs: a notification area (trayer) that
# appears after Markstow started gets the icon, and when it goes away while the
# window is hidden in it, the window comes back instead of being lost. Runs in
# the private session of session.sh.
#
#   late_tray_test.sh MARKSTOW MARKSTOW_CLI
set -euo pipefail

# shellcheck source-path=SCRIPTDIR source=session.sh
source "$(dirname "$0")/session.sh"
require_tools trayer
bookmarks=$HOME/bookmarks.html
pid=

start_display

start_trayer() {
  trayer --edge top --align right --widthtype pixel --width 200 --heighttype pixel --height 32 \
    --transparent false > "$work/trayer-$1.log" 2>&1 &
  trayer_pid=$!
  started+=("$trayer_pid")
  trayer_window=$(timeout 20 xdotool search --sync --onlyvisible --class '^trayer$' | head -n 1) || true
  [ -n "$trayer_window" ] || fail "trayer showed no window within 20 s"
}

# The icon is a window of markstow's that the tray host has taken in among its own.
icon_docked() {
  local w
  for w in $(xwininfo -children -tree -id "$trayer_window" | awk '$1 ~ /^0x[0-9a-f]+$/ { print $1 }'); do
    [ "$(xprop -id "$w" -notype _NET_WM_PID 2> /dev/null | awk '{ print $NF }')" = "$pid" ] && viewable "$w" && return 0
  done
  return 1
}

step "registering a new Netscape bookmark file"
"$cli" register "$bookmarks" --format Netscape --yes > "$work/register.log" 2>&1 ||
  fail "markstow-cli register exited with status $?"
[ -f "$settings" ] || fail "markstow-cli register wrote no settings file at $settings"
# The program reads keys ignoring case and takes the first of a section's repeats.
grep -qi '^\[General\]' "$settings" || printf '[General]\n' >> "$settings"
sed -i '/^\[General\]/I a Minimise to System Tray=True' "$settings"

step "starting markstow with no notification area on the desktop"
"$markstow" > "$work/markstow.log" 2>&1 &
pid=$!
started+=("$pid")
window=
main_window_shown() {
  local w
  for w in $(xdotool search --all --onlyvisible --pid "$pid" --name '^Markstow$' 2> /dev/null); do
    if [ "$(xdotool getwindowgeometry "$w" | sed -n 's/.*Geometry: \([0-9]*\)x.*/\1/p')" -gt 500 ]; then
      window=$w
      return 0
    fi
  done
  return 1
}
wait_for 20 main_window_shown || fail "no visible main window named \"Markstow\" within 20 s"
# Long enough for a look at start-up only to have come and gone.
sleep 2

step "starting trayer after markstow"
start_trayer first
wait_for 10 icon_docked || fail "the tray that appeared after start-up got no icon within 10 s"

step "minimising the main window into the tray"
xdotool windowminimize "$window" > /dev/null 2>&1 || true
managed_by_wm() { xprop -root -notype _NET_CLIENT_LIST | grep -qiw "$(printf '0x%x' "$1")"; }
hidden() { ! managed_by_wm "$window"; }
wait_for 10 hidden || fail "the main window was minimised, not hidden, with \"Minimise to System Tray\" on"

step "ending trayer while the window is hidden in it"
kill "$trayer_pid"
wait "$trayer_pid" 2> /dev/null || true
forget "$trayer_pid"
wait_for 10 viewable "$window" || fail "the tray went away and the hidden window did not come back within 10 s"

step "starting trayer again"
start_trayer second
wait_for 10 icon_docked || fail "a restarted tray got no icon within 10 s"

step "closing markstow"
kill "$pid"
wait "$pid" 2> /dev/null || true
forget "$pid"
step "passed"
