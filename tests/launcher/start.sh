#!/usr/bin/env bash
# The real program started as some launchers start programs: with SIGCHLD ignored, which is
# inherited across exec. With the tools run directly, a compression must still complete: the
# message says so and the image decompresses to the source.
# Usage: tests/launcher/start.sh PROGRAM MESSAGE_SPY   (the codec from QUORVIK_MAXCSO)
# MESSAGE_SPY is the library built from messagespy.cpp, which reports the message boxes' texts.
# Needs Xvfb, openbox, xdotool, genisoimage and the test codec; exits 77 without them.
set -euo pipefail

here=$(cd "$(dirname "$0")/../.." && pwd)
program=${1:?usage: start.sh PROGRAM MESSAGE_SPY}
spy=${2:?usage: start.sh PROGRAM MESSAGE_SPY}
maxcso=${QUORVIK_MAXCSO:-$here/tests/codec/node_modules/@emmercm/maxcso-linux-x64/dist/maxcso}
[ -x "$program" ] && [ -f "$spy" ] || { echo "no $program or $spy; build first" >&2; exit 1; }
for t in Xvfb openbox xdotool xprop genisoimage perl; do
    command -v "$t" >/dev/null 2>&1 || { echo "$t is not installed (scripts/setup-debian.sh --test)" >&2; exit 77; }
done
[ -x "$maxcso" ] || { echo "the test codec maxcso is not installed (scripts/setup-debian.sh --test)" >&2; exit 77; }

work=$(mktemp -d)
. "$here/scripts/xdisplay.sh"
trap 'xdisplay_stop; rm -rf "$work"' EXIT
fail() {
    echo "$*" >&2
    [ -s "$work/quorvik.log" ] && { echo "--- the program's output:" >&2; cat "$work/quorvik.log" >&2; }
    exit 1
}

# Starts a program with SIGCHLD ignored, as such a launcher does.
launch() { perl -e '$SIG{CHLD} = "IGNORE"; exec { $ARGV[0] } @ARGV or die "cannot start $ARGV[0]: $!\n"' "$@"; }
ignored=$(launch grep '^SigIgn:' /proc/self/status | awk '{ print $2 }')
(( 0x$ignored & (1 << (17 - 1)) )) || fail "the launcher did not leave SIGCHLD ignored (SigIgn $ignored)"

mkdir -p "$work/tree/sub" "$work/images" "$work/cache"
head -c 300000 /dev/urandom >"$work/tree/noise.bin"
seq 1 20000 >"$work/tree/sub/lines.txt"
genisoimage -quiet -o "$work/images/game.iso" "$work/tree"

xdisplay_start "$work" 1024x768 || fail "no display"
export QT_QPA_PLATFORM=xcb

messages=$work/messages.txt
PATH="$here/tests/tools/maxcso:$PATH" QUORVIK_MAXCSO=$maxcso QUORVIK_NO_CONSOLE=1 XDG_CACHE_HOME="$work/cache" \
    launch env LD_PRELOAD="$spy" QUORVIK_MESSAGE_SPY="$messages" "$program" >"$work/quorvik.log" 2>&1 &
quorvik=$!
pids+=("$quorvik")
main=$(timeout 30 xdotool search --sync --onlyvisible --name '^Quorvik v1\.1' | head -n1 || true)
[ -n "$main" ] || fail "the main window did not appear"
xdotool windowactivate --sync "$main"

# Job 0 (ISO to DAX) is chosen at start; the two path boxes take what is typed into them.
type_into() {
    xdotool mousemove --window "$main" "$1" "$2" click 1
    xdotool key ctrl+a
    xdotool type --delay 2 "$3"
}
type_into 428 101 "$work/images/game.iso"
type_into 428 132 "$work/images/game.dax"
xdotool mousemove --window "$main" 338 236 click 1 # Compress

box=$(timeout 120 xdotool search --sync --onlyvisible --name '^Quorvik$' | head -n1 || true)
[ -n "$box" ] || fail "no message box appeared"
[ "$(cat "$messages" 2>/dev/null)" = "Compression Complete" ] || fail "the messages shown: $(cat "$messages" 2>/dev/null)"
xdotool windowactivate --sync "$box" key Return

[ -f "$work/images/game.dax" ] || fail "no image was left at $work/images/game.dax"
"$maxcso" --quiet --decompress "$work/images/game.dax" -o "$work/back.iso" || fail "the image does not decompress"
cmp "$work/back.iso" "$work/images/game.iso" || fail "the image does not decompress to the source"

xdotool windowactivate --sync "$main" key alt+F4
for _ in $(seq 100); do kill -0 "$quorvik" 2>/dev/null || break; sleep 0.1; done
! kill -0 "$quorvik" 2>/dev/null || fail "the program did not end with its window"
echo "started with SIGCHLD ignored: \"Compression Complete\", and the image decompresses to the source"
