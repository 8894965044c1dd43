#!/usr/bin/env bash
# The window program on a real X server under a window manager, driven from the
# keyboard as a user would: grab a link from the clipboard and save it, then
# start a second copy while the first is minimised, then close the first.
# Everything it starts runs in the private session of session.sh.
#
#   desktop_test.sh MARKSTOW MARKSTOW_CLI
set -euo pipefail

# shellcheck source-path=SCRIPTDIR source=session.sh
source "$(dirname "$0")/session.sh"
require_tools xmessage cmp
first_pid=
bookmarks=$HOME/bookmarks.html

start_display

step "registering a new Netscape bookmark file"
"$cli" register "$bookmarks" --format Netscape --yes > "$work/register.log" 2>&1 ||
  fail "markstow-cli register exited with status $?"
[ -f "$bookmarks" ] || fail "markstow-cli register did not create $bookmarks"
grep -q '<!DOCTYPE NETSCAPE-Bookmark-file-1>' "$bookmarks" || fail "$bookmarks is not a Netscape bookmark file"

# A file name at the end keeps the address as typed (a directory would gain a "/").
url=https://example.org/desktop-test.html
text="Read $url now"
step "putting \"$text\" on the clipboard"
put_on_clipboard "$text"

step "starting markstow"
start_markstow
first_pid=$pid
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
wait_for 10 unmapped "$window" || fail "the window is still viewable 10 s after being minimised"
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

wait_for 10 viewable "$window" || fail "the first window was not shown again within 10 s of the second copy's start"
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
forget "$first_pid"
[ "$first_status" -eq 0 ] || fail "markstow exited with status $first_status, not 0"

[ "$(grep -cF "HREF=\"$url\"" "$bookmarks")" -eq 1 ] || fail "the bookmark was saved more than once"
step "passed"
