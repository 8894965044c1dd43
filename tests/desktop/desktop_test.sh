#!/usr/bin/env bash
# The window program on a real X server under a window manager, driven from the
# keyboard as a user would: grab a link from the clipboard and save it, then
# start a second copy while the first is minimised, then close the first.
# Everything it starts runs in a private home, runtime and temporary folder, on
# a display of its own, and is stopped on any exit.
#
#   desktop_test.sh MARKSTOW MARKSTOW_CLI
set -euo pipefail

if [ $# -ne 2 ]; then
  echo "usage: $0 MARKSTOW MARKSTOW_CLI" >&2
  exit 2
fi
markstow=$1
cli=$2
out_dir=$PWD

work=$(mktemp -d "${TMPDIR:-/tmp}/markstow-desktop-XXXXXX")
started=()  # every process this script started, in order
first_pid=

step() { echo "desktop test: $*"; }
fail() {
  echo "desktop test: FAILED: $*" >&2
  exit 1
}

cleanup() {
  local status=$?
  if [ "$status" -ne 0 ]; then
    for log in "$work"/*.log; do
      [ -s "$log" ] && { echo "--- ${log##*/}" >&2; tail -n 40 "$log" >&2; }
    done
    if [ -n "${DISPLAY:-}" ] && command -v import > /dev/null; then
      import -window root "$out_dir/desktop_test_failure.png" 2> /dev/null || true
    fi
  fi
  local i
  for ((i = ${#started[@]} - 1; i >= 0; i--)); do
    kill "${started[i]}" 2> /dev/null || true
  done
  for pid in "${started[@]}"; do
    wait "$pid" 2> /dev/null || true
  done
  rm -rf "$work"
  exit "$status"
}
trap cleanup EXIT
trap 'exit 130' INT TERM
trap 'echo "desktop test: FAILED at line $LINENO: $BASH_COMMAND" >&2' ERR

# Polls `$@` every 0.1 s until it succeeds; false after `seconds`.
wait_for() {
  local seconds=$1
  shift
  local tries=$((seconds * 10))
  while ! "$@" > /dev/null 2>&1; do
    tries=$((tries - 1))
    [ "$tries" -gt 0 ] || return 1
    sleep 0.1
  done
}

# A private session: the settings, the data and the single-instance socket (in
# the temporary folder) are this test's own, so a real Markstow is never touched.
export HOME=$work/home
export XDG_CONFIG_HOME=$HOME/.config
export XDG_DATA_HOME=$HOME/.local/share
export XDG_RUNTIME_DIR=$work/runtime
export TMPDIR=$work/tmp
mkdir -p "$HOME" "$XDG_CONFIG_HOME" "$XDG_DATA_HOME" "$XDG_RUNTIME_DIR" "$TMPDIR"
chmod 700 "$XDG_RUNTIME_DIR"
unset QT_QPA_PLATFORM WAYLAND_DISPLAY XAUTHORITY SESSION_MANAGER DBUS_SESSION_BUS_ADDRESS
# A sanitised build checks for leaks at exit; those of libraries not ours are listed beside this script.
export LSAN_OPTIONS="suppressions=$(cd "$(dirname "$0")" && pwd)/lsan_suppressions.txt${LSAN_OPTIONS:+:$LSAN_OPTIONS}"
settings=$XDG_CONFIG_HOME/Markstow/Markstow.ini
bookmarks=$HOME/bookmarks.html

for tool in Xvfb openbox xdotool xclip xwininfo xprop xmessage timeout cmp; do
  command -v "$tool" > /dev/null || fail "$tool is not installed (scripts/install-deps.sh installs it)"
done

# The server picks a free display and writes its number once it accepts clients.
step "starting Xvfb"
Xvfb -displayfd 3 -screen 0 1280x800x24 -nolisten tcp 3> "$work/display" > "$work/xvfb.log" 2>&1 &
started+=($!)
display_written() { grep -q '^[0-9]' "$work/display"; }
wait_for 20 display_written || fail "Xvfb did not report a display within 20 s"
export DISPLAY=":$(head -n 1 "$work/display")"

step "starting openbox on $DISPLAY"
openbox --sm-disable > "$work/openbox.log" 2>&1 &
started+=($!)
managed() { xprop -root -notype _NET_SUPPORTING_WM_CHECK | grep -q 'window id'; }
wait_for 20 managed || fail "openbox did not take over the screen within 20 s"

step "registering a new Netscape bookmark file"
"$cli" register "$bookmarks" --format Netscape --yes > "$work/register.log" 2>&1 ||
  fail "markstow-cli register exited with status $?"
[ -f "$bookmarks" ] || fail "markstow-cli register did not create $bookmarks"
grep -q '<!DOCTYPE NETSCAPE-Bookmark-file-1>' "$bookmarks" || fail "$bookmarks is not a Netscape bookmark file"

# A file name at the end keeps the address as typed (a directory would gain a "/").
url=https://example.org/desktop-test.html
text="Read $url now"
step "putting \"$text\" on the clipboard"
printf '%s' "$text" | xclip -quiet -selection clipboard > "$work/xclip.log" 2>&1 &
started+=($!)
clipboard_holds() { [ "$(xclip -o -selection clipboard)" = "$text" ]; }
wait_for 10 clipboard_holds || fail "the clipboard does not hold the text after 10 s"

step "starting markstow"
"$markstow" > "$work/markstow.log" 2>&1 &
first_pid=$!
started+=("$first_pid")
window=$(timeout 20 xdotool search --sync --all --onlyvisible --pid "$first_pid" --name '^Markstow$' | head -n 1) ||
  true
[ -n "$window" ] || fail "no visible window named \"Markstow\" within 20 s"
kill -0 "$first_pid" 2> /dev/null || fail "markstow ended after showing its window"

is_active() { [ "$(xdotool getactivewindow)" = "$window" ]; }
xdotool windowactivate --sync "$window" > /dev/null 2>&1 || true
wait_for 10 is_active || fail "the Markstow window did not become the active window within 10 s"
# The window manager has handed over the focus; let the toolkit take it before typing.
sleep 0.5

step "pressing Grab Clipboard (alt+g) and Save (alt+s)"
xdotool key --clearmodifiers alt+g
sleep 0.5
xdotool key --clearmodifiers alt+s
saved() { grep -qF "HREF=\"$url\"" "$bookmarks"; }
wait_for 10 saved || fail "after alt+g and alt+s the bookmark file holds no HREF=\"$url\" within 10 s"

step "minimising the window"
xdotool windowminimize --sync "$window" > /dev/null 2>&1 || true
unmapped() { xwininfo -id "$window" | grep -q 'Map State: IsUnMapped'; }
wait_for 10 unmapped || fail "the window is still viewable 10 s after being minimised"
# Another window on top, so "brought forward" means above it.
xmessage -geometry 900x600+0+0 -name cover "cover" > "$work/xmessage.log" 2>&1 &
started+=($!)
cover=$(timeout 10 xdotool search --sync --onlyvisible --classname '^cover$' | head -n 1) || true
[ -n "$cover" ] || fail "the covering window did not appear within 10 s"

cp -p "$settings" "$work/settings.before"
inode_before=$(stat -c '%i %Y' "$settings")

step "starting a second markstow"
second_status=0
timeout 8 "$markstow" > "$work/second.log" 2>&1 || second_status=$?
[ "$second_status" -ne 124 ] || fail "the second markstow did not end within 8 s"
[ "$second_status" -eq 0 ] || fail "the second markstow exited with status $second_status, not 0"
kill -0 "$first_pid" 2> /dev/null || fail "the first markstow ended when the second started"

viewable() { xwininfo -id "$window" | grep -q 'Map State: IsViewable'; }
wait_for 10 viewable || fail "the first window was not shown again within 10 s of the second copy's start"
# Qt's window id is the client; the manager may wrap it in a frame, so compare clients.
on_top() {
  local stacking
  stacking=$(xprop -root -notype _NET_CLIENT_LIST_STACKING)
  [ "$(printf '%d' "$(echo "${stacking##*, }" | sed 's/.*# //')")" = "$window" ]
}
wait_for 10 on_top || fail "the first window is not above the others after the second copy's start"

# An atomic rewrite with the same bytes still replaces the file: compare the inode too.
cmp -s "$work/settings.before" "$settings" || fail "$settings changed while the second markstow ran"
[ "$(stat -c '%i %Y' "$settings")" = "$inode_before" ] || fail "$settings was rewritten while the second markstow ran"

if command -v import > /dev/null; then
  import -window root "$out_dir/desktop_test.png" || echo "desktop test: no screenshot (import failed)" >&2
fi

step "closing the first markstow (alt+F4)"
xdotool windowactivate --sync "$window" > /dev/null 2>&1 || true
wait_for 10 is_active || fail "the Markstow window did not become active again within 10 s"
sleep 0.3
xdotool key --clearmodifiers alt+F4
ended() { ! kill -0 "$first_pid" 2> /dev/null; }
wait_for 15 ended || fail "markstow did not end within 15 s of alt+F4"
first_status=0
wait "$first_pid" || first_status=$?
[ "$first_status" -eq 0 ] || fail "markstow exited with status $first_status, not 0"

[ "$(grep -cF "HREF=\"$url\"" "$bookmarks")" -eq 1 ] || fail "the bookmark was saved more than once"
step "passed"
