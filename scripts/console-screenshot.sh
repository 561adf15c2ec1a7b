#!/usr/bin/env bash
# Takes a screenshot of a tool's console window in the middle of a run, on a display of its own
# (Xvfb with openbox). Usage: console-screenshot.sh [BIN_DIR [OUTPUT.png]]
# BIN_DIR holds quorvik-console (default build/bin); OUTPUT defaults to screenshots/console.png.
# Exits 77 when Xvfb is not installed.
set -euo pipefail

here=$(cd "$(dirname "$0")/.." && pwd)
bin_dir=${1:-$here/build/bin}
out=${2:-$here/screenshots/console.png}

command -v Xvfb >/dev/null 2>&1 || { echo "Xvfb is not installed" >&2; exit 77; }
for t in openbox xdotool import; do
    command -v "$t" >/dev/null 2>&1 || { echo "$t is missing (scripts/setup-debian.sh --test)" >&2; exit 1; }
done
[ -x "$bin_dir/quorvik-console" ] || { echo "no $bin_dir/quorvik-console; build first" >&2; exit 1; }
bin_dir=$(cd "$bin_dir" && pwd)

work=$(mktemp -d)
. "$here/scripts/xdisplay.sh"
trap 'xdisplay_stop; rm -rf "$work"' EXIT
xdisplay_start "$work" 800x600

# A stand-in compressor under the name the program gives it.
mkdir -p "$work/tools"
cp "$here/tests/tools/console/progress" "$work/tools/ciso.exe"
chmod +x "$work/tools/ciso.exe"
(cd "$work" && exec "$bin_dir/quorvik-console" -- "$work/tools/ciso.exe" ciso.exe 9 image.iso image.cso \
    >"$work/result" 2>"$work/host.log") &
host=$!
pids+=("$host")

found=
for _ in $(seq 150); do
    if xdotool search --name "^$work/tools/ciso[.]exe\$" >/dev/null 2>&1; then found=1; break; fi
    sleep 0.1
done
[ -n "$found" ] || { echo "no console window appeared" >&2; cat "$work/result" "$work/host.log" >&2; exit 1; }
sleep 2.5 # let the progress line move on a little

mkdir -p "$(dirname "$out")"
import -window root "$out"
kill -TERM "$host"
wait "$host" || true
grep -q '^signalled' "$work/result" || { echo "the host did not report the stopped tool" >&2; exit 1; }
echo "$out"
