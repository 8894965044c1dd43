# shellcheck shell=bash
# The private session the desktop tests run in, sourced by each of them: a
# home, runtime and temporary folder of its own, an X server on a free display
# and a window manager. Everything started is listed in `started` and stopped,
# newest first, on any exit; a failure prints the logs kept in $work and saves a
# screenshot beside the test's output.
#
# The sourcing script is named NAME_test.sh and run with the two programs it
# drives (NAME_test.sh MARKSTOW MARKSTOW_CLI): its messages start with "NAME
# test:" and its failure screenshot is NAME_test_failure.png.

# Every desktop test takes the two programs it drives.
if [ $# -ne 2 ]; then
  echo "usage: $0 MARKSTOW MARKSTOW_CLI" >&2
  exit 2
fi
markstow=$1
cli=$2

session_name=$(basename "$0" .sh)
out_dir=$PWD

work=$(mktemp -d "${TMPDIR:-/tmp}/markstow-${session_name}-XXXXXX")
started=()  # every process the test started, in order

step() { echo "${session_name//_/ }: $*"; }
fail() {
  echo "${session_name//_/ }: FAILED: $*" >&2
  exit 1
}

cleanup() {
  local status=$?
  if [ "$status" -ne 0 ]; then
    for log in "$work"/*.log; do
      [ -s "$log" ] && { echo "--- ${log##*/}" >&2; tail -n 40 "$log" >&2; }
    done
    if [ -n "${DISPLAY:-}" ] && command -v import > /dev/null; then
      import -window root "$out_dir/${session_name}_failure.png" 2> /dev/null || true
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
trap 'echo "${session_name//_/ }: FAILED at line $LINENO: $BASH_COMMAND" >&2' ERR

# Drops a process that has ended and been waited for, so cleanup never signals an id reused since.
forget() {
  local keep=() p
  for p in "${started[@]}"; do
    [ "$p" = "$1" ] || keep+=("$p")
  done
  started=("${keep[@]}")
}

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

require_tools() {
  local tool
  for tool in "$@"; do
    command -v "$tool" > /dev/null || fail "$tool is not installed (scripts/install-deps.sh installs it)"
  done
}

# The settings, the data and the single-instance socket (in the temporary
# folder) are this test's own, so a real Markstow is never touched.
export HOME=$work/home
export XDG_CONFIG_HOME=$HOME/.config
export XDG_DATA_HOME=$HOME/.local/share
export XDG_CACHE_HOME=$HOME/.cache
export XDG_RUNTIME_DIR=$work/runtime
export TMPDIR=$work/tmp
mkdir -p "$HOME" "$XDG_CONFIG_HOME" "$XDG_DATA_HOME" "$XDG_CACHE_HOME" "$XDG_RUNTIME_DIR" "$TMPDIR"
chmod 700 "$XDG_RUNTIME_DIR"
# Without a session bus the tray icon is an embedded X window, which the test can find and click.
unset QT_QPA_PLATFORM WAYLAND_DISPLAY XAUTHORITY SESSION_MANAGER DBUS_SESSION_BUS_ADDRESS
# A sanitised build checks for leaks at exit; those of libraries not ours are listed beside this script.
session_dir=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
export LSAN_OPTIONS="suppressions=$session_dir/lsan_suppressions.txt${LSAN_OPTIONS:+:$LSAN_OPTIONS}"
# shellcheck disable=SC2034 # for the tests that source this
settings=$XDG_CONFIG_HOME/Markstow/Markstow.ini

require_tools Xvfb openbox xdotool xclip xwininfo xprop timeout

display_written() { grep -q '^[0-9]' "$work/display"; }
managed() { xprop -root -notype _NET_SUPPORTING_WM_CHECK | grep -q 'window id'; }

# Xvfb and openbox; DISPLAY is set once the manager has taken over the screen.
start_display() {
  # The server picks a free display and writes its number once it accepts clients.
  step "starting Xvfb"
  Xvfb -displayfd 3 -screen 0 1280x800x24 -nolisten tcp 3> "$work/display" > "$work/xvfb.log" 2>&1 &
  started+=($!)
  wait_for 20 display_written || fail "Xvfb did not report a display within 20 s"
  DISPLAY=":$(head -n 1 "$work/display")"
  export DISPLAY

  step "starting openbox on $DISPLAY"
  openbox --sm-disable > "$work/openbox.log" 2>&1 &
  started+=($!)
  wait_for 20 managed || fail "openbox did not take over the screen within 20 s"
}

# Puts `text` on the clipboard, held there by an xclip the session ends, and
# waits until another program reads it back.
put_on_clipboard() {
  clip_text=$1
  printf '%s' "$clip_text" | xclip -quiet -selection clipboard > "$work/xclip.log" 2>&1 &
  started+=($!)
  clipboard_holds() { [ "$(xclip -o -selection clipboard)" = "$clip_text" ]; }
  wait_for 10 clipboard_holds || fail "the clipboard does not hold \"$clip_text\" after 10 s"
}

# Starts the program; sets `pid` and `window`, its main window's id.
start_markstow() {
  "$markstow" > "$work/markstow.log" 2>&1 &
  pid=$!
  started+=("$pid")
  window=$(timeout 20 xdotool search --sync --all --onlyvisible --pid "$pid" --name '^Markstow$' | head -n 1) || true
  [ -n "$window" ] || fail "no visible window named \"Markstow\" within 20 s"
}

# Map states of a window by id.
viewable() { xwininfo -id "$1" | grep -q 'Map State: IsViewable'; }
unmapped() { xwininfo -id "$1" | grep -q 'Map State: IsUnMapped'; }
