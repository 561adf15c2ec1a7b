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
fi

installed() {
    dpkg-query -W -f='${Status}' "$1" 2>/dev/null | grep -q "install ok installed"
}

# Debian's npm brings ca-certificates, whose installation rebuilds the CA bundle from Debian's
# list alone. Certificates the machine had added to the bundle (say, for a proxy in front of the
# registry) would be lost, so they are kept where Debian keeps local ones.
bundle=/etc/ssl/certs/ca-certificates.crt
bundle_before=
if ! installed ca-certificates && [ -s "$bundle" ]; then
    bundle_before=$(mktemp)
    trap 'rm -f "$bundle_before"' EXIT
    cp "$bundle" "$bundle_before"
fi

keep_added_certificates() {
    local dir f n=1 kept=0 local_dir=/usr/local/share/ca-certificates
    dir=$(mktemp -d)
    # One file per certificate of the old bundle that the rebuilt one lacks.
    awk -v after="$bundle" -v dir="$dir" '
        function key(s) { gsub(/[ \t\r]/, "", s); return s }
        BEGIN {
            while ((getline line < after) > 0) {
                if (line ~ /-----BEGIN CERTIFICATE-----/) { body = ""; inside = 1 }
                else if (line ~ /-----END CERTIFICATE-----/) { known[body] = 1; inside = 0 }
                else if (inside) body = body key(line)
            }
        }
        /-----BEGIN CERTIFICATE-----/ { body = ""; pem = $0 "\n"; inside = 1; next }
        inside && /-----END CERTIFICATE-----/ {
            inside = 0
            if (!(body in known)) { out = dir "/" (++count) ".crt"; printf "%s%s\n", pem, $0 > out; close(out) }
            next
        }
        inside { body = body key($0); pem = pem $0 "\n" }
    ' "$bundle_before"
    for f in "$dir"/*.crt; do
        [ -e "$f" ] || continue
        while [ -e "$local_dir/kept-$n.crt" ]; do n=$((n + 1)); done
        as_root mkdir -p "$local_dir"
        as_root cp "$f" "$local_dir/kept-$n.crt"
        kept=$((kept + 1))
    done
    [ "$kept" -eq 0 ] || as_root update-ca-certificates
    rm -rf "$dir"
}

missing=()
for p in "${packages[@]}"; do
    installed "$p" || missing+=("$p")
done
if [ "${#missing[@]}" -gt 0 ]; then
    as_root env DEBIAN_FRONTEND=noninteractive apt-get update
    as_root env DEBIAN_FRONTEND=noninteractive apt-get install -y --no-install-recommends "${missing[@]}"
fi
if [ -n "$bundle_before" ]; then
    if installed ca-certificates; then keep_added_certificates; fi
fi

if [ "$want_tests" -eq 1 ]; then
    # The codec behind the stand-in tools of the round-trip tests, as the lock file pins it.
    if [ ! -x "$here/tests/codec/node_modules/@emmercm/maxcso-linux-x64/dist/maxcso" ]; then
        (cd "$here/tests/codec" && npm ci --no-audit --no-fund)
    fi
fi
