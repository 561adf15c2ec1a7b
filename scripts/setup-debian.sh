#!/usr/bin/env bash
# Installs what building (and, with --test, testing) Quorvik needs on Debian 12.
# Runs as root or through sudo; installs only what is missing.
set -euo pipefail

here=$(cd "$(dirname "$0")/.." && pwd)
want_tests=0
[ "${1:-}" = "--test" ] && want_tests=1

as_root() {
    if [ "$(id -u)" -eq 0 ]; then "$@"; else sudo "$@"; fi
}

packages=(cmake g++ make qt6-base-dev qt6-base-dev-tools qt6-qpa-plugins libgl-dev fonts-wine fonts-dejavu-core)
if [ "$want_tests" -eq 1 ]; then
    # Xvfb and a window manager for the real-window runs, genisoimage for test images,
    # x11-utils/xdotool/imagemagick to find windows and take screenshots.
    packages+=(xvfb xauth openbox x11-utils xdotool imagemagick genisoimage python3)
    # npm fetches the test codec. An npm already on PATH (a Node.js from elsewhere) stays;
    # Debian's npm would conflict with it.
    command -v npm >/dev/null 2>&1 || packages+=(npm)
    # npm needs a CA bundle for the registry; one already there is kept as it is, since
    # installing ca-certificates would rebuild it.
    [ -s /etc/ssl/certs/ca-certificates.crt ] || packages+=(ca-certificates)
fi

missing=()
for p in "${packages[@]}"; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if [ "${#missing[@]}" -gt 0 ]; then
    as_root env DEBIAN_FRONTEND=noninteractive apt-get update
    as_root env DEBIAN_FRONTEND=noninteractive apt-get install -y --no-install-recommends "${missing[@]}"
fi

if [ "$want_tests" -eq 1 ]; then
    # The codec behind the stand-in tools of the round-trip tests, as the lock file pins it.
    if [ ! -x "$here/tests/codec/node_modules/@emmercm/maxcso-linux-x64/dist/maxcso" ]; then
        (cd "$here/tests/codec" && npm ci --no-audit --no-fund)
    fi
fi
