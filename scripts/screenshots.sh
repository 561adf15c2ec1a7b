#!/usr/bin/env bash
# Takes screenshots of the main window and of the help window on a virtual X display.
# Needs Xvfb, openbox, xdotool, x11-utils and ImageMagick (scripts/setup-debian.sh --test).
# Usage: scripts/screenshots.sh [build folder [output folder]]   (default: build, screenshots/).
# Exits with 77 when Xvfb is missing.
set -euo pipefail

here=$(cd "$(dirname "$0")/.." && pwd)
build=${1:-$here/build}
program=$build/bin/quorvik
out=${2:-$here/screenshots}
[ -x "$program" ] || { echo "no program at $program; build first" >&2; exit 1; }
command -v Xvfb >/dev/null || { echo "Xvfb is not installed" >&2; exit 77; }
mkdir -p "$out"

work=$(mktemp -d)
. "$here/scripts/xdisplay.sh"
trap 'xdisplay_stop; rm -rf "$work"' EXIT
xdisplay_start "$work" 1024x768
export QT_QPA_PLATFORM=xcb

"$program" >"$work/quorvik.log" 2>&1 &
quorvik=$!
pids+=($quorvik)

main=$(timeout 30 xdotool search --sync --onlyvisible --name '^Quorvik v1\.1' | head -n1 || true)
[ -n "$main" ] || { echo "the main window did not appear" >&2; cat "$work/quorvik.log" >&2; exit 1; }
sleep 2

# Saves the whole screen, and the window with its frame as <name>-window.png.
shoot() {
    local name=$1 window=$2 x y w h left=0 right=0 top=0 bottom=0 extents
    import -window root "$out/$name-screen.png"
    x=$(xwininfo -id "$window" | sed -n 's/.*Absolute upper-left X: *//p')
    y=$(xwininfo -id "$window" | sed -n 's/.*Absolute upper-left Y: *//p')
    w=$(xwininfo -id "$window" | sed -n 's/.*Width: *//p')
    h=$(xwininfo -id "$window" | sed -n 's/.*Height: *//p')
    extents=$(xprop -id "$window" _NET_FRAME_EXTENTS 2>/dev/null | sed -n 's/.*= //p' | tr -d ' ')
    [ -n "$extents" ] && IFS=, read -r left right top bottom <<<"$extents"
    convert "$out/$name-screen.png" -crop "$((w + left + right))x$((h + top + bottom))+$((x - left))+$((y - top))" \
        +repage "$out/$name-window.png"
}

shoot main "$main"

# Opens the help window by clicking "What's NC?" (client 576,160, 65 x 17 pixels).
xdotool mousemove --window "$main" 600 168 click 1
help=$(timeout 30 xdotool search --sync --onlyvisible --name '^Help$' | head -n1 || true)
[ -n "$help" ] || { echo "the help window did not appear" >&2; exit 1; }
sleep 2
shoot help "$help"

echo "screenshots in $out:"
ls "$out"

# The program ends with its last window: closing the main window leaves it running for the help
# window, and the help window's Close then ends it.
xdotool windowactivate --sync "$main" key alt+F4
sleep 2
kill -0 "$quorvik" 2>/dev/null || { echo "the program ended while the help window was open" >&2; exit 1; }
xdotool mousemove --window "$help" 348 392 click 1
for _ in $(seq 50); do kill -0 "$quorvik" 2>/dev/null || break; sleep 0.1; done
if kill -0 "$quorvik" 2>/dev/null; then
    echo "the program kept running after its last window closed" >&2
    exit 1
fi
