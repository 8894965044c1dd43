#!/usr/bin/env bash
# The manual's picture of the main window (docs/main-window.png) still shows the
# window as it is: the program starts at its first size on the Bookmark tab with
# one registered Netscape file, grabs a link from the clipboard, and the window
# alone is captured and compared with the picture. Everything it starts runs in
# the private session of session.sh.
#
#   screenshot_test.sh MARKSTOW MARKSTOW_CLI
#
# With MARKSTOW_SCREENSHOT_OUT=FILE it writes the capture to FILE and compares
# nothing: scripts/manual-screenshot.sh refreshes the manual's picture so.
set -euo pipefail

# shellcheck source-path=SCRIPTDIR source=session.sh
source "$(dirname "$0")/session.sh"
require_tools import convert compare identify flock xmessage
reference=$session_dir/../../docs/main-window.png
write_to=${MARKSTOW_SCREENSHOT_OUT:-}

# How close is close enough: both pictures are averaged over blocks of 8 by 8
# pixels (a box average), and the mean colour of no block may differ by more than
# 6% of full scale in any channel. Antialiasing or hinting moves a little ink
# about the edges of glyphs but keeps its amount, so a block's mean hardly changes
# (a whole picture drawn 0.7 px softer moves no block by 3%); a control moved by
# two pixels, a changed caption or another text in a box moves some block by 9% or
# more, and a changed size fails before any of this.
block=12.5%
largest_difference=0.06

start_display

# The window shows the file's whole path, so the file is reached through a
# fixed path (a link into this session's home) for every run to look the same.
# The lock keeps two runs on one machine from sharing it.
shown_folder=/tmp/markstow-manual
exec 9>> "$shown_folder.lock" || fail "cannot open $shown_folder.lock"
flock -w 60 9 || fail "another screenshot test held $shown_folder.lock for 60 s"
[ ! -e "$shown_folder" ] || [ -L "$shown_folder" ] || fail "$shown_folder is in the way (not a link this test made)"
ln -sfn "$HOME" "$shown_folder" || fail "cannot link $shown_folder to this session's home"

# A few folders, one inside another, so the folder list has something to show.
bookmarks=$shown_folder/bookmarks.html
cat > "$bookmarks" << 'EOF'
<!DOCTYPE NETSCAPE-Bookmark-file-1>
<META HTTP-EQUIV="Content-Type" CONTENT="text/html; charset=UTF-8">
<TITLE>Bookmarks</TITLE>
<H1>Bookmarks</H1>

<DL><p>
    <DT><H3 ADD_DATE="1">Reading</H3>
    <DL><p>
        <DT><A HREF="https://example.org/" ADD_DATE="1">Example</A>
        <DT><H3 ADD_DATE="2">Recipes</H3>
        <DL><p>
        </DL><p>
    </DL><p>
    <DT><H3 ADD_DATE="3">Software</H3>
    <DL><p>
    </DL><p>
    <DT><H3 ADD_DATE="4">Travel</H3>
    <DL><p>
    </DL><p>
</DL><p>
EOF
step "registering a Netscape bookmark file with folders"
"$cli" register "$bookmarks" --format Netscape --yes > "$work/register.log" 2>&1 ||
  fail "markstow-cli register exited with status $?"

# A link as a browser copies it: the address and its text, so both boxes are filled.
text='<a href="https://www.gnu.org/software/bash/manual/">GNU Bash manual</a>'
step "putting a link on the clipboard"
put_on_clipboard "$text"

step "starting markstow"
start_markstow

is_active() { [ "$(xdotool getactivewindow)" = "$window" ]; }
xdotool windowactivate --sync "$window" > /dev/null 2>&1 || true
wait_for 10 is_active || fail "the Markstow window did not become the active window within 10 s"
# The pointer in the screen's far corner, away from the window: nothing is hovered, no tip shows.
xdotool mousemove 1279 799
sleep 0.5

step "pressing Grab Clipboard (alt+g) and choosing the first folder (alt+o, down)"
xdotool key --clearmodifiers alt+g
sleep 0.3
# A folder of the file in the folder box shows that the file was read.
xdotool key --clearmodifiers alt+o
sleep 0.3
xdotool key --clearmodifiers Down
# The boxes are filled at once; the rest is for the window to draw them.
sleep 1
kill -0 "$pid" 2> /dev/null || fail "markstow ended before the screenshot"

# The text cursor blinks in the focused box, so every shot would differ by where
# it was in its blink: another window in the far corner takes the focus, and an
# inactive window draws no text cursor.
step "moving the focus to another window"
xmessage -geometry -0-0 -name away away > "$work/xmessage.log" 2>&1 &
started+=($!)
away=$(timeout 10 xdotool search --sync --onlyvisible --classname '^away$' | head -n 1) || true
[ -n "$away" ] || fail "the other window did not appear within 10 s"
xdotool windowactivate --sync "$away" > /dev/null 2>&1 || true
away_active() { [ "$(xdotool getactivewindow)" = "$away" ]; }
wait_for 10 away_active || fail "the other window did not take the focus within 10 s"
# Its corner must not cover the main window, or the shot would show it.
read -r x y width height < <(xwininfo -id "$window" |
  awk '/Absolute upper-left X/ {x=$NF} /Absolute upper-left Y/ {y=$NF} /Width/ {w=$NF} /Height/ {h=$NF} END {print x, y, w, h}')
read -r ax ay < <(xwininfo -id "$away" | awk '/Absolute upper-left X/ {x=$NF} /Absolute upper-left Y/ {y=$NF} END {print x, y}')
[ "$((x + width))" -le "$ax" ] || [ "$((y + height))" -le "$ay" ] ||
  fail "the other window at $ax,$ay covers the main window (${width}x${height} at $x,$y)"
sleep 0.5

shot=$out_dir/screenshot_test.png
step "capturing the main window"
# Stripped of ImageMagick's time stamps, so a capture that looks the same is the same file.
import -window "$window" -strip "$shot" 2> "$work/import.log" || fail "import could not capture window $window"

if [ -n "$write_to" ]; then
  cp "$shot" "$write_to"
  step "wrote $write_to ($(identify -format '%wx%h' "$write_to"))"
  exit 0
fi

refresh="if the window changed on purpose, refresh it with scripts/manual-screenshot.sh, look at it and commit it"
[ -f "$reference" ] || fail "docs/main-window.png is missing; $refresh"
size=$(identify -format '%wx%h' "$shot")
reference_size=$(identify -format '%wx%h' "$reference")
[ "$size" = "$reference_size" ] ||
  fail "the main window is ${size}, docs/main-window.png is ${reference_size} ($shot); $refresh"
# compare prints "ABSOLUTE (NORMALISED)" on standard error and exits 1 when the pictures differ at all.
convert "$reference" -scale "$block" "$work/reference_blocks.png" || fail "convert could not read $reference"
convert "$shot" -scale "$block" "$work/shot_blocks.png" || fail "convert could not read $shot"
measure=$(compare -metric PAE "$work/reference_blocks.png" "$work/shot_blocks.png" null: 2>&1) || [ $? -eq 1 ] ||
  fail "compare could not compare the pictures: $measure"
difference=$(sed -n 's/.*(\([0-9.e+-]*\)).*/\1/p' <<< "$measure")
[ -n "$difference" ] || fail "compare printed no difference: $measure"
step "largest difference of a block's mean from docs/main-window.png: $difference (at most $largest_difference)"
if ! awk -v d="$difference" -v most="$largest_difference" 'BEGIN { exit !(d <= most) }'; then
  compare "$reference" "$shot" "$out_dir/screenshot_test_difference.png" 2> /dev/null || true
  fail "the main window no longer looks like docs/main-window.png (a block differs by $difference > $largest_difference; capture $shot, differences marked in $out_dir/screenshot_test_difference.png); $refresh"
fi
step "passed"
