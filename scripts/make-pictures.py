#!/usr/bin/env python3
"""Draws the program's pictures into resources/: the background, the button face and the icon.

Only the standard library is used. The results are committed, so a build never runs this;
run it again after changing the artwork:  python3 scripts/make-pictures.py
"""
import math
import os
import struct
import zlib

HERE = os.path.dirname(os.path.abspath(__file__))
OUT = os.path.join(HERE, "..", "resources")


# --- file writers -------------------------------------------------------------------------------

def write_png(path, width, height, pixels, alpha):
    """pixels: rows of (r, g, b[, a]) tuples with 0..255 channels."""
    channels = 4 if alpha else 3
    raw = bytearray()
    for row in pixels:
        raw.append(0)  # filter: none
        for px in row:
            raw.extend(px[:channels])

    def chunk(kind, data):
        body = kind + data
        return struct.pack(">I", len(data)) + body + struct.pack(">I", zlib.crc32(body) & 0xFFFFFFFF)

    header = struct.pack(">IIBBBBB", width, height, 8, 6 if alpha else 2, 0, 0, 0)
    with open(path, "wb") as f:
        f.write(b"\x89PNG\r\n\x1a\n")
        f.write(chunk(b"IHDR", header))
        f.write(chunk(b"IDAT", zlib.compress(bytes(raw), 9)))
        f.write(chunk(b"IEND", b""))


def and_mask(size, pixels):
    """1 bit per pixel, rows bottom-up, each padded to 32 bits; a set bit is transparent."""
    stride = ((size + 31) // 32) * 4
    data = bytearray()
    for row in reversed(pixels):
        bits = bytearray(stride)
        for x, px in enumerate(row):
            if px[3] < 128:
                bits[x // 8] |= 0x80 >> (x % 8)
        data.extend(bits)
    return bytes(data)


def dib_header(size, bits, colours=0):
    # Icon DIBs give twice the height: the colour image and the mask.
    return struct.pack("<IiiHHIIiiII", 40, size, size * 2, 1, bits, 0, 0, 0, 0, colours, 0)


def dib_32(size, pixels):
    data = bytearray(dib_header(size, 32))
    for row in reversed(pixels):
        for r, g, b, a in row:
            data.extend((b, g, r, a))
    return bytes(data) + and_mask(size, pixels)


PALETTE = [(r * 51, g * 51, b * 51) for r in range(6) for g in range(6) for b in range(6)]
PALETTE += [(v * 255 // 39, v * 255 // 39, v * 255 // 39) for v in range(40)]  # 216 + 40 = 256


def nearest(colour):
    r, g, b = colour
    return min(range(256), key=lambda i: (PALETTE[i][0] - r) ** 2 * 3 + (PALETTE[i][1] - g) ** 2 * 4
               + (PALETTE[i][2] - b) ** 2 * 2)


def dib_8(size, pixels):
    data = bytearray(dib_header(size, 8, 256))
    for r, g, b in PALETTE:
        data.extend((b, g, r, 0))
    stride = ((size + 3) // 4) * 4
    cache = {}
    bayer = (0, 8, 2, 10, 12, 4, 14, 6, 3, 11, 1, 9, 15, 7, 13, 5)
    for y in range(size - 1, -1, -1):
        line = bytearray(stride)
        for x, (r, g, b, a) in enumerate(pixels[y]):
            # Ordered dither keeps the disc's shading from breaking into bands in the 6-level cube.
            e = (bayer[(y % 4) * 4 + x % 4] - 7.5) * 51 / 16
            key = tuple(max(0, min(255, int(c + e))) for c in (r, g, b)) if a >= 128 else (0, 0, 0)
            if key not in cache:
                cache[key] = nearest(key)
            line[x] = cache[key]
        data.extend(line)
    return bytes(data) + and_mask(size, pixels)


def write_ico(path, images):
    """images: (size, bits, dib bytes)."""
    offset = 6 + 16 * len(images)
    directory = bytearray(struct.pack("<HHH", 0, 1, len(images)))
    body = bytearray()
    for size, bits, dib in images:
        colours = 0 if bits > 8 else 1 << bits
        directory.extend(struct.pack("<BBBBHHII", size % 256, size % 256, colours % 256, 0, 1, bits,
                                     len(dib), offset + len(body)))
        body.extend(dib)
    with open(path, "wb") as f:
        f.write(directory)
        f.write(body)


# --- drawing helpers ----------------------------------------------------------------------------

def mix(a, b, t):
    t = max(0.0, min(1.0, t))
    return tuple(a[i] + (b[i] - a[i]) * t for i in range(len(a)))


def to_bytes(colour):
    return tuple(max(0, min(255, int(round(c)))) for c in colour)


def smooth(edge0, edge1, x):
    t = max(0.0, min(1.0, (x - edge0) / (edge1 - edge0)))
    return t * t * (3 - 2 * t)


# --- the background: deep indigo, a faint disc with grooves, fine diagonal lines -------------------

def background(width=608, height=345):
    top_left = (38, 30, 104)
    bottom_right = (6, 10, 40)
    # The picture is shown scaled by 4/3 and cut at about 83 % of its width; the disc sits right of
    # the controls so no text runs over its brightest parts.
    cx, cy, radius = width * 0.80, height * 0.46, height * 0.52
    rows = []
    for y in range(height):
        row = []
        for x in range(width):
            t = (x / width) * 0.45 + (y / height) * 0.55
            c = mix(top_left, bottom_right, t)
            # fine diagonal hatching
            if (x + y) % 6 == 0:
                c = mix(c, (70, 70, 150), 0.10)
            d = math.hypot(x - cx, y - cy)
            if d < radius:
                glow = 1.0 - d / radius
                groove = 0.5 + 0.5 * math.cos(d * 0.9)
                c = mix(c, (60, 80, 170), 0.10 * glow + 0.05 * groove * glow)
                if abs(d - radius * 0.22) < 1.2 or abs(d - radius * 0.98) < 1.0:
                    c = mix(c, (120, 150, 230), 0.18)
            # a soft light sweep along the top
            c = mix(c, (90, 80, 170), 0.12 * (1.0 - smooth(0, height * 0.35, y)))
            row.append(to_bytes(c))
        rows.append(row)
    return rows


# --- the button face: light, a gentle vertical gradient and a highlight -----------------------------

def button(width=60, height=34):
    rows = []
    for y in range(height):
        t = y / (height - 1)
        c = mix((250, 251, 254), (214, 221, 235), t)
        if t < 0.45:
            c = mix(c, (255, 255, 255), 0.35 * (1 - t / 0.45))
        row = []
        for x in range(width):
            px = c
            if (x + 2 * y) % 9 == 0:
                px = mix(px, (196, 206, 226), 0.25)
            row.append(to_bytes(px))
        rows.append(row)
    return rows


# --- the icon: an indigo disc with a light ring, squeezed by two cyan arrows ------------------------

def icon_sample(u, v):
    """u, v in 0..1; returns premultiplied-free (r, g, b, a) as floats."""
    x, y = u - 0.5, v - 0.5
    d = math.hypot(x, y)
    colour, alpha = (0, 0, 0), 0.0
    if d <= 0.40:
        shade = 0.5 + 0.5 * (-(x + y) / 0.57)
        colour = mix((30, 30, 110), (95, 110, 220), shade)
        if 0.30 < d < 0.34:
            colour = mix(colour, (180, 200, 255), 0.55)
        if d < 0.11:
            colour = mix((200, 210, 240), (255, 255, 255), 0.5)
        if d < 0.05:
            colour, alpha = (0, 0, 0), 0.0
        else:
            alpha = 1.0
    # arrows pointing at the disc from left and right
    for side in (-1, 1):
        ax = side * x  # distance outward from the centre on this side
        if 0.28 <= ax <= 0.47 and abs(y) <= (ax - 0.28) * 0.9 + 0.01 and ax <= 0.40:
            colour, alpha = (0, 230, 255), 1.0
        if 0.40 <= ax <= 0.47 and abs(y) <= 0.06:
            colour, alpha = (0, 230, 255), 1.0
    return colour, alpha


def icon(size):
    n = 4
    rows = []
    for py in range(size):
        row = []
        for px in range(size):
            acc = [0.0, 0.0, 0.0]
            cover = 0.0
            for sy in range(n):
                for sx in range(n):
                    c, a = icon_sample((px + (sx + 0.5) / n) / size, (py + (sy + 0.5) / n) / size)
                    for i in range(3):
                        acc[i] += c[i] * a
                    cover += a
            if cover > 0:
                colour = [acc[i] / cover for i in range(3)]
            else:
                colour = [0, 0, 0]
            row.append(to_bytes(colour + [cover / (n * n) * 255]))
        rows.append(row)
    return rows


def main():
    os.makedirs(OUT, exist_ok=True)
    write_png(os.path.join(OUT, "background.png"), 608, 345, background(), alpha=False)
    write_png(os.path.join(OUT, "button.png"), 60, 34, button(), alpha=False)

    icons = {size: icon(size) for size in (16, 24, 32, 48, 64, 128, 256)}
    for size, pixels in icons.items():
        write_png(os.path.join(OUT, "quorvik-%d.png" % size), size, size, pixels, alpha=True)
    write_ico(os.path.join(OUT, "quorvik.ico"), [
        (32, 8, dib_8(32, icons[32])),
        (16, 8, dib_8(16, icons[16])),
        (48, 32, dib_32(48, icons[48])),
        (32, 32, dib_32(32, icons[32])),
        (24, 32, dib_32(24, icons[24])),
        (16, 32, dib_32(16, icons[16])),
    ])


if __name__ == "__main__":
    main()
