#!/usr/bin/env bash
# Pictures of the window for looking at the layout: every tab and the
# multiple-URL pane, at the default size and at 1280x800, at scale 1 and 2,
# on a virtual X server with a window manager.
#   scripts/screenshots.sh OUTDIR        (MARKSTOW_BUILD picks the build folder)
# Files: OUTDIR/scale<S>-<size>-<n>-<view>.png
set -euo pipefail
top="$(cd "$(dirname "$0")/.." && pwd)"
out="${1:?usage: screenshots.sh OUTDIR}"
program="${MARKSTOW_BUILD:-$top/build}/app/qt/markstow"
[ -x "$program" ] || { echo "screenshots.sh: no program at $program (build it first)" >&2; exit 1; }
mkdir -p "$out"
out="$(cd "$out" && pwd)"

# On the X server: one run of the program per scale and size.
if [ "${1:-}" != "" ] && [ "${SCREENSHOTS_INSIDE:-}" = "1" ]; then
  scale="$SCREENSHOTS_SCALE"
  work="$(mktemp -d)"
  trap 'kill $(jobs -p) 2>/dev/null || true; rm -rf "$work"' EXIT
  openbox >/dev/null 2>&1 &
  sleep 1
  views=(bookmark file folder settings popup)

  # A home of its own holding a registered bookmark file with a few folders.
  make_home() {
    local home="$work/home-$1"
    rm -rf "$home"
    mkdir -p "$home/.config/Markstow" "$home/.local/share" "$home/run"
    chmod 700 "$home/run"
    cat > "$home/bookmarks.html" <<'EOF'
<!DOCTYPE NETSCAPE-Bookmark-file-1>
<TITLE>Bookmarks</TITLE>
<H1>Bookmarks</H1>
<DL><p>
    <DT><H3 ADD_DATE="1">News</H3>
    <DL><p>
        <DT><H3 ADD_DATE="1">Local</H3>
        <DL><p>
            <DT><A HREF="https://example.org/">Example</A>
        </DL><p>
    </DL><p>
    <DT><H3 ADD_DATE="1">Recipes and Cooking</H3>
    <DL><p>
    </DL><p>
    <DT><H3 ADD_DATE="1">Work</H3>
    <DL><p>
    </DL><p>
</DL><p>
EOF
    {
      echo "[General]"
      echo "Current Bookmark File=$home/bookmarks.html"
      echo "[Bookmark List]"
      echo "File 0=$home/bookmarks.html"
      echo "Section 0=Top Level of Listing"
      echo "Format 0=Netscape"
      if [ "$2" != "default" ]; then
        # Twips, 15 to a logical pixel at 96 DPI.
        echo "[Positions]"
        echo "Left Position=300"
        echo "Top Position=300"
        echo "Width=$((${2%x*} * 15))"
        echo "Height=$((${2#*x} * 15))"
      fi
    } > "$home/.config/Markstow/Markstow.ini"
    echo "$home"
  }

  shoot() {
    sleep 0.7
    import -window "$1" "$out/$2.png"
  }

  for size in default 1280x800; do
    home="$(make_home "$scale-$size" "$size")"
    HOME="$home" XDG_CONFIG_HOME="$home/.config" XDG_DATA_HOME="$home/.local/share" XDG_RUNTIME_DIR="$home/run" \
      QT_SCALE_FACTOR="$scale" QT_QPA_PLATFORM=xcb "$program" >"$work/markstow.log" 2>&1 &
    pid=$!
    window="$(xdotool search --sync --onlyvisible --name '^Markstow$' | head -1)"
    sleep 1.5
    xdotool windowactivate --sync "$window" 2>/dev/null || true
    for n in 0 1 2 3 4; do
      shoot "$window" "scale$scale-$size-$n-${views[$n]}"
      xdotool key --window "$window" ctrl+Tab
    done
    # Back on the Bookmark tab: open the multiple-URL pane by its mnemonic.
    sleep 0.5
    xdotool key --window "$window" alt+m
    shoot "$window" "scale$scale-$size-0-bookmark-pane"
    kill "$pid"
    wait "$pid" 2>/dev/null || true
  done
  exit 0
fi

for scale in 1 2; do
  # Room on the screen for 1280x800 logical pixels at this scale.
  screen="$((1400 * scale))x$((1000 * scale))x24"
  SCREENSHOTS_INSIDE=1 SCREENSHOTS_SCALE="$scale" MARKSTOW_BUILD="${MARKSTOW_BUILD:-$top/build}" \
    xvfb-run -a -s "-screen 0 $screen" "$0" "$out"
done
ls "$out"
