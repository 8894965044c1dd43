#!/usr/bin/env bash
# The window program while it is minimised, on a real X server with a window
# manager and a notification area (trayer): the clipboard watch brings the
# window back with a copied address, the tray icon brings a hidden window back
# on a click, and the small menu-bar window does the same from its "URL" menu.
# Each case starts the program afresh with its own settings and closes it with
# File > Exit. Everything runs in the private session of session.sh.
#
#   minimised_test.sh MARKSTOW MARKSTOW_CLI
set -euo pipefail

# shellcheck source-path=SCRIPTDIR source=session.sh
source "$(dirname "$0")/session.sh"
require_tools trayer awk
bookmarks=$HOME/bookmarks.html
pid=     # the running markstow
window=  # its main window

start_display

step "starting trayer"
# Docked at the top right and reserving its strip, as a real panel does: the
# menu-bar window takes the corner below it.
trayer --edge top --align right --widthtype pixel --width 200 --heighttype pixel --height 32 \
  --transparent false --SetDockType true --SetPartialStrut true > "$work/trayer.log" 2>&1 &
started+=($!)
trayer_window=$(timeout 20 xdotool search --sync --onlyvisible --class '^trayer$' | head -n 1) || true
[ -n "$trayer_window" ] || fail "trayer showed no window within 20 s"

step "registering a new Netscape bookmark file"
"$cli" register "$bookmarks" --format Netscape --yes > "$work/register.log" 2>&1 ||
  fail "markstow-cli register exited with status $?"
grep -q '<!DOCTYPE NETSCAPE-Bookmark-file-1>' "$bookmarks" || fail "$bookmarks is not a Netscape bookmark file"
[ -f "$settings" ] || fail "markstow-cli register wrote no settings file at $settings"

# Sets KEY in SECTION of the settings file to VALUE, adding the key (and the
# section) when missing; names match ignoring case, as the program reads them.
set_setting() {
  local section=$1 key=$2 value=$3
  awk -v section="$section" -v key="$key" -v value="$value" '
    function flush() { if (in_section && !done) { print key "=" value; done = 1 } }
    /^\[.*\]/ {
      flush()
      in_section = tolower($0) == tolower("[" section "]")
      if (in_section) seen = 1
      print
      next
    }
    in_section && tolower(substr($0, 1, length(key) + 1)) == tolower(key "=") {
      if (!done) print key "=" value
      done = 1
      next
    }
    { print }
    END {
      flush()
      if (!seen) { print "[" section "]"; print key "=" value }
    }' "$settings" > "$work/settings.new"
  mv "$work/settings.new" "$settings"
  grep -qxF "$key=$value" "$settings" || fail "could not set $key=$value in $settings"
}

# Width in pixels of a window by id.
width_of() { xdotool getwindowgeometry "$1" | sed -n 's/.*Geometry: \([0-9]*\)x.*/\1/p'; }

# The visible top-level windows named "Markstow" of the running program.
visible_windows() { xdotool search --all --onlyvisible --pid "$pid" --name '^Markstow$' 2> /dev/null || true; }

# Sets `window` to the program's main window, told from the menu-bar window by its width.
main_window_shown() {
  local w
  for w in $(visible_windows); do
    if [ "$(width_of "$w")" -gt 500 ]; then
      window=$w
      return 0
    fi
  done
  return 1
}

# Windows the manager looks after; a hidden (withdrawn) window is not among them, a minimised one is.
managed_by_wm() { xprop -root -notype _NET_CLIENT_LIST | grep -qiw "$(printf '0x%x' "$1")"; }

is_active() { [ "$(xdotool getactivewindow)" = "$window" ]; }
activate_main() {
  xdotool windowactivate --sync "$window" > /dev/null 2>&1 || true
  wait_for 10 is_active || fail "the main window did not become the active window within 10 s"
  # The window manager has handed over the focus; let the toolkit take it before typing.
  sleep 0.5
}

# Starts markstow with the settings as they are and waits for its main window.
start_markstow() {
  step "starting markstow ($1)"
  "$markstow" > "$work/markstow-$1.log" 2>&1 &
  pid=$!
  started+=("$pid")
  window=
  wait_for 20 main_window_shown || fail "no visible main window named \"Markstow\" within 20 s"
  kill -0 "$pid" 2> /dev/null || fail "markstow ended after showing its window"
}

minimise_main() {
  step "minimising the main window"
  xdotool windowminimize "$window" > /dev/null 2>&1 || true
  wait_for 10 unmapped "$window" || fail "the main window is still viewable 10 s after being minimised"
}

# File > Exit from the keyboard, then the program must end with status 0.
exit_markstow() {
  step "closing markstow (File > Exit)"
  activate_main
  xdotool key --clearmodifiers alt+f
  sleep 0.5
  xdotool key --clearmodifiers x
  ended() { ! kill -0 "$pid" 2> /dev/null; }
  wait_for 15 ended || fail "markstow did not end within 15 s of File > Exit"
  local status=0
  wait "$pid" || status=$?
  forget "$pid"
  [ "$status" -eq 0 ] || fail "markstow exited with status $status, not 0"
}

# ---- The clipboard watch pops the minimised window up with the copied address.

set_setting General "Watch for New Bookmarks" True
set_setting General "Watch for New Bookmarks Delay" 1
set_setting "Popup Control" ftp True
start_markstow watch
minimise_main
# Only text copied after minimising is new to the watch, so the copy comes now:
# once the program has taken in its minimising, which the window manager's
# unmap may precede on a busy machine (it reads the clipboard as it stands then).
sleep 1
url=ftp://ftp.example.com/pub/tool.zip
text="Get $url today"
step "putting \"$text\" on the clipboard"
printf '%s' "$text" | xclip -quiet -selection clipboard > "$work/xclip.log" 2>&1 &
xclip_pid=$!
started+=("$xclip_pid")
wait_for 10 viewable "$window" || fail "the watch did not show the main window within 10 s of the copy"
step "saving the grabbed address (alt+s)"
activate_main
xdotool key --clearmodifiers alt+s
saved() { grep -qF "HREF=\"$url\"" "$bookmarks"; }
wait_for 10 saved || fail "after alt+s the bookmark file holds no HREF=\"$url\" within 10 s: the address did not reach the entry box"
exit_markstow
# The other cases start with an empty clipboard, so a grab on restore finds nothing.
kill "$xclip_pid" 2> /dev/null || true
wait "$xclip_pid" 2> /dev/null || true
forget "$xclip_pid"

# ---- Minimised to the tray: the window is hidden and a click on the icon shows it.

set_setting General "Watch for New Bookmarks" False
set_setting General "Minimise to System Tray" True
start_markstow tray

# The icon is a window of markstow's that the tray host has taken in among its own.
icon=
icon_x=
icon_y=
icon_docked() {
  local w info
  for w in $(xwininfo -children -tree -id "$trayer_window" | awk '$1 ~ /^0x[0-9a-f]+$/ { print $1 }'); do
    [ "$(xprop -id "$w" -notype _NET_WM_PID 2> /dev/null | awk '{ print $NF }')" = "$pid" ] || continue
    viewable "$w" || continue
    info=$(xwininfo -id "$w")
    icon=$w
    icon_x=$(($(awk '/Absolute upper-left X/ { print $NF }' <<< "$info") + $(awk '/Width:/ { print $NF }' <<< "$info") / 2))
    icon_y=$(($(awk '/Absolute upper-left Y/ { print $NF }' <<< "$info") + $(awk '/Height:/ { print $NF }' <<< "$info") / 2))
    return 0
  done
  return 1
}
wait_for 10 icon_docked || fail "no tray icon appeared in trayer within 10 s"
step "tray icon $icon at ${icon_x},${icon_y}"

minimise_main
hidden() { ! managed_by_wm "$window"; }
wait_for 10 hidden || fail "the main window was minimised, not hidden, with \"Minimise to System Tray\" on"

step "clicking the tray icon"
xdotool mousemove --sync "$icon_x" "$icon_y" click 1
wait_for 10 viewable "$window" || fail "the main window was not shown within 10 s of a click on the tray icon"
exit_markstow

# ---- Minimised to the menu bar: the small window stays and its URL menu brings the main one back.

set_setting General "Minimise to System Tray" False
set_setting General "Minimise to Menu Bar" True
start_markstow menu-bar

menu_window=
menu_bar_shown() {
  local w
  for w in $(visible_windows); do
    if [ "$w" != "$window" ] && [ "$(width_of "$w")" -lt 300 ]; then
      menu_window=$w
      return 0
    fi
  done
  return 1
}
wait_for 10 menu_bar_shown || fail "no small window named \"Markstow\" beside the main window within 10 s"

minimise_main
# Leaving the top of the stack changes the window's flags, which gives it a new X window: look again.
menu_window=
wait_for 10 menu_bar_shown || fail "the menu-bar window is not shown 10 s after the main window was minimised"

step "clicking the menu-bar window's URL menu"
# The menu bar fills the top of the window and "URL" is its first entry.
xdotool mousemove --sync --window "$menu_window" 15 10 click 1
wait_for 10 viewable "$window" ||
  fail "the main window was not shown within 10 s of a click on the menu-bar window's URL menu"
exit_markstow
step "passed"
